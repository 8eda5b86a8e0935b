// The real program starting on the test's X server: its window, where it is, and its first frame
// as the X server shows it, with and without command-line arguments the toolkit does not know.
#include "gtest_check.h"
#include "menu_start.h"
#include "scenario.h"
#include "strokes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace testkit;
using namespace oracle;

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
    Started started = start_menu(x, {menu_binary(), row.args});
    ASSERT_TRUE(started) << started.failure;
    Child& menu = *started.program;
    const Window w = started.window;
    const auto g = x.geometry(w);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width, window_size);
    EXPECT_EQ(g->height, window_size);
    // Requested at (100, 100). A window manager puts the window into a frame of its own and places
    // the frame's corner there (the window's own corner then lies inside it, below the title bar).
    // sway, through XWayland, puts it in the middle of the screen instead, whatever it asked for.
    const Window top = x.frame(w);
    const auto placed = x.geometry(top);
    ASSERT_TRUE(placed);
    const auto there = x.opening_place(main_window_place);
    const std::string where = there.x == main_window_x ? "" : " (where " + x.window_manager_name() + " puts it)";
    EXPECT_EQ(placed->x, there.x) << "compared " << (top == w ? "the window itself" : "the window manager's frame")
                                  << where;
    EXPECT_EQ(placed->y, there.y) << "compared " << (top == w ? "the window itself" : "the window manager's frame")
                                  << where;
    auto [img, shown] = x.wait_image(w, [](const Image& i) { return bool(bar_only(i)); }, patience);
    EXPECT_TRUE(shown) << bar_only(img).message();
    EXPECT_TRUE(menu.running()) << menu.errors();
    EXPECT_EQ(menu.output(), "");
    EXPECT_EQ(menu.errors(), "");
  }
}

// Mesa's software rasteriser answers these small draws faster without its worker threads, so the
// program turns them off unless the user has set LP_NUM_THREADS: started from a launcher or a shell,
// it runs the same way as under script/run.
TEST(Start, RunsWithoutRasteriserThreadsUnlessTheUserAsksForThem) {
  struct Row { const char* name; std::vector<std::string> env; std::size_t workers; };
  const std::array<Row, 2> rows = {{
      {"the user's own setting wins", {"LP_NUM_THREADS=2"}, 2},
      {"not set: none", {"LP_NUM_THREADS"}, 0},
  }};
  // the driver as the kit found it when it measured the strokes, in a process of its own
  if (measured_renderer().rfind("llvmpipe", 0) != 0) GTEST_SKIP() << "the GL driver is " << measured_renderer();
  XSession x;
  ASSERT_TRUE(x.ok()) << "no X server with XTEST at DISPLAY";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Started started = start_menu(x, {menu_binary(), {}, row.env});
    ASSERT_TRUE(started) << started.failure;
    Child& menu = *started.program;
    const Window w = started.window;
    ASSERT_TRUE(wait_view(x, w, bar_only, patience));  // the GL context, and any workers, exist by now
    const auto names = menu.thread_names();
    const auto workers = static_cast<std::size_t>(
        std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("llvmpipe-", 0) == 0; }));
    EXPECT_EQ(workers, row.workers);
  }
}
