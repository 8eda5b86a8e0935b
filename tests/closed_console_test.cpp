// The program started with its console closed, as a launcher, cron or a service manager may start it:
// whatever it prints is dropped, and the menus and EXIT work as ever. A message written into the X
// connection, which would otherwise take the closed number, leaves the program waiting for good.
// The shell closes the descriptors and runs the program in its own place, so the status is its own.
#include "e2e_fixture.h"

#include <sys/wait.h>

#include <array>

namespace {

struct Start {
  const char* name;
  const char* closes;  // the shell's redirections
};

}  // namespace

TEST(ClosedConsole, MessagesToAClosedConsoleAreDroppedAndTheMenusAndExitWork) {
  const std::array<Start, 3> starts = {{
      {"menu >&-", ">&-"},
      {"menu 1>&- 2>&-", "1>&- 2>&-"},
      {"menu <&- >&- 2>&-", "<&- >&- 2>&-"},
  }};
  XSession x;
  ASSERT_TRUE(x.ok()) << "no X server with XTEST at DISPLAY";
  for (const Start& start : starts) {
    SCOPED_TRACE(start.name);
    Started started = start_menu(x, {"/bin/sh", {"-c", std::string("exec \"$0\" ") + start.closes, menu_binary()}, {},
                                     Stdout::pipe});
    ASSERT_TRUE(started) << started.failure;
    Child& menu = *started.program;
    const Window w = started.window;
    ASSERT_TRUE(wait_first_frame(x, w, patience)) << "no first frame";

    click_at(x, w, file_bar.at, patience);  // FILE
    ASSERT_TRUE(wait_view(x, w, file_menu_open, patience));
    click_at(x, w, row(save_item).at(), patience);  // SAVE: its message goes nowhere
    move_to(x, w, row(open_item).at());              // onto OPEN, which it highlights
    EXPECT_TRUE(wait_view(x, w, [](const Image& i) {
      Shows s(i);
      return file_items(s, &open_item);
    }, patience)) << "no answer after the press on SAVE: the program hangs, its message written where the "
                     "X connection is";

    move_to(x, w, row(exit_item).at());
    click_at(x, w, row(exit_item).at(), patience);  // EXIT
    const auto status = menu.wait_exit(patience);
    ASSERT_TRUE(status) << "still running after EXIT: the program hangs";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_TRUE(x.wait_gone(w, patience));
    menu.pump();
    EXPECT_EQ(menu.output(), "") << "on a closed standard output";
    EXPECT_EQ(menu.errors(), "") << "on standard error";
  }
}
