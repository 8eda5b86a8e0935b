// Click handling and hover tracking. Each routine tests its branches in a fixed order, one line of
// condition each, against the hit bands of the model; edge values belong to the first branch that
// takes them. What a branch leaves on screen from earlier calls is left there on purpose: a routine
// repaints only its own cells and keeps no record of what is shown. Every branch that repaints File
// items paints print_exit last of them, since its lines lie on the other items' edges.
#include "menu_input.h"

#include "main.h"
#include "menu_draw.h"
#include "menu_model.h"
#include "platform.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cstdio>
#include <cstdlib>

/* helpers */

// The toolkit's reshape sets the viewport to the window's size, and every cell is painted through it;
// mapping through the viewport keeps the bands on the painted cells, and unlike asking the toolkit for
// the window's size it costs no round trip to the X server on every event.
static std::optional<WorldPoint> pointer(int x, int y) {
  GLint viewport[4] = {0, 0, 0, 0};  // x, y, width, height
  glGetIntegerv(GL_VIEWPORT, viewport);
  return map_pointer(x, y, viewport[2], viewport[3]);
}

// The File menu opened whole; menu_drop is already 1, so the override turns the File header pressed gray.
// Not a loop over file_menu_items: each File item has a painter of its own, with strokes of its own.
static void paint_file_menu() {
  print_file(background_gray);
  print_new(white);
  print_open(white);
  print_save(white);
  print_exit(white);
  file_separators(black, {header_divider});
}

// The armed submenu with one cell highlighted: the lit cell first, then the others top to bottom.
static void paint_submenu(const Cell& lit) {
  fill(highlight_blue, lit.rect);
  for (const Cell* c : submenu_items)
    if (c != &lit) fill(white, c->rect);
  submenu_lines(black);
  submenu_labels();  // black is still current from the strokes
}

/* click handling */

// Not a loop over edit_menu_items: REDO is painted before UNDO, and each has a painter of its own.
static void open_edit_menu() {
  print_edit(pressed_gray);  // passed as pressed gray: edit_drop is set only afterwards
  print_redo(white);         // also erases a File menu that was open
  print_undo(white);
  menu_drop = 0;
  edit_drop = 1;
  lines(black, {column_mid_line, edit_top_line_back});
}

static void open_window() {
  // one more each press; nothing keeps its id, and it gets no myinit and no pointer routines
  glutInitWindowSize(window_size, window_size);
  glutInitWindowPosition(open_window_x, open_window_y);
  glutInitDisplayMode(GLUT_SINGLE | GLUT_RGB);
  glutCreateWindow("Open Menu");
  glutDisplayFunc(display);
  prepare_window();
}

static void close_menus() {
  menu_drop = 0;
  edit_drop = 0;  // drop_new keeps its value
  print_edit(white);
  print_file(white);
  fill(background_gray, dropdown_area);
}

void mouse_func(int /*button: every button acts alike*/, int state, int x, int y) {
  if (state != GLUT_DOWN) return;
  const auto p = pointer(x, y);
  if (!p) return;
  const long long wx = p->x, wy = p->y;

  if (in(file_column, wx) && in(bar_row, wy) && menu_drop == 0) {
    edit_drop = 0;
    menu_drop = 1;
    paint_file_menu();  // the Edit header is left as it was
    glFlush();
  } else if (in(edit_column, wx) && in(bar_row, wy) && edit_drop == 0) {
    open_edit_menu();  // the File header is left as it was
    glFlush();
  } else if (in(file_column, wx) && in(row1, wy) && menu_drop == 1) {  // NEW >: shows the submenu, arms nothing
    clearSubNew();
    print_subNew();
    glFlush();
  } else if (in(file_column, wx) && in(row2, wy) && menu_drop == 1) {  // OPEN
    std::printf("\nOpen \n");
    open_window();
  } else if (in(file_column, wx) && in(row3, wy) && menu_drop == 1) {  // SAVE
    clearSubSave();
    std::printf("\nSave \n");
    glFlush();
  } else if (in(file_column, wx) && in(row4, wy) && menu_drop == 1) {  // EXIT
    clearSubSave();
    std::printf("\nExit \n");
    std::exit(0);
  } else if (in(edit_column, wx) && in(row1, wy) && menu_drop == 1 && drop_new == 1) {
    std::printf("\nNew -> File\n");
  } else if (in(edit_column, wx) && in(row2, wy) && menu_drop == 1 && drop_new == 1) {
    std::printf("\nNew -> Project\n");
  } else if (in(edit_column, wx) && in(row1, wy) && edit_drop == 1) {  // UNDO
    print_undo(highlight_blue);
    print_redo(white);
    std::printf("\nUNDO\n");
    glFlush();
  } else if (in(edit_column, wx) && in(row2, wy) && edit_drop == 1) {  // REDO
    print_redo(highlight_blue);
    print_undo(white);
    std::printf("\nREDO\n");
    glFlush();
  } else {  // anywhere else, the open menu's own header included: close everything
    close_menus();
    glFlush();
  }
}

/* hover tracking */

static void hover_file_header() {
  print_file(highlight_blue);
  print_edit(white);
  if (menu_drop != 0) {
    clearSubNew();
    print_new(white);
    print_exit(white);  // OPEN and SAVE keep whatever they show
  }
  if (edit_drop != 0) {  // switch from the Edit menu; EDIT keeps its pressed gray, REDO stays on screen
    menu_drop = 1;
    edit_drop = 0;
    paint_file_menu();
  }
}

static void hover_edit_header() {
  print_file(white);
  print_edit(highlight_blue);
  if (menu_drop != 0) {  // switch from the File menu; FILE keeps pressed gray, EDIT stays blue
    print_undo(white);
    print_redo(white);  // erases the File dropdown
    menu_drop = 0;
    edit_drop = 1;
  }
}

// The File items in an order of their own (SAVE, OPEN, NEW >, EXIT), each by its own painter: no loop.
static void hover_nothing() {
  drop_new = 0;
  if (menu_drop != 0) {
    clearSubNew();
    print_save(white);
    print_open(white);
    print_new(white);
    print_exit(white);
  } else if (edit_drop != 0) {
    clearSubNew();
    print_undo(white);
    print_redo(white);
  }
  print_file(white);
  print_edit(white);
}

void hover(int x, int y) {
  const auto p = pointer(x, y);
  if (!p) return;
  const long long wx = p->x, wy = p->y;

  if (in(file_column, wx) && in(bar_row, wy)) {
    hover_file_header();
  } else if (in(edit_column, wx) && in(bar_row, wy)) {
    hover_edit_header();
  } else if (in(edit_column, wx) && in(row1, wy) && edit_drop == 1) {  // UNDO
    print_undo(highlight_blue);
    print_redo(white);
  } else if (in(edit_column, wx) && in(row2, wy) && edit_drop == 1) {  // REDO
    print_redo(highlight_blue);
    print_undo(white);
  } else if (in(file_column, wx) && in(row1, wy) && menu_drop == 1) {  // NEW >: arms the submenu
    drop_new = 1;
    clearSubNew();
    print_new(highlight_blue);
    print_open(white);
    print_save(white);
    print_exit(white);
    print_subNew();
  } else if (in(edit_column, wx) && in(row1, wy) && menu_drop == 1 && drop_new == 1) {
    paint_submenu(sub_file);
  } else if (in(edit_column, wx) && in(row2, wy) && menu_drop == 1 && drop_new == 1) {
    paint_submenu(sub_project);
  } else if (in(file_column, wx) && in(row2, wy) && menu_drop == 1) {  // OPEN
    drop_new = 0;
    clearSubSave();
    print_open(highlight_blue);
    print_new(white);
    print_save(white);
    print_exit(white);
  } else if (in(file_column, wx) && in(row3, wy) && menu_drop == 1) {  // SAVE
    clearSubSave();
    print_save(highlight_blue);
    print_open(white);
    print_new(white);
    print_exit(white);
    drop_new = 0;
  } else if (in(file_column, wx) && in(row4, wy) && menu_drop == 1) {  // EXIT: drop_new stays as it is
    clearSubSave();
    print_save(white);
    print_open(white);
    print_new(white);
    print_exit(highlight_blue);
  } else {
    hover_nothing();
  }
  glFlush();
}
