// Staying up: the real program under a flood of real pointer events, with every button, and in a
// window shrunk to one pixel. How it ends, its X server taken away among the ways, is end_test's.
#include "e2e_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iterator>
#include <random>
#include <thread>

// Motions and presses sent faster than the program paints them: they queue up in the program's X
// connection and are answered in turn, and it comes out of the flood answering and showing what it must.
// Whether a press there could open a window or end the program: in the hit band of such an item, or a
// pixel beside it.
static bool opens_or_ends(int px, int py) {
  for (const Item& i : items) {
    if (i.press != OnPress::opens_window && i.press != OnPress::ends_program) continue;
    if (px >= i.box.c0 - 1 && px <= right_col(i) + 1 && py >= top_row(i) - 1 && py <= bottom_row(i) + 1) return true;
  }
  return false;
}

TEST_F(E2eTest, FloodOfMotionsAndPressesLeavesItAnswering) {
  std::mt19937 rng(1222);
  auto around = [&] { return static_cast<int>(rng() % 600) - 50; };  // in and around the window
  for (int i = 0; i < 20000; ++i) {
    const int px = around(), py = around();
    const bool open_or_exit_place = opens_or_ends(px, py);
    // a press outside the window is the desktop's: a window manager opens its own menus there
    const bool inside = px >= 0 && px < window_size && py >= 0 && py < window_size;
    x.move(w, px, py);
    if (i % 10 == 0 && inside && !open_or_exit_place) {
      x.press(1 + static_cast<int>(rng() % 3));
      x.release(1, patience);
      x.release(2, patience);
      x.release(3, patience);
    }
    if (i % 1000 == 999) menu->pump();  // keep its console drained, or its messages would block it
  }
  ASSERT_TRUE(menu->running()) << menu->errors();

  click_at(x, w, background, patience);  // the background: everything closes
  // either may be seen while the flood is still being answered, which shows it answering too
  EXPECT_TRUE(wait_view(x, w, bar_only, behind_a_backlog));
  move_to(x, w, file_bar.at);
  EXPECT_TRUE(wait_view(x, w, [](const Image& i) { return Shows(i).header(file_header, highlight_blue).result(); },
                        behind_a_backlog));
  menu->pump();
  const std::string& out = menu->output();
  EXPECT_EQ(out.find("Exit"), std::string::npos);
  EXPECT_EQ(out.find("Open"), std::string::npos);
}

TEST_F(E2eTest, EveryButtonOpensAndCloses) {
  // X has seven buttons, the wheel's four directions among them; the toolkit on Windows reports five
  // (left, middle, right and the wheel turned either way) and passes the wheel's tilt over.
  const int buttons = menu->windows() ? 5 : 7;
  for (int button = 1; button <= buttons; ++button) {
    SCOPED_TRACE(button);
    x.click(w, file_bar.at.x, file_bar.at.y, patience, button);
    EXPECT_TRUE(wait_view(x, w, file_menu_open, patience));
    x.click(w, background.x, background.y, patience, button);
    EXPECT_TRUE(wait_view(x, w, bar_only, patience));
  }
}

TEST_F(E2eTest, OnePixelWindowAndBack) {
  ASSERT_TRUE(x.resize_window(w, 1, 1, patience));
  // Its one pixel shows what was the window's corner, white, until the program repaints at that size
  // and it shows the middle of the world, background gray. (Grown again before that repaint, the
  // program crashes inside Mesa softpipe's read-back of the window, in XGetSubImage.)
  ASSERT_TRUE(wait_view(x, w, [](const Image& i) {
    return i.width == 1 && matches(i.at(0, 0), background_gray)
               ? Pass()
               : Fail() << i.width << " x " << i.height << ", " << describe(i.at(0, 0));
  }, patience));
  x.click(w, 0, 0, patience);  // the File header at any size: (0, 0) maps to the window's top-left corner
  x.move(w, 30, 30);  // outside the 1 x 1 window now
  ASSERT_TRUE(x.resize_window(w, window_size, window_size, patience));
  // the program has seen its size again once it has repainted the bar at it, FILE pressed
  ASSERT_TRUE(wait_view(x, w, [](const Image& i) {
    return Shows(i).header(file_header, pressed_gray).header(edit_header, white)
        .area("dropdown area", dropdown_area, background_gray).result();
  }, patience));
  click_at(x, w, background, patience);
  EXPECT_TRUE(wait_view(x, w, bar_only, patience));
  click_at(x, w, edit_bar.at, patience);
  EXPECT_TRUE(wait_view(x, w, edit_menu_open, patience));
  EXPECT_TRUE(menu->running());
}
