// Hover tracking on the real test window: every branch from pointer positions in window pixels, the
// switches between open menus with the leftovers they keep on purpose, arming and disarming the New
// submenu, and every item lit and then left, with what stays on screen.
#include "gl_window.h"
#include "items.h"
#include "main.h"
#include "menu_draw.h"
#include "menu_input.h"
#include "screens.h"

#include <climits>
#include <functional>

using namespace testkit;

namespace {

using View = std::function<::testing::AssertionResult(const Image&)>;

void press(int x, int y) { mouse_func(GLUT_LEFT_BUTTON, GLUT_DOWN, x, y); }

::testing::AssertionResult headers(const Image& img, Rgb file, Rgb edit) {
  return Shows(img).header(file_header, file).header(edit_header, edit).area("bar filler", bar_filler, white);
}
::testing::AssertionResult file_rest(const Image& img) {
  Shows s(img);
  return file_items(s.header(file_header, pressed_gray).header(edit_header, white))
      .area("column under EDIT", edit_column_rect, background_gray)
      .rest_background();
}
View file_lit(const Cell& lit) {  // an item of the File menu under the pointer, submenu gone
  return [&lit](const Image& img) {
    Shows s(img);
    return file_items(s.header(file_header, pressed_gray), &lit)
        .area("column from y 50", save_clear_rect, background_gray)
        .rest_background();
  };
}
::testing::AssertionResult new_lit(const Image& img) {
  Shows s(img);
  file_items(s.header(file_header, pressed_gray), &new_item);
  return submenu(s).rest_background();
}
View sub_lit(const Cell& lit) {
  return [&lit](const Image& img) {
    Shows s(img);
    return submenu(s, &lit);
  };
}
::testing::AssertionResult edit_rest(const Image& img) {
  Shows s(img);
  return edit_items(s.header(edit_header, pressed_gray).header(file_header, white)).rest_background();
}
View edit_lit(const Cell& lit) {
  return [&lit](const Image& img) {
    Shows s(img);
    return edit_items(s.header(edit_header, pressed_gray), &lit).rest_background();
  };
}
::testing::AssertionResult nothing_open(const Image& img) { return bar_only(img); }
::testing::AssertionResult file_header_lit(const Image& img) { return headers(img, highlight_blue, white); }
::testing::AssertionResult edit_header_lit(const Image& img) { return headers(img, white, highlight_blue); }
::testing::AssertionResult file_header_over_open_menu(const Image& img) {
  Shows s(img);
  return s.header(file_header, pressed_gray)
      .header(edit_header, white)
      .cell(new_item, white)
      .cell(exit_item, white)
      .leftover("OPEN and SAVE keep what they showed",
                {open_item.rect.x0, open_item.rect.x1, save_item.rect.y0, open_item.rect.y1})
      .area("column under EDIT", edit_column_rect, background_gray)
      .rest_background();
}

struct Move {
  const char* name;
  int x, y;
  Flags before, after;
  View view;
};

// pixel columns: File 0..100, Edit 100..200; rows: bar 0..50, items 50..100, 100..150, 150..200, 200..250
const Move moves[] = {
    {"FILE", 50, 25, none_open, none_open, file_header_lit},
    {"column 100 in the bar is FILE", 100, 25, none_open, none_open, file_header_lit},
    {"row 50 under FILE is the bar", 50, 50, none_open, none_open, file_header_lit},
    {"column 101 in the bar is EDIT", 101, 25, none_open, none_open, edit_header_lit},
    {"column 200 in the bar is EDIT", 200, 25, none_open, none_open, edit_header_lit},
    {"column 201 in the bar is nothing", 201, 25, none_open, none_open, nothing_open},
    {"row 51 with nothing open", 50, 51, none_open, none_open, nothing_open},
    {"column 100 with Edit open switches to File", 100, 25, edit_open, file_open, switched_to_file},
    {"FILE with Edit open switches", 50, 10, edit_open, file_open, switched_to_file},
    {"EDIT with File open switches", 150, 25, file_open, edit_open, switched_to_edit},
    {"EDIT with the submenu armed keeps drop_new", 150, 25, file_armed, {0, 1, 1}, switched_to_edit},
    {"row 50 over the submenu is the bar", 150, 50, file_open, edit_open, switched_to_edit},
    {"FILE with File open", 50, 25, file_armed, file_armed, file_header_over_open_menu},
    {"UNDO", 150, 75, edit_open, edit_open, edit_lit(undo_item)},
    {"row 100 under EDIT is UNDO", 150, 100, edit_open, edit_open, edit_lit(undo_item)},
    {"row 101 under EDIT is REDO", 150, 101, edit_open, edit_open, edit_lit(redo_item)},
    {"row 150 under EDIT is REDO", 150, 150, edit_open, edit_open, edit_lit(redo_item)},
    {"row 151 under EDIT is nothing", 150, 151, edit_open, edit_open, edit_rest},
    {"NEW > arms the submenu", 50, 75, file_open, file_armed, new_lit},
    {"column 100 at NEW > is NEW >", 100, 75, file_armed, file_armed, new_lit},
    {"row 100 under FILE is NEW >", 50, 100, file_open, file_armed, new_lit},
    {"submenu File cell", 150, 75, file_armed, file_armed, sub_lit(sub_file)},
    {"submenu Project cell", 150, 125, file_armed, file_armed, sub_lit(sub_project)},
    {"column 100 at OPEN is the Project cell when armed", 100, 125, file_armed, file_armed, sub_lit(sub_project)},
    {"submenu cells, not armed, are nothing", 150, 75, file_open, file_open, file_rest},
    {"column 100 at OPEN, not armed, is OPEN", 100, 125, file_open, file_open, file_lit(open_item)},
    {"OPEN disarms", 50, 101, file_armed, file_open, file_lit(open_item)},
    {"row 150 under FILE is OPEN", 50, 150, file_open, file_open, file_lit(open_item)},
    {"SAVE disarms", 50, 175, file_armed, file_open, file_lit(save_item)},
    {"row 200 under FILE is SAVE", 50, 200, file_open, file_open, file_lit(save_item)},
    {"EXIT keeps the submenu armed", 50, 225, file_armed, file_armed, file_lit(exit_item)},
    {"row 250 under FILE is EXIT", 50, 250, file_open, file_open, file_lit(exit_item)},
    {"below EXIT disarms, menu stays", 50, 251, file_armed, file_open, file_rest},
    {"background with File open", 300, 300, file_armed, file_open, file_rest},
    {"background with Edit open", 300, 300, edit_open, edit_open, edit_rest},
    {"far outside", INT_MAX, INT_MIN, file_armed, file_open, file_rest},
    {"left of the window", -1, 25, edit_open, edit_open, edit_rest},
    {"File items with Edit open are nothing", 50, 125, edit_open, edit_open, edit_rest},
};

}  // namespace

using HoverTest = GlWindowTest;

TEST_F(HoverTest, EveryBranchFromItsPlaces) {
  for (const Move& m : moves) {
    SCOPED_TRACE(::testing::Message() << m.name << " at (" << m.x << ", " << m.y << ") from " << m.before);
    glClear(GL_COLOR_BUFFER_BIT);
    show(m.before);
    const std::string out = stdout_of([&] { hover(m.x, m.y); });
    EXPECT_EQ(flags(), m.after);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(m.view(shot()));
  }
}

TEST_F(HoverTest, TypicalSequence) {
  display();
  hover(50, 25);  // onto FILE
  EXPECT_TRUE(file_header_lit(shot()));
  press(50, 25);
  EXPECT_TRUE(file_menu_open(shot()));
  hover(50, 75);  // down onto NEW >
  EXPECT_TRUE(new_lit(shot()));
  hover(150, 125);  // right onto PROJECT
  EXPECT_TRUE(sub_lit(sub_project)(shot()));
  EXPECT_TRUE(Shows(shot()).cell(new_item, highlight_blue)) << "NEW > keeps its highlight in the submenu";
  EXPECT_EQ(stdout_of([] { press(150, 125); }), "\nNew -> Project\n");
  press(400, 400);  // the background
  EXPECT_TRUE(bar_only(shot()));
  EXPECT_EQ(flags(), (Flags{0, 0, 1})) << "a press never disarms the submenu";
  hover(400, 400);
  EXPECT_EQ(flags(), none_open);
}

TEST_F(HoverTest, SwitchingMenusKeepsItsLeftoversUntilTheBarIsRepainted) {
  show(edit_open);
  hover(50, 25);
  EXPECT_TRUE(switched_to_file(shot()));
  hover(60, 25);  // FILE once more: EDIT white, REDO gone
  Image img = shot();
  EXPECT_TRUE(Shows(img).header(edit_header, white).no_label(redo_item).area("column under EDIT", edit_column_rect, background_gray));

  show(edit_open);
  hover(50, 25);
  hover(50, 125);  // straight down onto OPEN: REDO erased, EDIT still pressed
  img = shot();
  EXPECT_TRUE(file_lit(open_item)(img));
  EXPECT_TRUE(Shows(img).header(edit_header, pressed_gray).no_label(redo_item));
  hover(300, 300);
  EXPECT_TRUE(file_rest(shot()));

  show(file_open);
  hover(150, 25);
  EXPECT_TRUE(switched_to_edit(shot()));
  hover(160, 25);  // EDIT once more: FILE white, EDIT pressed
  EXPECT_TRUE(headers(shot(), white, pressed_gray));
}

TEST_F(HoverTest, SubmenuStaysArmedUntilOpenSaveOrNothing) {
  show(file_open);
  hover(50, 75);  // NEW >
  hover(50, 25);  // FILE: the submenu goes from the screen, not from the flags
  EXPECT_EQ(flags(), file_armed);
  EXPECT_TRUE(Shows(shot()).area("column under EDIT", edit_column_rect, background_gray));
  hover(150, 75);
  EXPECT_TRUE(sub_lit(sub_file)(shot()));
  EXPECT_EQ(stdout_of([] { press(150, 75); }), "\nNew -> File\n");

  hover(50, 225);  // EXIT erases the submenu but keeps it armed
  EXPECT_EQ(flags(), file_armed);
  hover(150, 125);
  EXPECT_TRUE(sub_lit(sub_project)(shot()));

  hover(50, 125);  // OPEN disarms: the submenu cells now close the menu
  EXPECT_EQ(flags(), file_open);
  hover(150, 125);
  EXPECT_TRUE(file_rest(shot()));
  EXPECT_EQ(stdout_of([] { press(150, 125); }), "");
  EXPECT_EQ(flags(), none_open);
}

TEST_F(HoverTest, FileHeaderOverAnOpenMenuLeavesOpenAndSaveAsTheyWere) {
  show(file_open);
  hover(50, 125);  // OPEN lit
  hover(50, 25);
  EXPECT_TRUE(Shows(shot()).cell(open_item, highlight_blue).cell(new_item, white).cell(exit_item, white));
}

TEST_F(HoverTest, RepaintShowsTheBarOnlyAndTheNextMoveBringsTheMenuBack) {
  show(file_open);
  display();
  Image img = shot();
  EXPECT_TRUE(Shows(img).header(file_header, pressed_gray).header(edit_header, white).no_label(open_item)
                  .area("dropdown area", dropdown_area, background_gray));
  hover(50, 175);  // SAVE
  EXPECT_TRUE(file_lit(save_item)(shot()));

  show(edit_open);
  display();
  hover(150, 25);  // over its own header, nothing of the dropdown comes back
  img = shot();
  EXPECT_TRUE(Shows(img).header(edit_header, pressed_gray).no_label(undo_item).no_label(redo_item));
  hover(300, 300);
  EXPECT_TRUE(edit_rest(shot()));
}

namespace {

// Light an item, then move off it onto the background, onto FILE and onto EDIT. What the call paints,
// and what it leaves: an item of the open menu that the branch does not repaint keeps its highlight.
View file_left_to_background() {
  return [](const Image& img) {
    Shows s(img);  // the Edit header's routine erases the File column's border again
    return file_items(s.header(file_header, pressed_gray).header(edit_header, white))
        .area("column under EDIT", edit_column_rect, background_gray)
        .stroke("header divider", header_divider)
        .no_stroke("File column border", file_column_side)
        .rest_background();
  };
}
View file_left_to_file_header(const Cell* kept) {  // OPEN and SAVE keep what they show
  return [kept](const Image& img) {
    Shows s(img);
    s.header(file_header, pressed_gray).header(edit_header, white).cell(new_item, white).cell(exit_item, white);
    for (const Cell* c : {&open_item, &save_item}) s.cell(*c, c == kept ? highlight_blue : white);
    return s.area("column under EDIT", edit_column_rect, background_gray)
        .stroke("New | Open", new_open_line)
        .stroke("Open | Save", open_save_line)
        .stroke("Save | Exit", save_exit_line)
        .stroke("File column border", file_right_border)
        .stroke("header divider", header_divider)
        .rest_background();
  };
}
View edit_left_to_background() {
  return [](const Image& img) {
    Shows s(img);
    return edit_items(s.header(edit_header, pressed_gray).header(file_header, white))
        .stroke("header divider", header_divider)
        .rest_background();
  };
}
View edit_left_to_file_header(const Cell* lit) {  // EDIT stays pressed gray, REDO stays as it was
  return [lit](const Image& img) {
    Shows s(img);
    return file_items(s.header(file_header, pressed_gray).header(edit_header, pressed_gray))
        .cell(redo_item, lit == &redo_item ? highlight_blue : white)
        .area("Edit column row 1", undo_item.rect, background_gray)
        .stroke("File column border", file_right_border)
        .rest_background();
  };
}
View edit_left_to_edit_header(const Cell* lit) {  // both items keep what they show
  return [lit](const Image& img) {
    Shows s(img);
    return edit_items(s.header(edit_header, pressed_gray).header(file_header, white), lit).rest_background();
  };
}

// Where the pointer goes once an item is lit, and what that leaves, by the kind of menu the item is in
// (items.h): the flags afterwards, and the picture.
enum Onto { background, onto_file, onto_edit };
struct Leave {
  Onto onto;
  const char* name;
  int x, y;
};
const Leave leaves[] = {{background, "the background", 300, 300}, {onto_file, "FILE", 50, 25}, {onto_edit, "EDIT", 150, 25}};

Flags after_leaving(const Item& i, Onto o) {
  switch (o) {
    case background: return {i.open.menu, i.open.edit, 0};  // nothing: the menu stays, the submenu disarms
    case onto_file: return i.menu == Menu::edit ? file_open : i.after_hover;
    case onto_edit: return i.menu == Menu::edit ? edit_open : Flags{0, 1, i.after_hover.sub};
  }
  return {};
}

View left_view(const Item& i, Onto o) {
  const bool edit = i.menu == Menu::edit;
  switch (o) {
    case background: return edit ? edit_left_to_background() : file_left_to_background();
    case onto_file: return edit ? edit_left_to_file_header(i.cell) : file_left_to_file_header(i.stays_lit_on_file ? i.cell : nullptr);
    case onto_edit: return edit ? edit_left_to_edit_header(i.cell) : View(switched_to_edit);
  }
  return {};
}

}  // namespace

TEST_F(HoverTest, EveryItemLitAndThenLeft) {
  for (const Item& item : items)
    for (const Leave& to : leaves) {
      SCOPED_TRACE(::testing::Message() << item_name(item) << " lit at (" << item.x << ", " << item.y << "), then onto "
                                        << to.name);
      glClear(GL_COLOR_BUFFER_BIT);
      show(item.open);
      hover(item.x, item.y);
      ASSERT_TRUE(Shows(shot()).cell(*item.cell, highlight_blue)) << "the item is not lit";
      hover(to.x, to.y);
      EXPECT_EQ(flags(), after_leaving(item, to.onto));
      EXPECT_TRUE(left_view(item, to.onto)(shot()));
    }
}
