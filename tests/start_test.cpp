// The real program starting on the test's X server: its window, where it is, and its first frame
// as the X server shows it, with and without command-line arguments the toolkit does not know.
#include "screens.h"
#include "xsession.h"

#include <gtest/gtest.h>

#include <array>

using namespace testkit;

constexpr milliseconds patience{10000};

TEST(Start, MainWindowShowsTheBareBar) {
  struct Row { const char* name; std::vector<std::string> args; };
  const std::array<Row, 2> rows = {{
      {"no arguments", {}},
      {"unknown arguments are ignored", {"--no-such-option", "stray", "-q"}},
  }};
  XSession x;
  ASSERT_TRUE(x.ok()) << "no X server with XTEST at DISPLAY";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto others = x.windows_titled("Menu");
    Child menu(menu_binary(), row.args);
    const Window w = x.wait_window("Menu", patience, others);
    ASSERT_NE(w, 0u) << "no window titled \"Menu\" appeared; the program said: " << menu.errors();
    const auto g = x.geometry(w);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width, window_size);
    EXPECT_EQ(g->height, window_size);
    EXPECT_EQ(g->x, main_window_x);
    EXPECT_EQ(g->y, main_window_y);
    auto [img, shown] = x.wait_image(w, [](const Image& i) { return bool(bar_only(i)); }, patience);
    EXPECT_TRUE(shown) << bar_only(img).message();
    EXPECT_TRUE(menu.running()) << menu.errors();
    EXPECT_EQ(menu.output(), "");
    EXPECT_EQ(menu.errors(), "");
  }
}
