// Every way the real program ends, with and without an Open window: EXIT writes its message and ends
// with status 0, a window closed by the window manager's close button ends it with status 0 (the
// toolkit's default), the main window destroyed by another client (`xdotool windowclose`) ends it as
// that close does, even while it is busy drawing into it, and a lost X server ends it with the
// toolkit's message and status 1. An Open window destroyed by another client ends nothing: the menus
// still answer. Each row runs on an X server of its own, so that the server can be taken away.
#include "e2e_fixture.h"
#include "xserver.h"

#include <X11/Xlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum class End { exit_item, close_main, close_open, destroy_main, destroy_main_while_busy, destroy_open, server_lost };

struct Row {
  const char* name;
  bool open_first;  // press OPEN before the end
  End end;
  int status;  // the exit status due
  const char* output;
};

// Presses OPEN and moves its window off the main one (a bare server puts it over it); the Open window.
Window press_open(XSession& x, Window w, Child& menu) {
  click_at(x, w, file_bar.at, patience);  // FILE
  if (!wait_view(x, w, file_menu_open, patience)) return 0;
  const auto others = x.windows_titled("Open Menu");
  click_at(x, w, row(open_item).at(), patience);  // OPEN
  if (!menu.wait_output("\nOpen \n", patience)) return 0;
  const Window open = x.wait_window("Open Menu", patience, others);
  if (open != 0) x.move_window(x.frame(open), 650, 0);
  return open;
}

// As `xdotool windowclose` does it, from a client of its own: the window itself destroyed, not asked to close.
void destroy_window(XSession& x, Window w) {
  XDestroyWindow(x.display(), w);
  XSync(x.display(), False);
}

}  // namespace

TEST(Ends, EveryEndOfTheProgramHasItsStatusWithOrWithoutAnOpenWindow) {
  const std::array<Row, 11> rows = {{
      {"EXIT", false, End::exit_item, 0, "\nExit \n"},
      {"EXIT after OPEN", true, End::exit_item, 0, "\nOpen \n\nExit \n"},
      {"the main window closed", false, End::close_main, 0, ""},
      {"the main window closed after OPEN", true, End::close_main, 0, "\nOpen \n"},
      {"the Open window closed", true, End::close_open, 0, "\nOpen \n"},
      {"the main window destroyed", false, End::destroy_main, 0, ""},
      {"the main window destroyed after OPEN", true, End::destroy_main, 0, "\nOpen \n"},
      {"the main window destroyed while the program answers a flood of motions", false, End::destroy_main_while_busy, 0, ""},
      {"the Open window destroyed, then EXIT", true, End::destroy_open, 0, "\nOpen \n\nExit \n"},
      {"the X server lost", false, End::server_lost, 1, ""},
      {"the X server lost after OPEN", true, End::server_lost, 1, "\nOpen \n"},
  }};
  const char* desktop = std::getenv("MENU_TEST_DESKTOP");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const bool destroys =
        row.end == End::destroy_main || row.end == End::destroy_main_while_busy || row.end == End::destroy_open;
    if (destroys && windows_program(menu_binary())) continue;  // on Windows only a window's own thread destroys it
    XServer server(desktop != nullptr && std::strcmp(desktop, "1") == 0);
    ASSERT_TRUE(server.ok()) << server.error();
    Child menu(menu_binary(), {}, {"DISPLAY=" + server.name()}, Stdout::pipe);
    {
      XSession x(server.name().c_str());  // closed before the server goes, or Xlib would end this test program
      ASSERT_TRUE(x.ok());
      const Window w = x.wait_window("Menu", patience);
      ASSERT_NE(w, 0u) << menu.errors();
      ASSERT_TRUE(wait_view(x, w, bar_only, patience));
      Window open = 0;
      if (row.open_first) {
        open = press_open(x, w, menu);
        ASSERT_NE(open, 0u) << "no Open window; the program said: " << menu.errors();
      }
      switch (row.end) {
        case End::exit_item:
          if (!row.open_first) {  // after OPEN the File menu is still open
            click_at(x, w, file_bar.at, patience);
            ASSERT_TRUE(wait_view(x, w, file_menu_open, patience));
          }
          click_at(x, w, ::row(exit_item).at(), patience);  // EXIT
          break;
        case End::close_main:
          x.close_window(w);
          break;
        case End::close_open:
          x.close_window(open);
          break;
        case End::destroy_main:
          destroy_window(x, w);
          break;
        case End::destroy_main_while_busy:  // it is still drawing into the window once it is gone
          click_at(x, w, file_bar.at, patience);
          ASSERT_TRUE(wait_view(x, w, file_menu_open, patience));
          for (int i = 0; i < 100; ++i) move_to(x, w, ::row(i % 2 == 0 ? save_item : open_item).at());
          destroy_window(x, w);
          break;
        case End::destroy_open:
          destroy_window(x, open);
          // The menus still answer: the background closes the File menu, FILE opens it, SAVE lights up.
          // What the program repaints of its own meanwhile (the Open window gone from over it) is the bar
          // alone, which only the first of these shows.
          click_at(x, w, background, patience);
          EXPECT_TRUE(wait_view(x, w, bar_only, patience)) << "no answer once the Open window was destroyed";
          click_at(x, w, file_bar.at, patience);
          EXPECT_TRUE(wait_view(x, w, file_menu_open, patience));
          move_to(x, w, ::row(save_item).at());
          EXPECT_TRUE(wait_view(x, w, [](const Image& i) {
            Shows s(i);
            return file_items(s, &save_item);
          }, patience));
          ASSERT_TRUE(menu.running()) << "ended with the Open window: " << menu.errors();
          click_at(x, w, ::row(exit_item).at(), patience);  // EXIT
          break;
        case End::server_lost:
          break;
      }
    }
    if (row.end == End::server_lost) server.stop();
    const auto status = menu.wait_exit(patience);
    ASSERT_TRUE(status) << "still running";
    menu.pump();
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "; it said: " << menu.errors();
    if (WIFEXITED(*status)) {
      EXPECT_EQ(WEXITSTATUS(*status), row.status) << menu.errors();
    }
    EXPECT_EQ(menu.output(), row.output);
    if (row.end == End::server_lost) {
      // Xlib's message, which says how the connection went: broken, or an error reading from it
      const std::string& d = server.name();
      const bool said = menu.errors().find("X connection to " + d + " broken") != std::string::npos ||
                        (menu.errors().find("fatal IO error") != std::string::npos &&
                         menu.errors().find("on X server \"" + d + "\"") != std::string::npos);
      EXPECT_TRUE(said) << menu.errors();
    } else {
      EXPECT_EQ(menu.errors(), "") << "on standard error";
    }
  }
}
