// `menu -iconic` under a window manager, which shows none of its windows until asked: the window
// manager's close of the iconic main window ends the program (status 0), and once the main window is
// shown, OPEN (whose window the toolkit asks for iconic too) returns to the menus. Each row runs on
// an X server of its own with the kit's window manager.
#include "e2e_fixture.h"
#include "needs.h"
#include "xserver.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <sys/wait.h>

#include <array>
#include <string>
#include <thread>

namespace {

// The main window, once the window manager has it iconic; 0 if it has not within the limit.
Window wait_iconic(XSession& x, const std::string& title, milliseconds limit) {
  const auto end = Clock::now() + limit;
  for (;;) {
    for (Window w : x.windows_titled(title))
      if (wm_state(x.display(), w) == IconicState) return w;
    if (Clock::now() >= end) return 0;
    std::this_thread::sleep_for(poll_step);
  }
}

enum class Then { close, show_and_open };

struct Row {
  const char* name;
  Then then;
  const char* output;
};

}  // namespace

TEST(Iconic, AnIconicStartNeverLeavesTheProgramWaitingForGood) {
  const std::array<Row, 2> rows = {{
      {"the iconic main window closed by the window manager", Then::close, ""},
      {"the main window shown, then OPEN", Then::show_and_open, "\nOpen \n\nExit \n"},
  }};
  NEEDS_TOOLS("openbox", "xcompmgr");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    XServer server(true);
    ASSERT_TRUE(server.ok()) << server.error();
    Child menu(menu_binary(), {"-iconic"}, {"DISPLAY=" + server.name()}, Stdout::pipe);
    {
      XSession x(server.name().c_str());
      ASSERT_TRUE(x.ok());
      const Window iconic = wait_iconic(x, "Menu", patience);
      ASSERT_NE(iconic, 0u) << "no iconic window titled \"Menu\"; the program said: " << menu.errors();
      if (row.then == Then::close) {
        x.close_window(iconic);
      } else {
        x.map(iconic);  // shown, as a click on its icon shows it
        const Window w = x.wait_window("Menu", patience);
        ASSERT_NE(w, 0u) << menu.errors();
        ASSERT_TRUE(wait_view(x, w, bar_only, patience));
        click_at(x, w, file_bar.at, patience);  // FILE
        ASSERT_TRUE(wait_view(x, w, file_menu_open, patience));
        click_at(x, w, ::row(open_item).at(), patience);  // OPEN: its window is iconic too
        ASSERT_TRUE(menu.wait_output("\nOpen \n", patience)) << menu.errors();
        move_to(x, w, ::row(save_item).at());
        EXPECT_TRUE(wait_view(x, w, [](const Image& i) {
          Shows s(i);
          return file_items(s, &save_item);
        }, patience)) << "no answer after OPEN: the program waits for its iconic window to be shown";
        click_at(x, w, ::row(exit_item).at(), patience);  // EXIT
      }
    }
    const auto status = menu.wait_exit(patience);
    if (!status) {  // the next row still runs: this one's processes end with it
      ADD_FAILURE() << "still running: the program waits for good";
      continue;
    }
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "; it said: " << menu.errors();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << menu.errors();
    EXPECT_EQ(menu.output(), row.output);
    EXPECT_EQ(menu.errors(), "") << "on standard error";
  }
}
