// The redisplay routine and every cell painter, drawn for real into the test window and read back
// from the front buffer: fills, labels, the pressed override, and the strokes each painter adds or erases.
#include "gl_window.h"
#include "items.h"
#include "main.h"
#include "menu_draw.h"
#include "screens.h"
#include "strokes.h"

#include <array>
#include <functional>

using namespace testkit;
using namespace oracle;

using PaintTest = GlWindowTest;

/* redisplay */

TEST_F(PaintTest, FirstRepaintIsBackgroundWithTheWhiteBar) {
  // Both open flags stay at their starting values here, so the headers come out in the plain white
  // that display asks for.
  display();
  EXPECT_TRUE(bar_only(shot()));
}

// A repaint clears the window and paints the two headers only. It reads menu_drop and edit_drop
// but does not reset them, so the open menu's header is still pressed gray while its items are
// gone until a hover or press paints them again.
TEST_F(PaintTest, RepaintDropsAnOpenDropdownButKeepsItsHeaderPressed) {
  struct Row { const char* name; int menu, edit; Rgb file, edit_fill; };
  const std::array<Row, 2> rows = {{
      {"File menu open", 1, 0, pressed_gray, white},
      {"Edit menu open", 0, 1, white, pressed_gray},
  }};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    menu_drop = row.menu;
    edit_drop = row.edit;
    // The items are painted directly, with no pointer event, so the two flags keep the values this
    // row gave them.
    print_new(white);
    print_exit(white);
    print_undo(white);
    print_redo(white);
    display();
    const Image img = shot();
    EXPECT_TRUE(probe_cell(img, "File header", file_header, row.file));
    EXPECT_TRUE(probe_cell(img, "Edit header", edit_header, row.edit_fill));
    EXPECT_TRUE(probe_label(img, file_header, row.file));
    EXPECT_TRUE(probe_label(img, edit_header, row.edit_fill));
    EXPECT_TRUE(probe_rect(img, "dropdown area", dropdown_area, background_gray));
    EXPECT_TRUE(probe_rect(img, "Edit column", edit_column_rect, background_gray));
    EXPECT_TRUE(probe_no_label(img, redo_item));
    EXPECT_TRUE(probe_no_label(img, exit_item));
  }
}

/* menu bar headers */

TEST_F(PaintTest, HeaderFillFollowsItsOwnMenuFlagOnly) {
  // In each row, asked is the colour handed to the painter and shown is the one the cell must have
  // afterwards. They differ where the painter's own menu is open.
  struct Row {
    const char* name;
    // The pointer's type picks the three-float overload of print_file and print_edit; the other
    // tests call the one that takes an Rgb.
    void (*paint)(float, float, float);
    const Cell& cell;
    int menu, edit;
    Rgb asked, shown;
  };
  // For example, FILE asked for blue with menu 1 must show pressed gray, but with menu 0 and edit
  // 1 it stays blue: the other menu's flag must not leak into it.
  const std::array<Row, 10> rows = {{
      {"FILE white, nothing open", print_file, file_header, 0, 0, white, white},
      {"FILE blue, nothing open", print_file, file_header, 0, 0, highlight_blue, highlight_blue},
      {"FILE white, File open", print_file, file_header, 1, 0, white, pressed_gray},
      {"FILE blue, File open", print_file, file_header, 1, 0, highlight_blue, pressed_gray},
      {"FILE gray, File open", print_file, file_header, 1, 0, background_gray, pressed_gray},
      {"FILE blue, Edit open", print_file, file_header, 0, 1, highlight_blue, highlight_blue},
      {"EDIT blue, nothing open", print_edit, edit_header, 0, 0, highlight_blue, highlight_blue},
      {"EDIT white, Edit open", print_edit, edit_header, 0, 1, white, pressed_gray},
      {"EDIT blue, Edit open", print_edit, edit_header, 0, 1, highlight_blue, pressed_gray},
      {"EDIT blue, File open", print_edit, edit_header, 1, 0, highlight_blue, highlight_blue},
  }};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both painters draw the same divider, so without a clear the previous row's stroke could
    // satisfy this row's check.
    glClear(GL_COLOR_BUFFER_BIT);
    menu_drop = row.menu;
    edit_drop = row.edit;
    row.paint(row.asked.r, row.asked.g, row.asked.b);
    const Image img = shot();
    EXPECT_TRUE(probe_cell(img, row.cell.text, row.cell, row.shown));
    EXPECT_TRUE(probe_label(img, row.cell, row.shown));
    EXPECT_TRUE(probe_stroke(img, "header divider", header_divider, black));
  }
}

TEST_F(PaintTest, EditHeaderRepaintsTheWholeFillerWhite) {
  // Blue goes under the filler first, so white there afterwards can only come from print_edit,
  // which uses white for the filler even when asked for a blue header.
  fill(highlight_blue, bar_filler);
  print_edit(highlight_blue);
  const Image img = shot();
  EXPECT_TRUE(probe_rect(img, "bar filler", bar_filler, white));
  EXPECT_TRUE(probe_cell(img, "Edit header", edit_header, highlight_blue));
  EXPECT_TRUE(probe_rect(img, "File header left alone", file_header.rect, background_gray));
}

TEST_F(PaintTest, EditHeaderErasesTheFileColumnsRightBorder) {
  print_exit(white);  // draws the border in black
  // The border has to be there first, or its absence after print_edit would prove nothing.
  ASSERT_TRUE(probe_stroke(shot(), "right border before", file_right_border, black));
  print_edit(white);
  const Image img = shot();
  EXPECT_TRUE(probe_no_stroke(img, "File column border", file_column_side, black));
  // The border is not undone by a fill: print_edit draws a background gray line over it. Anything
  // that paints the border must therefore run after print_edit to keep it.
  EXPECT_TRUE(probe_stroke(img, "File column border", file_column_side, background_gray));
  EXPECT_TRUE(probe_stroke(img, "header divider", header_divider, black));
}

/* File dropdown */

// Every File and Edit item by its row in the item table: its own painter, in the fill it is given.
TEST_F(PaintTest, EveryItemPaintsItsCellAndLabelInTheGivenFill) {
  for (const Item& row : items) {
    const Painter paint = painter(row);
    if (paint == nullptr) continue;  // the submenu's cells: print_subNew, below
    SCOPED_TRACE(item_name(row));
    // Two fills show that the colour comes from the argument and is not fixed in the painter.
    for (Rgb c : {white, highlight_blue}) {
      glClear(GL_COLOR_BUFFER_BIT);
      paint(c);
      const Image img = shot();
      EXPECT_TRUE(probe_cell(img, row.cell->text, *row.cell, c));
      EXPECT_TRUE(probe_label(img, *row.cell, c));
    }
  }
}

TEST_F(PaintTest, OnlyExitDrawsTheFileSeparators) {
  const auto rows = menu_rows(Menu::file);
  // OPEN alone is blue, so the checks at the end can tell that print_exit left its fill and label
  // intact.
  for (const Item* i : rows)
    if (i->cell != &exit_item) painter(*i)(i->cell == &open_item ? highlight_blue : white);
  Image img = shot();
  // Row k's upper line separates it from row k - 1, so k starts at 1: the four File items give
  // three separators, NEW | OPEN, OPEN | SAVE and SAVE | EXIT.
  for (std::size_t k = 1; k < rows.size(); ++k)
    EXPECT_TRUE(
        probe_no_stroke(img, item_name(*rows[k - 1]) + " | " + item_name(*rows[k]), line_above(*rows[k]), black));
  EXPECT_TRUE(probe_no_stroke(img, "right border", file_column_side, black));

  print_exit(white);
  img = shot();
  for (std::size_t k = 1; k < rows.size(); ++k)
    EXPECT_TRUE(probe_stroke(img, item_name(*rows[k - 1]) + " | " + item_name(*rows[k]), line_above(*rows[k]), black))
        << "print_exit draws the separators between all the File items";
  EXPECT_TRUE(probe_stroke(img, "right border", file_right_border, black));
  EXPECT_TRUE(probe_stroke(img, "header divider", header_divider, black));
  // the painted items keep their fills: the strokes come after them
  EXPECT_TRUE(probe_cell(img, "OPEN", open_item, highlight_blue));
  EXPECT_TRUE(probe_label(img, open_item, highlight_blue));
}

TEST_F(PaintTest, NewDrawsTheLineUnderTheEditHeader) {
  // The line lies in the Edit column, yet it belongs to print_new: print_subNew draws no top edge
  // of its own.
  print_new(white);
  EXPECT_TRUE(probe_stroke(shot(), "under the Edit header", edit_top_line, black));
}

TEST_F(PaintTest, ExitErasesTheSubmenuFileCellWhateverItsFill) {
  for (Rgb c : {white, highlight_blue}) {
    // Painted anew in each round, because print_exit erased its File cell in the round before. The
    // same effect means that code showing the submenu has to call print_subNew after print_exit.
    print_subNew();
    print_exit(c);
    const Image img = shot();
    EXPECT_TRUE(probe_rect(img, "submenu File cell", sub_file.rect, background_gray));
    EXPECT_TRUE(probe_no_label(img, sub_file));
    EXPECT_TRUE(probe_cell(img, "submenu Project cell", sub_project, white));
    EXPECT_TRUE(probe_label(img, sub_project, white));
  }
}

/* clearing */

TEST_F(PaintTest, ClearSubNewErasesTheColumnAndGraysTheDivider) {
  for (int open : {0, 1}) {
    SCOPED_TRACE(open ? "File menu open" : "nothing open");
    // Set before display and clearSubNew, since both repaint the File header and take its pressed
    // look from this flag.
    menu_drop = open;
    display();
    print_new(white);
    print_exit(white);
    // After print_exit, which would otherwise wipe the submenu's File cell before clearSubNew gets
    // to it.
    print_subNew();
    print_open(white);  // lies outside the column: must survive
    clearSubNew();
    const Image img = shot();
    EXPECT_TRUE(probe_rect(img, "column under EDIT", edit_column_rect, background_gray));
    EXPECT_TRUE(probe_no_label(img, sub_file));
    EXPECT_TRUE(probe_no_label(img, sub_project));
    // clearSubNew first calls print_file, which draws the divider black, and then strokes over it
    // in background gray.
    EXPECT_TRUE(probe_no_stroke(img, "header divider", header_divider, black));
    EXPECT_TRUE(probe_cell(img, "File header", file_header, open ? pressed_gray : white));
    EXPECT_TRUE(probe_label(img, file_header, open ? pressed_gray : white));
    EXPECT_TRUE(probe_cell(img, "OPEN", open_item, white));
    EXPECT_TRUE(probe_label(img, open_item, white));
  }
}

TEST_F(PaintTest, ClearSubSaveLeavesTheBottomOfTheColumn) {
  // A white column makes both halves visible: what clearSubSave turns gray and what it leaves
  // alone.
  fill(white, edit_column_rect);
  // Blue beforehand, so the white header checked at the end shows that clearSubSave repaints it.
  print_file(highlight_blue);
  clearSubSave();
  const Image img = shot();
  EXPECT_TRUE(probe_rect(img, "column under EDIT down to SAVE's bottom", save_clear_rect, background_gray));
  // World y grows upwards, so this strip runs from the dropdown's bottom up to SAVE's lower edge,
  // which is the height of the EXIT row.
  EXPECT_TRUE(probe_rect(img, "column under EDIT below SAVE", {split_x, edit_x1, dropdown_y0, save_item.rect.y0}, white));
  EXPECT_TRUE(probe_cell(img, "File header", file_header, white));
}

/* Edit dropdown and New submenu */

TEST_F(PaintTest, RedoErasesTheFileColumnAndDrawsTheEditBorders) {
  menu_drop = 1;
  print_new(white);
  print_open(highlight_blue);
  print_save(white);
  print_exit(white);
  // UNDO goes before REDO, so the checks at the end also show that print_redo's fill and erasing
  // stop short of the cell above.
  print_undo(white);
  Image img = shot();
  // REDO's painter draws the line along its top, between it and the Edit item above it
  const Line redo_top = line_above(row(redo_item));
  EXPECT_TRUE(probe_no_stroke(img, "the line along REDO's top, before", redo_top, black));

  print_redo(highlight_blue);
  img = shot();
  EXPECT_TRUE(probe_rect(img, "File column", file_column_rect, background_gray));
  for (const Item* i : menu_rows(Menu::file)) EXPECT_TRUE(probe_no_label(img, *i->cell)) << item_name(*i);
  EXPECT_TRUE(probe_stroke(img, "the line along REDO's top", redo_top, black));
  EXPECT_TRUE(probe_stroke(img, "top of the Edit dropdown", edit_top_line_back, black));
  EXPECT_TRUE(probe_cell(img, "UNDO", undo_item, white));
  EXPECT_TRUE(probe_label(img, undo_item, white));
}

TEST_F(PaintTest, SubmenuPaintsEveryCellWhiteWithoutATopEdge) {
  const auto rows = menu_rows(Menu::submenu);
  // Blue first, so a cell that print_subNew skipped would stand out.
  for (const Item* i : rows) fill(highlight_blue, i->cell->rect);
  print_subNew();
  const Image img = shot();
  for (const Item* i : rows) {
    EXPECT_TRUE(probe_cell(img, item_name(*i), *i->cell, white)) << "print_subNew paints every submenu cell";
    EXPECT_TRUE(probe_label(img, *i->cell, white)) << "print_subNew labels every submenu cell";
  }
  for (std::size_t k = 1; k < rows.size(); ++k)
    EXPECT_TRUE(probe_stroke(img, item_name(*rows[k - 1]) + " | " + item_name(*rows[k]), line_above(*rows[k]), black));
  // The edges are taken from the first and last rows, which relies on menu_rows giving the cells
  // from top to bottom.
  const Rect& top = rows.front()->cell->rect;
  const Rect& bottom = rows.back()->cell->rect;
  EXPECT_TRUE(probe_stroke(img, "left edge", {top.x0, top.y1, top.x0, bottom.y0}, black));
  EXPECT_TRUE(probe_no_stroke(img, "top edge", edit_top_line, black));
  // A submenu as tall as the dropdown leaves no strip to probe. With two cells beside four File
  // rows, the lower two rows must stay background.
  if (bottom.y0 > dropdown_y0) {
    EXPECT_TRUE(probe_rect(img, "below the submenu", {top.x0, top.x1, dropdown_y0, bottom.y0}, background_gray));
  }
}

// Opening the Edit menu from an armed submenu (the hover onto EDIT paints the Edit items top to bottom)
// leaves no submenu cell on screen: those that the Edit items do not cover, print_redo erases.
TEST_F(PaintTest, RedoErasesEverySubmenuCellTheEditItemsDoNotCover) {
  show(file_armed);
  // UNDO and REDO lie in the same two rows as the submenu's File and Project cells and so cover
  // them. A longer submenu would reach below REDO, and print_redo would then have to erase the
  // extra cells.
  for (const Item* i : menu_rows(Menu::edit)) painter(*i)(white);
  const Image img = shot();
  Shows s(img);
  EXPECT_TRUE(edit_items(s).rest_background()) << "print_redo leaves a cell of the submenu on screen";
}
