// Click handling on the real test window: every branch of the press routine reached from pointer
// positions in window pixels, with band edges and points outside the window, checked by the flags
// it leaves, the message it writes and the picture read back.
#include "gl_window.h"
#include "items.h"
#include "main.h"
#include "menu_draw.h"
#include "menu_input.h"
#include "screens.h"
#include "xsession.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xproto.h>

#include <array>
#include <climits>
#include <functional>
#include <thread>
#include <vector>
#include <unistd.h>

using namespace testkit;
using namespace oracle;

namespace {

::testing::AssertionResult unchanged(const Image& before, const Image& after) {
  if (before == after) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the picture changed, though nothing should have been drawn";
}

struct Press {
  std::string name;
  Place at;
  Flags before, after;
  const char* message;
};

// Every place by the item or header it points at, as items.h gives them: inside each cell, on the
// edges of its hit band (closed at both ends: neighbours share an edge) and just past them.
std::vector<Press> presses() {
  const Item &new_row = row(new_item), &save_row = row(save_item), &undo_row = row(undo_item),
             &redo_row = row(redo_item), &sub_file_row = row(sub_file), &project_row = row(sub_project);
  // the top edge of a dropdown, shared with the bar, is its first item's, whichever item is first
  const Item &file_top = *menu_rows(Menu::file).front(), &edit_top = *menu_rows(Menu::edit).front();
  const int bar_y = file_bar.at.y;
  // clang-format off
  return {
      {"FILE opens the File menu", file_bar.at, none_open, file_open, ""},
      {"FILE's right edge in the bar opens File first", {right_col(file_bar), bar_y}, none_open, file_open, ""},
      {"FILE's right edge with Edit open opens File", {right_col(file_bar), bar_y}, edit_open, file_open, ""},
      {"FILE while open closes it", file_bar.at, file_open, none_open, ""},
      {"FILE's top right corner while open closes it", {file_bar.box.c1, file_bar.box.r0}, file_open, none_open, ""},
      {"the top edge of the File menu is its first item", {file_top.x, top_row(file_top)}, file_open, file_open, file_top.message},
      {"NEW > shows the submenu without arming it", new_row.at(), file_open, file_open, ""},
      {"FILE's right edge high in the bar with File open opens Edit", {right_col(file_bar), file_bar.box.r0 + 10}, file_open, edit_open, ""},
      {"EDIT opens the Edit menu", edit_bar.at, none_open, edit_open, ""},
      {"EDIT with File open opens Edit", edit_bar.at, file_open, edit_open, ""},
      {"EDIT while open closes it", edit_bar.at, edit_open, none_open, ""},
      {"the top edge of the Edit menu is its first item", {edit_top.x, top_row(edit_top)}, edit_open, edit_open, edit_top.message},
      {"UNDO", undo_row.at(), edit_open, edit_open, "\nUNDO\n"},
      {"the bottom edge of UNDO is UNDO", {undo_row.x, bottom_row(undo_row)}, edit_open, edit_open, "\nUNDO\n"},
      {"just inside REDO's top is REDO", {redo_row.x, top_row(redo_row) + 1}, edit_open, edit_open, "\nREDO\n"},
      {"REDO", redo_row.at(), edit_open, edit_open, "\nREDO\n"},
      {"below the Edit menu closes", below(last_row(Menu::edit)), edit_open, none_open, ""},
      {"EDIT's right edge in the bar opens Edit", {right_col(edit_bar), bar_y}, none_open, edit_open, ""},
      {"the top right corner of the Edit menu's first band is its first item", {right_col(edit_top), top_row(edit_top)}, edit_open, edit_open, edit_top.message},
      {"EDIT's right edge with Edit open closes", {right_col(edit_bar), bar_y}, edit_open, none_open, ""},
      {"just right of EDIT's band is background", {right_col(edit_bar) + 1, bar_y}, none_open, none_open, ""},
      {"the bottom edge of NEW > is NEW >", {new_row.x, bottom_row(new_row)}, file_open, file_open, ""},
      {"SAVE", save_row.at(), file_open, file_open, "\nSave \n"},
      {"just inside SAVE's top is SAVE", {save_row.x, top_row(save_row) + 1}, file_open, file_open, "\nSave \n"},
      {"the bottom edge of SAVE is SAVE", {save_row.x, bottom_row(save_row)}, file_open, file_open, "\nSave \n"},
      {"below the File menu closes", below(last_row(Menu::file)), file_open, none_open, ""},
      {"submenu File cell when armed", sub_file_row.at(), file_armed, file_armed, "\nNew -> File\n"},
      {"the bottom edge of the submenu File cell when armed is File", {sub_file_row.x, bottom_row(sub_file_row)}, file_armed, file_armed, "\nNew -> File\n"},
      {"submenu Project cell when armed", project_row.at(), file_armed, file_armed, "\nNew -> Project\n"},
      {"just inside the submenu's left edge when armed", {project_row.box.c0 + 1, project_row.y}, file_armed, file_armed, "\nNew -> Project\n"},
      {"submenu File cell, not armed, closes", sub_file_row.at(), file_open, none_open, ""},
      {"submenu Project cell's bottom right pixel, not armed, closes", {project_row.box.c1, project_row.box.r1}, file_open, none_open, ""},
      {"the top edge of the submenu opens Edit, drop_new kept", {sub_file_row.x, top_row(sub_file_row)}, file_armed, {0, 1, 1}, ""},
      {"below the submenu closes", below(last_row(Menu::submenu)), file_armed, {0, 0, 1}, ""},
      {"submenu cells with nothing open", sub_file_row.at(), {0, 0, 1}, {0, 0, 1}, ""},
      {"background closes everything", background, file_open, none_open, ""},
      {"left of the window", {-5, bar_y}, edit_open, none_open, ""},
      {"far outside", {INT_MIN, INT_MAX}, file_armed, {0, 0, 1}, ""},
      {"File items with Edit open close", row(open_item).at(), edit_open, none_open, ""},
  };
  // clang-format on
}

}  // namespace

using ClickTest = GlWindowTest;

TEST_F(ClickTest, EveryBranchFromItsPlaces) {
  for (const Press& p : presses()) {
    SCOPED_TRACE(::testing::Message() << p.name << " at (" << p.at.x << ", " << p.at.y << ") from " << p.before);
    glClear(GL_COLOR_BUFFER_BIT);
    show(p.before);
    oracle::Model model;
    model.show(p.before);
    const std::string out = stdout_of([&] { press(p.at); });
    model.press(p.at.x, p.at.y);
    EXPECT_EQ(flags(), p.after);
    EXPECT_EQ(out, p.message);
    EXPECT_EQ(model.flags(), p.after) << "the model";
    EXPECT_EQ(model.out, p.message) << "the model";
    EXPECT_TRUE(shows_model(model));
  }
}

// Every item as its row in items.h says: the message, the flags kept and what is drawn. OPEN and EXIT,
// which open a window and end the program, have tests of their own below.
TEST_F(ClickTest, EveryItemDoesWhatItsRowSays) {
  for (const Item& item : items) {
    if (item.press == OnPress::opens_window || item.press == OnPress::ends_program) continue;
    SCOPED_TRACE(item_name(item));
    show(item.open);
    oracle::Model model;
    model.show(item.open);
    EXPECT_EQ(stdout_of([&] { press(item.at()); }), item.message);
    model.press(item.x, item.y);
    EXPECT_EQ(flags(), item.open);
    EXPECT_EQ(model.out, item.message) << "the model";
    EXPECT_TRUE(shows_model(model));
  }
}

TEST_F(ClickTest, ReleasesDoNothingAndEveryButtonPresses) {
  for (int button : {GLUT_LEFT_BUTTON, GLUT_MIDDLE_BUTTON, GLUT_RIGHT_BUTTON, 3, 4, 7}) {
    SCOPED_TRACE(button);
    glClear(GL_COLOR_BUFFER_BIT);
    show(none_open);
    const Image before = shot();
    mouse_func(button, GLUT_UP, file_bar.at.x, file_bar.at.y);
    EXPECT_EQ(flags(), none_open);
    EXPECT_TRUE(unchanged(before, shot()));
    press(file_bar.at, button);
    EXPECT_EQ(flags(), file_open);
    EXPECT_TRUE(file_menu_open(shot()));
    mouse_func(button, GLUT_UP, file_bar.at.x, file_bar.at.y);
    EXPECT_EQ(flags(), file_open);
  }
}

TEST_F(ClickTest, OpeningOneMenuOverTheOtherLeavesItsHeaderPressed) {
  show(edit_open);
  press(file_bar.at);
  Image img = shot();
  EXPECT_TRUE(file_menu_open_over_edit(img));

  show(file_open);
  press(edit_bar.at);
  img = shot();
  EXPECT_TRUE(edit_menu_open(img));
  EXPECT_TRUE(Shows(img).header(file_header, pressed_gray));
}

TEST_F(ClickTest, SaveKeepsTheItemsAndTheBottomOfTheColumn) {
  show(file_armed);
  fill(white, edit_column_rect);
  ASSERT_EQ(stdout_of([] { press(row(save_item).at()); }), "\nSave \n");
  const Image img = shot();
  Shows s(img);
  EXPECT_TRUE(file_items(s, nullptr).area("column under EDIT below SAVE", {split_x, edit_x1, dropdown_y0, save_item.rect.y0}, white));
  EXPECT_EQ(flags(), file_armed);
}

TEST_F(ClickTest, OpenMakesANewWindowEveryPress) {
  XSession x;
  ASSERT_TRUE(x.ok());
  const std::size_t had = x.windows_titled("Open Menu").size();
  show(file_open);
  const Image before = shot();
  std::vector<int> made;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(stdout_of([] { press(row(open_item).at()); }), "\nOpen \n");
    made.push_back(glutGetWindow());
    EXPECT_NE(made.back(), test_window()) << "the new window is the current one";
    EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), window_size);
    EXPECT_EQ(glutGet(GLUT_WINDOW_HEIGHT), window_size);
    glutSetWindow(test_window());  // as the toolkit does before it calls the main window's routines
  }
  EXPECT_NE(made[0], made[1]);
  EXPECT_EQ(flags(), file_open);
  EXPECT_TRUE(unchanged(before, shot()));
  glutMainLoopEvent();  // lets the toolkit create and map them
  glFinish();
  const auto after = x.windows_titled("Open Menu");
  ASSERT_EQ(after.size(), had + 2);
  for (std::size_t i = had; i < after.size(); ++i) {
    const auto g = x.geometry(after[i]);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width, window_size);
    EXPECT_EQ(g->height, window_size);
  }
  // Out of the way of later tests, though not destroyed: Mesa's softpipe crashes inside
  // glXDestroyContext when a second GL window is taken down.
  for (std::size_t i = had; i < after.size(); ++i) x.unmap(after[i]);
  glutSetWindow(test_window());
}

// How often a new window is repainted before anyone looks at it depends on how the X server sends
// its Expose events, so the repaints are counted here: myinit never runs for an Open window, so its
// first repaint clears black and every later one background gray.
std::vector<Pixel> open_window_repaints;  // the middle of the Open window after each repaint

TEST_F(ClickTest, AnOpenWindowClearsBlackOnItsFirstRepaintAndGrayOnEveryLaterOne) {
  XSession x;
  ASSERT_TRUE(x.ok());
  show(file_open);
  ASSERT_EQ(stdout_of([] { press(row(open_item).at()); }), "\nOpen \n");
  const int open = glutGetWindow();
  ASSERT_NE(open, test_window());
  open_window_repaints.clear();
  glutDisplayFunc([] {  // display as the toolkit calls it, looked at as soon as it has painted
    display();
    const Image img = read_front_buffer();
    open_window_repaints.push_back(img.at(img.width / 2, img.height / 2));
  });
  auto repainted = [&](std::size_t n) {
    const auto end = Clock::now() + milliseconds(20000);
    while (open_window_repaints.size() < n && Clock::now() < end) {
      glutMainLoopEvent();
      std::this_thread::sleep_for(milliseconds(2));
    }
    return open_window_repaints.size() >= n;
  };
  ASSERT_TRUE(repainted(1)) << "the Open window was never repainted";
  glutSetWindow(open);
  glutPostRedisplay();
  ASSERT_TRUE(repainted(open_window_repaints.size() + 1)) << "no repaint after a redisplay";
  EXPECT_TRUE(matches(open_window_repaints.front(), black)) << describe(open_window_repaints.front());
  for (std::size_t i = 1; i < open_window_repaints.size(); ++i)
    EXPECT_TRUE(matches(open_window_repaints[i], background_gray)) << "repaint " << i << ": "
                                                                   << describe(open_window_repaints[i]);
  glutDisplayFunc(display);
  x.unmap(glXGetCurrentDrawable());  // out of the way of later tests (see above)
  glutSetWindow(test_window());
}

TEST_F(ClickTest, ExitSaysSoAndEndsWithStatusZero) {
  EXPECT_EXIT(
      {
        dup2(2, 1);  // the message, on the stream the death test reads
        set_flags(file_open);
        press(row(exit_item).at());
      },
      ::testing::ExitedWithCode(0), "^\nExit \n$");
  EXPECT_EXIT(
      {
        dup2(2, 1);
        set_flags(file_armed);
        press({row(exit_item).box.c0, bottom_row(row(exit_item))});  // bottom-left corner of EXIT's band
      },
      ::testing::ExitedWithCode(0), "^\nExit \n$");
}

// What OPEN needs on a driver that reads a window back from the X server before it draws (softpipe):
// the server refuses that read for a window not wholly on the screen, as a new Open window is, and
// the refusal is passed over; every other X error still ends the program as Xlib's own handler does.
TEST(XErrors, ARefusedReadBackIsPassedOverAndEveryOtherErrorEndsTheProgram) {
  glutSetWindow(test_window());
  Display* dpy = glXGetCurrentDisplay();
  ASSERT_NE(dpy, nullptr);
  const XErrorHandler installed = XSetErrorHandler(nullptr);  // the one main installed, put back below
  XSetErrorHandler(installed);
  auto raise = [&](unsigned char error, unsigned char request) {
    XErrorEvent e{};
    e.type = 0;
    e.display = dpy;
    e.error_code = error;
    e.request_code = request;
    return installed(dpy, &e);
  };
  EXPECT_EQ(raise(BadMatch, X_GetImage), 0);  // and this test program goes on
  EXPECT_EXIT(raise(BadWindow, X_GetImage), ::testing::ExitedWithCode(1), "X Error of failed request:  BadWindow");
  EXPECT_EXIT(raise(BadMatch, X_ConfigureWindow), ::testing::ExitedWithCode(1),
              "X Error of failed request:  BadMatch.*\n.*X_ConfigureWindow");
}
