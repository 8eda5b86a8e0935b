// The fixed data of the menu: world coordinates and the pointer mapping, the palette, the two fonts,
// the cells with their labels, the strokes between them, the hit bands and the three flags that say
// which menu is open. Every file that draws or hit-tests uses these names; none restates the numbers.
#pragma once

#include <GL/glut.h>

#include <iterator>
#include <optional>

// clang-format off
/* geometry types, all in integer world units: x grows rightwards, y upwards */
struct Rect    { int x0, x1, y0, y1; };     // left .. right, bottom .. top
struct Segment { int x0, y0, x1, y1; };     // one GL_LINES stroke, drawn from (x0, y0) to (x1, y1)
struct Band    { long long lo, hi; };       // closed interval of a hit test
struct Rgb     { float r, g, b; };          // a fill triple, handed to glColor3f as it is

/* world */
inline constexpr int world_half  = 250;            // the visible square is -250 .. 250 both ways
inline constexpr int window_size = 2 * world_half; // pixels a side of a window; in the main one a unit is a pixel

/* windows                                   x      y: requested position, top-left, pixels */
inline constexpr int main_window_x = 100,     main_window_y = 100;
inline constexpr int open_window_x = -1000,   open_window_y = -200;   // negative: the window system places it

/* grid: every rectangle and line that bounds a column follows from these edges */
inline constexpr int file_x0 = -world_half;        // left edge of the File column
inline constexpr int split_x = -150;               // File column | Edit column
inline constexpr int edit_x1 = -50;                // right edge of the Edit column, where the bar filler starts
inline constexpr int cell_h  = 50;                 // height of the bar and of every item
inline constexpr int bar_y1  = world_half;         // top of the bar
inline constexpr int bar_y0  = bar_y1 - cell_h;    // bottom of the bar, top of the dropdowns
constexpr int row_y0(int row) { return bar_y0 - row * cell_h; }  // rows 1, 2, ... hang below the bar
constexpr int row_y1(int row) { return row_y0(row) + cell_h; }
constexpr Rect dropdown_row(int row) { return {file_x0, edit_x1, row_y0(row), row_y1(row)}; }  // row `row`, both columns wide
inline constexpr int file_rows   = 4;                  // NEW >, OPEN, SAVE, EXIT: the longest dropdown
inline constexpr int dropdown_y0 = row_y0(file_rows);  // bottom of the File column and of the column under EDIT

/* palette                                   r     g     b */
inline constexpr Rgb background_gray             = {0.3f, 0.3f, 0.3f};
inline constexpr Rgb pressed_gray                = {0.7f, 0.7f, 0.7f};
inline constexpr Rgb highlight_blue              = {0.3f, 0.3f, 0.7f};
inline constexpr Rgb white                       = {1.0f, 1.0f, 1.0f};
inline constexpr Rgb black                       = {0.0f, 0.0f, 0.0f};
inline constexpr float clear_alpha               = 0.0f;  // alpha of the window's clear colour

/* fonts */
inline void* const header_font = GLUT_BITMAP_TIMES_ROMAN_24;  // "FILE" and "EDIT" on the bar
inline void* const item_font   = GLUT_BITMAP_HELVETICA_18;    // every dropdown and submenu label
// clang-format on

// clang-format off
/* cells: a rectangle and its label, drawn from (x0 + left_inset, y0 + label_inset) */
inline constexpr int label_inset = 10;
struct Cell {
  Rect        rect;
  const char* text;
  void*       font;
  int         left_inset = label_inset;  // a label too wide for the usual inset may start nearer the left edge
  int label_x() const { return rect.x0 + left_inset; }
  int label_y() const { return rect.y0 + label_inset; }
};
// clang-format on

// clang-format off
inline constexpr Rect file_column_rect = {file_x0, split_x, dropdown_y0, bar_y0};  // the File dropdown column
inline constexpr Rect edit_column_rect = {split_x, edit_x1, dropdown_y0, bar_y0};  // under the Edit header
// all either menu paints below the bar
inline constexpr Rect dropdown_area    = {file_x0, edit_x1, dropdown_y0, bar_y0};
inline constexpr Rect bar_filler       = {edit_x1, world_half, bar_y0, bar_y1};    // always white
inline constexpr Rect bar_rect         = {file_x0, world_half, bar_y0, bar_y1};    // the whole bar: the headers and the filler
inline constexpr int  submenu_rows     = 2;                                        // FILE, PROJECT: rows 1 .. 2 under EDIT
// every submenu cell
inline constexpr Rect submenu_rect     = {split_x, edit_x1, row_y0(submenu_rows), row_y1(1)};
// what clearSubSave erases: down to SAVE's bottom
inline constexpr Rect save_clear_rect  = {split_x, edit_x1, row_y0(3), bar_y0};

/*                                 rect                                          label      font */
inline const Cell file_header  = {{file_x0, split_x, bar_y0, bar_y1},            "FILE",    header_font};
inline const Cell edit_header  = {{split_x, edit_x1, bar_y0, bar_y1},            "EDIT",    header_font};
inline const Cell new_item     = {{file_x0, split_x, row_y0(1), row_y1(1)},      "NEW >",   item_font};
inline const Cell open_item    = {{file_x0, split_x, row_y0(2), row_y1(2)},      "OPEN",    item_font};
inline const Cell save_item    = {{file_x0, split_x, row_y0(3), row_y1(3)},      "SAVE",    item_font};
inline const Cell exit_item    = {{file_x0, split_x, row_y0(4), row_y1(4)},      "EXIT",    item_font};
inline const Cell sub_file     = {{split_x, edit_x1, row_y0(1), row_y1(1)},      "FILE",    item_font};
inline const Cell sub_project  = {{split_x, edit_x1, row_y0(2), row_y1(2)},      "PROJECT", item_font};
inline const Cell undo_item    = {{split_x, edit_x1, row_y0(1), row_y1(1)},      "UNDO",    item_font};
inline const Cell redo_item    = {{split_x, edit_x1, row_y0(2), row_y1(2)},      "REDO",    item_font};
// clang-format on

/* the items of each dropdown, top to bottom; the tests press and hover over each one, so an item listed
   here that a pointer routine has no branch for fails with the item's and the routine's names */
inline const Cell* const file_menu_items[] = {&new_item, &open_item, &save_item, &exit_item};
static_assert(std::size(file_menu_items) == file_rows, "file_rows counts the File items");
inline const Cell* const edit_menu_items[] = {&undo_item, &redo_item};
inline const Cell* const submenu_items[] = {&sub_file, &sub_project};
static_assert(std::size(submenu_items) == submenu_rows, "submenu_rows counts the submenu items");

// clang-format off
/* strokes                                  x0       y0           x1       y1 */
inline constexpr Segment header_divider      = {split_x, bar_y1,      split_x, bar_y0};       // between the headers
// under File row `row`
constexpr Segment file_separator(int row) { return {file_x0, row_y0(row), split_x, row_y0(row)}; }
inline constexpr Segment new_open_line       = file_separator(1);
inline constexpr Segment open_save_line      = file_separator(2);
inline constexpr Segment save_exit_line      = file_separator(3);
inline constexpr Segment file_right_border   = {split_x, bar_y1,      split_x, dropdown_y0};  // up through the divider
// the same below the bar: print_edit erases it
inline constexpr Segment file_column_side    = {split_x, bar_y0,      split_x, dropdown_y0};
inline constexpr Segment edit_top_line       = {split_x, bar_y0,      edit_x1, bar_y0};       // under the Edit header
inline constexpr Segment edit_top_line_back  = {edit_x1, bar_y0,      split_x, bar_y0};       // the same, right to left
// Undo | Redo, and the submenu cells
inline constexpr Segment column_mid_line     = {split_x, row_y0(1),   edit_x1, row_y0(1)};
// under submenu row `row`
constexpr Segment submenu_separator(int row) { return {split_x, row_y0(row), edit_x1, row_y0(row)}; }
static_assert(submenu_separator(1).y0 == column_mid_line.y0, "the first submenu separator is the Undo | Redo line");
// top of the first cell to the bottom of the last
inline constexpr Segment submenu_left_line   = {split_x, row_y1(1),   split_x, row_y0(submenu_rows)};
// clang-format on

/* hit bands, closed at both ends; neighbours share their edge value */
constexpr Band x_band(const Rect& r) { return {r.x0, r.x1}; }
constexpr Band y_band(const Rect& r) { return {r.y0, r.y1}; }
constexpr bool in(Band b, long long v) { return b.lo <= v && v <= b.hi; }

// clang-format off
inline constexpr Band file_column = x_band(file_column_rect);
inline constexpr Band edit_column = x_band(edit_column_rect);
inline constexpr Band bar_row     = y_band(bar_rect);
inline constexpr Band row1        = y_band(dropdown_row(1));
inline constexpr Band row2        = y_band(dropdown_row(2));
inline constexpr Band row3        = y_band(dropdown_row(3));
inline constexpr Band row4        = y_band(dropdown_row(4));
// clang-format on

/* pointer mapping: window pixels (origin top-left, y down) to world units */
// clang-format off
struct WorldPoint { long long x, y; };
// clang-format on
// Scales through the window's current size so that the bands keep lining up with what is painted
// after a resize; at 500 x 500 this is wx = x - 250, wy = 250 - y. Nothing when the window has no area.
std::optional<WorldPoint> map_pointer(int x, int y, int width, int height);

/* state flags, 0 or 1; only the pointer handlers write them */
extern int menu_drop;  // the File menu is open
extern int edit_drop;  // the Edit menu is open
extern int drop_new;   // the New submenu is armed: the pointer rested on "NEW >"
