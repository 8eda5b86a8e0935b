// The picture held to numbers written down from the program's intended look, not computed from its
// constants: palette bytes at fixed pixels and the ink of every label in its cell, for the first
// frame, the File menu open, the New submenu shown and the Edit menu open. Every other test reads the
// model's names; this one is what keeps those names on the intended picture.
#include "gl_window.h"
#include "literal_layout.h"
#include "main.h"
#include "menu_input.h"

#include <functional>
#include <vector>

// Inside the namespace of the literals, so that `white` here is the byte triple, not the model's colour.
namespace literal {
namespace {

struct Spot {
  const char* what;
  int col, row;
  Bytes want;
};
struct Label {
  const char* cell;
  Box box;
  Ink want;
};
struct Screen {
  const char* name;
  std::function<void()> reach;  // from the first frame, by the real handlers at window pixels
  std::vector<Spot> spots;
  std::vector<Label> labels;
};

void press(int x, int y) { mouse_func(GLUT_LEFT_BUTTON, GLUT_DOWN, x, y); }

// The same on every screen: the filler, the background right of the menus and below them.
const std::vector<Spot> always = {
    {"bar filler", 300, 25, white},         {"bar filler near its left edge", 205, 25, white},
    {"right of the menus", 225, 125, gray}, {"right of the menus", 400, 300, gray},
    {"below the menus", 50, 275, gray},     {"below the menus", 150, 400, gray},
};

// Built once the strokes are measured: a spot on a stroke lies where this driver draws it.
std::vector<Screen> screens() {
  const int divider = column_of(-150, 250, -150, 200), border = column_of(-150, 250, -150, 0);
  const int submenu_left = column_of(-150, 200, -150, 100);
  return {
    {"first frame",
     [] {},
     {{"FILE", 50, 5, white},
      {"EDIT", 150, 5, white},
      {"header divider", divider, 25, black},
      {"under FILE", 50, 75, gray},
      {"under FILE, bottom", 3, 246, gray},
      {"under EDIT", 150, 75, gray},
      {"under EDIT, bottom", 196, 246, gray},
      {"column border", border, 125, gray}},
     {{"FILE", file_header, file_ink},
      {"EDIT", edit_header, edit_ink},
      {"NEW > cell", file_row(1), no_ink},
      {"UNDO cell", edit_row(1), no_ink}}},
    {"File menu open",
     [] { press(50, 25); },
     {{"FILE", 50, 5, pressed},
      {"EDIT", 150, 5, white},
      {"header divider", divider, 25, black},
      {"NEW >", 50, 55, white},
      {"OPEN", 50, 105, white},
      {"SAVE", 50, 155, white},
      {"EXIT", 50, 205, white},
      {"EXIT, bottom left", 3, 246, white},
      {"NEW > | OPEN", 50, row_of(-250, 150, -150, 150), black},
      {"OPEN | SAVE", 50, row_of(-250, 100, -150, 100), black},
      {"SAVE | EXIT", 50, row_of(-250, 50, -150, 50), black},
      {"column border at NEW >", border, 75, black},
      {"column border at EXIT", border, 225, black},
      {"under EDIT", 150, 55, gray},
      {"under EDIT, top row", 150, 50, gray},
      {"under EDIT, bottom", 150, 246, gray}},
     {{"FILE", file_header, file_ink},
      {"EDIT", edit_header, edit_ink},
      {"NEW >", file_row(1), new_ink},
      {"OPEN", file_row(2), open_ink},
      {"SAVE", file_row(3), save_ink},
      {"EXIT", file_row(4), exit_ink},
      {"UNDO cell", edit_row(1), no_ink}}},
    {"New submenu shown",
     [] { press(50, 25), hover(50, 75); },
     {{"FILE", 50, 5, pressed},
      {"EDIT", 150, 5, white},
      {"header divider", divider, 25, black},
      {"NEW >", 50, 55, blue},
      {"OPEN", 50, 105, white},
      {"SAVE", 50, 155, white},
      {"EXIT", 50, 205, white},
      {"submenu FILE", 150, 55, white},
      {"submenu FILE, top row", 150, 50, white},
      {"PROJECT", 150, 105, white},
      {"PROJECT, bottom right", 196, 146, white},
      {"between the submenu cells", 150, row_of(-150, 150, -50, 150), black},
      {"left of the submenu", submenu_left, 75, black},
      {"left of the submenu", submenu_left, 125, black},
      {"under the submenu", 150, 155, gray},
      {"under the submenu, bottom", 150, 246, gray}},
     {{"NEW >", file_row(1), new_ink},
      {"OPEN", file_row(2), open_ink},
      {"EXIT", file_row(4), exit_ink},
      {"submenu FILE", edit_row(1), sub_file_ink},
      {"PROJECT", edit_row(2), project_ink},
      {"under the submenu", edit_row(3), no_ink}}},
    {"Edit menu open",
     [] { press(150, 25); },
     {{"FILE", 50, 5, white},
      {"EDIT", 150, 5, pressed},
      {"header divider", divider, 25, black},
      {"UNDO", 150, 55, white},
      {"REDO", 150, 105, white},
      {"REDO, bottom left", 103, 146, white},
      {"top of the dropdown", 150, row_of(-50, 200, -150, 200), black},
      {"UNDO | REDO", 150, row_of(-150, 150, -50, 150), black},
      {"under REDO", 150, 155, gray},
      {"File column", 50, 105, gray},
      {"File column, right edge", 99, 75, gray}},
     {{"FILE", file_header, file_ink},
      {"EDIT", edit_header, edit_ink},
      {"UNDO", edit_row(1), undo_ink},
      {"REDO", edit_row(2), redo_ink},
      {"NEW > cell", file_row(1), no_ink}}},
};
}

using PictureTest = GlWindowTest;

TEST_F(PictureTest, ScreensHoldTheirColoursAndLabelsToThePixel) {
  for (const Screen& s : screens()) {
    SCOPED_TRACE(s.name);
    menu_drop = edit_drop = drop_new = 0;
    glClear(GL_COLOR_BUFFER_BIT);
    display();
    s.reach();
    const testkit::Image img = shot();
    ASSERT_EQ(img.width, 500);
    ASSERT_EQ(img.height, 500);
    std::vector<Spot> spots = always;
    spots.insert(spots.end(), s.spots.begin(), s.spots.end());
    for (const Spot& p : spots) {
      const testkit::Pixel got = img.at(p.col, p.row);
      EXPECT_TRUE(near(got, p.want)) << p.what << " at (" << p.col << ", " << p.row << "): expected " << p.want.r << " "
                                     << p.want.g << " " << p.want.b << " +-" << tolerance << ", observed " << got.r
                                     << " " << got.g << " " << got.b;
    }
    for (const Label& l : s.labels) {
      const Ink got = ink_in(img, l.box);
      EXPECT_TRUE(got == l.want) << l.cell << ": expected " << l.want.text << ", " << describe(l.want) << "; observed "
                                 << describe(got);
    }
  }
}

}  // namespace
}  // namespace literal
