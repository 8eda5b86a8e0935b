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
using namespace oracle;

namespace {

using View = std::function<::testing::AssertionResult(const Image&)>;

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
        .area("column under EDIT down to SAVE's bottom", save_clear_rect, background_gray)
        .rest_background();
  };
}
::testing::AssertionResult new_lit(const Image& img) { return new_submenu_lit(img, nullptr); }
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
::testing::AssertionResult file_header_lit(const Image& img) { return headers(img, highlight_blue, white); }
struct Move {
  std::string name;
  Place at;
  Flags before, after;
};

// Every place by the item or header it points at, as items.h gives them: inside each cell, on the
// edges of its hit band (closed at both ends: neighbours share an edge) and just past them.
std::vector<Move> moves() {
  const Item &new_row = row(new_item), &open_row = row(open_item), &save_row = row(save_item),
             &exit_row = row(exit_item), &undo_row = row(undo_item), &redo_row = row(redo_item),
             &sub_file_row = row(sub_file), &project_row = row(sub_project);
  const int bar_y = file_bar.at.y;
  // clang-format off
  return {
      {"FILE", file_bar.at, none_open, none_open},
      {"FILE's right edge in the bar is FILE", {right_col(file_bar), bar_y}, none_open, none_open},
      {"the bottom edge of FILE is the bar", {file_bar.at.x, bottom_row(file_bar)}, none_open, none_open},
      {"just right of FILE's band in the bar is EDIT", {right_col(file_bar) + 1, bar_y}, none_open, none_open},
      {"EDIT's right edge in the bar is EDIT", {right_col(edit_bar), bar_y}, none_open, none_open},
      {"just right of EDIT's band is nothing", {right_col(edit_bar) + 1, bar_y}, none_open, none_open},
      {"just below the bar with nothing open", {file_bar.at.x, bottom_row(file_bar) + 1}, none_open, none_open},
      {"FILE's right edge with Edit open switches to File", {right_col(file_bar), bar_y}, edit_open, file_open},
      {"FILE high in the bar with Edit open switches", {file_bar.at.x, file_bar.box.r0 + 10}, edit_open, file_open},
      {"EDIT with File open switches", edit_bar.at, file_open, edit_open},
      {"EDIT with the submenu armed keeps drop_new", edit_bar.at, file_armed, {0, 1, 1}},
      {"the bottom edge of EDIT over the submenu is the bar", {edit_bar.at.x, bottom_row(edit_bar)}, file_open, edit_open},
      {"FILE with File open", file_bar.at, file_armed, file_armed},
      {"UNDO", undo_row.at(), edit_open, edit_open},
      {"the bottom edge of UNDO is UNDO", {undo_row.x, bottom_row(undo_row)}, edit_open, edit_open},
      {"just inside REDO's top is REDO", {redo_row.x, top_row(redo_row) + 1}, edit_open, edit_open},
      {"the bottom edge of REDO is REDO", {redo_row.x, bottom_row(redo_row)}, edit_open, edit_open},
      {"below the Edit menu is nothing", below(last_row(Menu::edit)), edit_open, edit_open},
      {"NEW > arms the submenu", new_row.at(), file_open, file_armed},
      {"NEW >'s right edge is NEW >", {right_col(new_row), new_row.y}, file_armed, file_armed},
      {"the bottom edge of NEW > is NEW >", {new_row.x, bottom_row(new_row)}, file_open, file_armed},
      {"submenu File cell", sub_file_row.at(), file_armed, file_armed},
      {"submenu Project cell", project_row.at(), file_armed, file_armed},
      {"the Project cell's left edge, the File column's right, is the Project cell when armed", {project_row.box.c0, project_row.y}, file_armed, file_armed},
      {"submenu cells, not armed, are nothing", sub_file_row.at(), file_open, file_open},
      {"OPEN's right edge, not armed, is OPEN", {right_col(open_row), open_row.y}, file_open, file_open},
      {"OPEN disarms", {open_row.x, top_row(open_row) + 1}, file_armed, file_open},
      {"the bottom edge of OPEN is OPEN", {open_row.x, bottom_row(open_row)}, file_open, file_open},
      {"SAVE disarms", save_row.at(), file_armed, file_open},
      {"the bottom edge of SAVE is SAVE", {save_row.x, bottom_row(save_row)}, file_open, file_open},
      {"EXIT keeps the submenu armed", exit_row.at(), file_armed, file_armed},
      {"the bottom edge of EXIT is EXIT", {exit_row.x, bottom_row(exit_row)}, file_open, file_open},
      {"below the File menu disarms, menu stays", below(last_row(Menu::file)), file_armed, file_open},
      {"background with File open", background, file_armed, file_open},
      {"background with Edit open", background, edit_open, edit_open},
      {"far outside", {INT_MAX, INT_MIN}, file_armed, file_open},
      {"left of the window", {-1, bar_y}, edit_open, edit_open},
      {"File items with Edit open are nothing", open_row.at(), edit_open, edit_open},
  };
  // clang-format on
}

}  // namespace

using HoverTest = GlWindowTest;

TEST_F(HoverTest, EveryBranchFromItsPlaces) {
  for (const Move& m : moves()) {
    SCOPED_TRACE(::testing::Message() << m.name << " at (" << m.at.x << ", " << m.at.y << ") from " << m.before);
    glClear(GL_COLOR_BUFFER_BIT);
    show(m.before);
    oracle::Model model;
    model.show(m.before);
    const std::string out = stdout_of([&] { hover(m.at.x, m.at.y); });
    model.hover(m.at.x, m.at.y);
    EXPECT_EQ(flags(), m.after);
    EXPECT_EQ(model.flags(), m.after) << "the model";
    EXPECT_EQ(out, "");
    EXPECT_TRUE(shows_model(model));
  }
}

TEST_F(HoverTest, TypicalSequence) {
  display();
  move_to(file_bar.at);  // onto FILE
  EXPECT_TRUE(file_header_lit(shot()));
  press(file_bar.at);
  EXPECT_TRUE(file_menu_open(shot()));
  move_to(row(new_item).at());  // down onto NEW >
  EXPECT_TRUE(new_lit(shot()));
  move_to(row(sub_project).at());  // right onto PROJECT
  EXPECT_TRUE(sub_lit(sub_project)(shot()));
  EXPECT_TRUE(Shows(shot()).cell(new_item, highlight_blue)) << "NEW > keeps its highlight in the submenu";
  EXPECT_EQ(stdout_of([] { press(row(sub_project).at()); }), "\nNew -> Project\n");
  press(background);  // the background
  EXPECT_TRUE(bar_only(shot()));
  EXPECT_EQ(flags(), (Flags{0, 0, 1})) << "a press never disarms the submenu";
  move_to(background);
  EXPECT_EQ(flags(), none_open);
}

TEST_F(HoverTest, SwitchingMenusKeepsItsLeftoversUntilTheBarIsRepainted) {
  show(edit_open);
  move_to(file_bar.at);
  EXPECT_TRUE(switched_to_file(shot()));
  move_to({file_bar.at.x + 10, file_bar.at.y});  // FILE once more: EDIT white, REDO gone
  Image img = shot();
  EXPECT_TRUE(Shows(img).header(edit_header, white).no_label(redo_item).area("column under EDIT", edit_column_rect, background_gray));

  show(edit_open);
  move_to(file_bar.at);
  move_to(row(open_item).at());  // straight down onto OPEN: REDO erased, EDIT still pressed
  img = shot();
  EXPECT_TRUE(file_lit(open_item)(img));
  EXPECT_TRUE(Shows(img).header(edit_header, pressed_gray).no_label(redo_item));
  move_to(background);
  EXPECT_TRUE(file_rest(shot()));

  show(file_open);
  move_to(edit_bar.at);
  EXPECT_TRUE(switched_to_edit(shot()));
  move_to({edit_bar.at.x + 10, edit_bar.at.y});  // EDIT once more: FILE white, EDIT pressed
  EXPECT_TRUE(headers(shot(), white, pressed_gray));
}

TEST_F(HoverTest, SubmenuStaysArmedUntilOpenSaveOrNothing) {
  show(file_open);
  move_to(row(new_item).at());  // NEW >
  move_to(file_bar.at);  // FILE: the submenu goes from the screen, not from the flags
  EXPECT_EQ(flags(), file_armed);
  EXPECT_TRUE(Shows(shot()).area("column under EDIT", edit_column_rect, background_gray));
  move_to(row(sub_file).at());
  EXPECT_TRUE(sub_lit(sub_file)(shot()));
  EXPECT_EQ(stdout_of([] { press(row(sub_file).at()); }), "\nNew -> File\n");

  move_to(row(exit_item).at());  // EXIT erases the submenu but keeps it armed
  EXPECT_EQ(flags(), file_armed);
  move_to(row(sub_project).at());
  EXPECT_TRUE(sub_lit(sub_project)(shot()));

  move_to(row(open_item).at());  // OPEN disarms: the submenu cells now close the menu
  EXPECT_EQ(flags(), file_open);
  move_to(row(sub_project).at());
  EXPECT_TRUE(file_rest(shot()));
  EXPECT_EQ(stdout_of([] { press(row(sub_project).at()); }), "");
  EXPECT_EQ(flags(), none_open);
}

TEST_F(HoverTest, FileHeaderOverAnOpenMenuLeavesOpenAndSaveAsTheyWere) {
  show(file_open);
  move_to(row(open_item).at());  // OPEN lit
  move_to(file_bar.at);
  EXPECT_TRUE(Shows(shot()).cell(open_item, highlight_blue).cell(new_item, white).cell(exit_item, white));
}

TEST_F(HoverTest, RepaintShowsTheBarOnlyAndTheNextMoveBringsTheMenuBack) {
  show(file_open);
  display();
  Image img = shot();
  EXPECT_TRUE(Shows(img).header(file_header, pressed_gray).header(edit_header, white).no_label(open_item)
                  .area("dropdown area", dropdown_area, background_gray));
  move_to(row(save_item).at());  // SAVE
  EXPECT_TRUE(file_lit(save_item)(shot()));

  show(edit_open);
  display();
  move_to(edit_bar.at);  // over its own header, nothing of the dropdown comes back
  img = shot();
  EXPECT_TRUE(Shows(img).header(edit_header, pressed_gray).no_label(undo_item).no_label(redo_item));
  move_to(background);
  EXPECT_TRUE(edit_rest(shot()));
}

namespace {

// Where the pointer goes once an item is lit, and what that leaves, by the kind of menu the item is in
// (items.h): the flags afterwards, and the picture.
enum Onto { onto_background, onto_file, onto_edit };
struct Leave {
  Onto onto;
  const char* name;
  Place at;
};
const Leave leaves[] = {
    {onto_background, "the background", background}, {onto_file, "FILE", file_bar.at}, {onto_edit, "EDIT", edit_bar.at}};

Flags after_leaving(const Item& i, Onto o) {
  switch (o) {
    case onto_background: return {i.open.menu, i.open.edit, 0};  // nothing: the menu stays, the submenu disarms
    case onto_file: return i.menu == Menu::edit ? file_open : i.after_hover;
    case onto_edit: return i.menu == Menu::edit ? edit_open : Flags{0, 1, i.after_hover.sub};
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
      oracle::Model model;
      model.show(item.open);
      move_to(item.at());
      model.hover(item.x, item.y);
      ASSERT_TRUE(Shows(shot()).cell(*item.cell, highlight_blue)) << "the item is not lit";
      move_to(to.at);
      model.hover(to.at.x, to.at.y);
      EXPECT_EQ(flags(), after_leaving(item, to.onto));
      EXPECT_EQ(model.flags(), after_leaving(item, to.onto)) << "the model";
      EXPECT_TRUE(shows_model(model));
    }
}
