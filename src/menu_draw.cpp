// Cell painters of the bar, the two dropdowns and the submenu. Each paints in a fixed order (fill,
// label, strokes) so that later steps land on top of earlier ones exactly as the handlers expect.
#include "menu_draw.h"

#include <GL/gl.h>

/* drawing steps */

void fill(Rgb c, const Rect& r) {
  glColor3f(c.r, c.g, c.b);
  glBegin(GL_POLYGON);
  glVertex2i(r.x0, r.y0);
  glVertex2i(r.x1, r.y0);
  glVertex2i(r.x1, r.y1);
  glVertex2i(r.x0, r.y1);
  glEnd();
}

void label(const Cell& cell) {
  glRasterPos2i(cell.label_x(), cell.label_y());
  for (const char* p = cell.text; *p != '\0'; ++p) glutBitmapCharacter(cell.font, *p);
}

void label(Rgb c, const Cell& cell) {
  glColor3f(c.r, c.g, c.b);  // a bitmap takes the colour current at glRasterPos
  label(cell);
}

static void vertices(const Segment& s) {
  glVertex2i(s.x0, s.y0);
  glVertex2i(s.x1, s.y1);
}

void lines(Rgb c, std::initializer_list<Segment> segments) {
  glColor3f(c.r, c.g, c.b);
  glBegin(GL_LINES);
  for (const Segment& s : segments) vertices(s);
  glEnd();
}

void file_separators(Rgb c, std::initializer_list<Segment> more) {
  glColor3f(c.r, c.g, c.b);
  glBegin(GL_LINES);
  for (int row = 1; row < file_rows; ++row) vertices(file_separator(row));
  for (const Segment& s : more) vertices(s);
  glEnd();
}

void submenu_lines(Rgb c) {
  glColor3f(c.r, c.g, c.b);
  glBegin(GL_LINES);
  for (int row = 1; row < submenu_rows; ++row) vertices(submenu_separator(row));
  vertices(submenu_left_line);
  glEnd();
}

void submenu_labels() {
  for (const Cell* c : submenu_items) label(*c);
}

/* pressed override: an open menu's header shows pressed gray whatever its caller asked for */
static Rgb header_fill(int menu_open, Rgb asked) { return menu_open != 0 ? pressed_gray : asked; }

/* menu bar */

void print_file(float r, float g, float b) {
  fill(header_fill(menu_drop, {r, g, b}), file_header.rect);
  label(black, file_header);
  lines(black, {header_divider});
}

void print_edit(float r, float g, float b) {
  fill(header_fill(edit_drop, {r, g, b}), edit_header.rect);
  fill(white, bar_filler);
  label(black, edit_header);
  // one batch: the divider in black, then the File column's right border erased to background
  glColor3f(black.r, black.g, black.b);
  glBegin(GL_LINES);
  vertices(header_divider);
  glColor3f(background_gray.r, background_gray.g, background_gray.b);
  vertices(file_column_side);
  glEnd();
  glFlush();
}

/* File dropdown */

void print_new(float r, float g, float b) {
  fill({r, g, b}, new_item.rect);
  label(black, new_item);
  lines(black, {edit_top_line});
}

void print_open(float r, float g, float b) {
  fill({r, g, b}, open_item.rect);
  label(black, open_item);
}

void print_save(float r, float g, float b) {
  fill({r, g, b}, save_item.rect);
  label(black, save_item);
}

void print_exit(float r, float g, float b) {
  fill({r, g, b}, exit_item.rect);
  fill(background_gray, sub_file.rect);
  label(black, exit_item);
  file_separators(black, {file_right_border, header_divider});
}

/* clearing */

void clearSubNew() {
  print_file(white);
  fill(background_gray, edit_column_rect);
  lines(background_gray, {header_divider});  // leaves the headers without a divider until the next repaint
  glFlush();
}

void clearSubSave() {
  print_file(white);
  fill(background_gray, save_clear_rect);
  glFlush();
}

/* Edit dropdown and New submenu */

void print_undo(float r, float g, float b) {
  fill({r, g, b}, undo_item.rect);
  label(black, undo_item);
  glFlush();
}

void print_redo(float r, float g, float b) {
  fill({r, g, b}, redo_item.rect);
  fill(background_gray, file_column_rect);  // this is how opening the Edit menu removes the File menu
  label(black, redo_item);
  lines(black, {column_mid_line, edit_top_line_back});
  glFlush();
}

void print_subNew() {
  fill(white, submenu_rect);
  submenu_lines(black);
  submenu_labels();  // black is still current from the strokes
  glFlush();
}
