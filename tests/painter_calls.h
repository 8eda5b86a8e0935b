// What each branch of the two pointer routines, and the repaint, must call: the painters in the order
// the menu's design gives them, branch by branch, each expanded into the drawing it makes (the colour
// current at each step, every filled cell, every stroke, every label with its glyphs, every flush).
// Written from how the menu is meant to paint, with the cells and strokes of the model's table; the
// trace test holds the calls recorded from the real program to it, event by event.
#pragma once

#include "items.h"
#include "menu_model.h"

#include <GL/freeglut.h>

#include <string>
#include <vector>

namespace calls {

using namespace oracle;  // the item table and its flags

/* one drawing step as a trace shows it, with the colour current when it was drawn */
enum class Kind {
  fill,           // one GL_POLYGON of a rectangle's four corners, in either winding
  line,           // one GL_LINES stroke, from its first end to its second
  label,          // a raster position and one bitmap per character
  flush,          // glFlush
  clear,          // glClear of the colour buffer
  matrix_mode,    // glMatrixMode(GL_MODELVIEW)
  load_identity,  // glLoadIdentity
  clear_colour,   // glClearColor, the background gray with alpha 0
  unknown,        // anything else: no painter calls it
};

// A glyph as glutBitmapCharacter hands it to glBitmap: the font's height and the character's advance.
struct Glyph {
  int height, advance;
  bool operator==(const Glyph& o) const { return height == o.height && advance == o.advance; }
};

struct Op {
  Kind kind = Kind::unknown;
  Rgb colour{1, 1, 1};        // fill, line and label: the colour current; clear_colour: its value
  Rect rect{};                // fill
  Segment seg{};              // line
  int x = 0, y = 0;           // label: its raster position
  std::vector<Glyph> glyphs;  // label
  std::string text;           // label: its text, where known; unknown: the call as traced
  long call = -1;             // a traced step: the number of its (first) call in the trace
};

struct Painter {
  std::string name;
  std::vector<Op> ops;
};

/* the steps */

inline Op fill(Rgb c, const Rect& r) {
  Op o;
  o.kind = Kind::fill, o.colour = c, o.rect = r;
  return o;
}
inline Op line(Rgb c, const Segment& s) {
  Op o;
  o.kind = Kind::line, o.colour = c, o.seg = s;
  return o;
}
// A label in its font: one glyph a character, as the toolkit measures them.
inline Op label(Rgb c, const Cell& cell) {
  Op o;
  o.kind = Kind::label, o.colour = c, o.x = cell.label_x(), o.y = cell.label_y(), o.text = cell.text;
  for (const char* p = cell.text; *p != '\0'; ++p)
    o.glyphs.push_back({glutBitmapHeight(cell.font), glutBitmapWidth(cell.font, static_cast<unsigned char>(*p))});
  return o;
}
inline Op plain(Kind k) {
  Op o;
  o.kind = k;
  return o;
}

/* the painters, as the drawing routines paint, each given the flags it reads: the header painters
   apply the pressed override, so an open menu's header comes out pressed gray whatever its fill */
class Expect {
 public:
  explicit Expect(Flags& flags) : f(flags) {}
  Flags& f;                       // as the branch leaves them, step by step
  std::vector<Painter> painters;  // in the order called
  std::string path;               // which of the branch's steps that depend on the flags ran

  void print_file(Rgb c, const char* as = "print_file") {
    add(std::string(as) + "(" + name(c) + ")", {fill(f.menu != 0 ? pressed_gray : c, file_header.rect),
                                                label(black, file_header), line(black, header_divider)});
  }
  void print_edit(Rgb c) {
    add("print_edit(" + name(c) + ")",
        {fill(f.edit != 0 ? pressed_gray : c, edit_header.rect), fill(white, bar_filler), label(black, edit_header),
         line(black, header_divider), line(background_gray, file_column_side), plain(Kind::flush)});
  }
  void print_new(Rgb c) {
    add("print_new(" + name(c) + ")", {fill(c, new_item.rect), label(black, new_item), line(black, edit_top_line)});
  }
  void print_open(Rgb c) { add("print_open(" + name(c) + ")", {fill(c, open_item.rect), label(black, open_item)}); }
  void print_save(Rgb c) { add("print_save(" + name(c) + ")", {fill(c, save_item.rect), label(black, save_item)}); }
  void print_exit(Rgb c) {
    add("print_exit(" + name(c) + ")",
        {fill(c, exit_item.rect), fill(background_gray, sub_file.rect), label(black, exit_item),
         line(black, new_open_line), line(black, open_save_line), line(black, save_exit_line),
         line(black, file_right_border), line(black, header_divider)});
  }
  void clearSubNew() {
    print_file(white, "clearSubNew: print_file");
    add("clearSubNew",
        {fill(background_gray, edit_column_rect), line(background_gray, header_divider), plain(Kind::flush)});
  }
  void clearSubSave() {
    print_file(white, "clearSubSave: print_file");
    add("clearSubSave", {fill(background_gray, save_clear_rect), plain(Kind::flush)});
  }
  void print_undo(Rgb c) {
    add("print_undo(" + name(c) + ")", {fill(c, undo_item.rect), label(black, undo_item), plain(Kind::flush)});
  }
  void print_redo(Rgb c) {
    add("print_redo(" + name(c) + ")",
        {fill(c, redo_item.rect), fill(background_gray, file_column_rect), label(black, redo_item),
         line(black, column_mid_line), line(black, edit_top_line_back), plain(Kind::flush)});
  }
  void print_subNew() {
    add("print_subNew", {fill(white, submenu_rect), line(black, column_mid_line), line(black, submenu_left_line),
                         label(black, sub_file), label(black, sub_project), plain(Kind::flush)});
  }
  // what the routines draw themselves
  void file_lines() {  // the separators of the File items and the header divider
    add("the File menu's lines", {line(black, new_open_line), line(black, open_save_line), line(black, save_exit_line),
                                  line(black, header_divider)});
  }
  void edit_lines() {  // Undo | Redo and the top of the Edit dropdown
    add("the Edit menu's lines", {line(black, column_mid_line), line(black, edit_top_line_back)});
  }
  void dropdown_area_erased() { add("the dropdown area erased", {fill(background_gray, dropdown_area)}); }
  // the armed submenu with one cell lit: the labels take the black of the strokes before them
  void submenu(const Cell& lit, const Cell& other) {
    add(std::string("the submenu, ") + (&lit == &sub_file ? "FILE" : "PROJECT") + " lit",
        {fill(highlight_blue, lit.rect), fill(white, other.rect), line(black, column_mid_line),
         line(black, submenu_left_line), label(black, sub_file), label(black, sub_project)});
  }
  void flush() { add("glFlush", {plain(Kind::flush)}); }
  void display_start() {
    Op clear_colour = plain(Kind::clear_colour);
    clear_colour.colour = background_gray;
    add("display: clear, the modelview matrix reset, the clear colour set",
        {plain(Kind::clear), plain(Kind::matrix_mode), plain(Kind::load_identity), clear_colour});
  }
  void when(const char* what) { path += path.empty() ? what : std::string(", ") + what; }

  static std::string name(Rgb c) {
    auto is = [&](Rgb p) { return c.r == p.r && c.g == p.g && c.b == p.b; };
    if (is(white)) return "white";
    if (is(black)) return "black";
    if (is(background_gray)) return "background gray";
    if (is(pressed_gray)) return "pressed gray";
    if (is(highlight_blue)) return "highlight blue";
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
  }

 private:
  void add(std::string n, std::vector<Op> ops) { painters.push_back({std::move(n), std::move(ops)}); }
};

/* the branches, in each routine's order: the first whose bands and flags hold runs */

struct Branch {
  const char* name;
  bool (*takes)(long long wx, long long wy, const Flags& f);
  void (*paint)(Expect& e);
};

// mouse_func, for a press (a release calls nothing)
inline const std::vector<Branch>& press_table() {
  static const std::vector<Branch> table = {
      {"open the File menu",
       [](long long x, long long y, const Flags& f) { return in(file_column, x) && in(bar_row, y) && f.menu == 0; },
       [](Expect& e) {
         e.f.edit = 0, e.f.menu = 1;
         e.print_file(background_gray);  // pressed gray by the override
         e.print_new(white), e.print_open(white), e.print_save(white), e.print_exit(white);
         e.file_lines();
         e.flush();
       }},
      {"open the Edit menu",
       [](long long x, long long y, const Flags& f) { return in(edit_column, x) && in(bar_row, y) && f.edit == 0; },
       [](Expect& e) {
         e.print_edit(pressed_gray), e.print_redo(white), e.print_undo(white);
         e.f.menu = 0, e.f.edit = 1;
         e.edit_lines();
         e.flush();
       }},
      {"show the New submenu",
       [](long long x, long long y, const Flags& f) { return in(file_column, x) && in(row1, y) && f.menu == 1; },
       [](Expect& e) {
         e.clearSubNew(), e.print_subNew();
         e.flush();
       }},
      {"OPEN",  // a window made, nothing drawn in this one
       [](long long x, long long y, const Flags& f) { return in(file_column, x) && in(row2, y) && f.menu == 1; },
       [](Expect&) {}},
      {"SAVE",
       [](long long x, long long y, const Flags& f) { return in(file_column, x) && in(row3, y) && f.menu == 1; },
       [](Expect& e) {
         e.clearSubSave();
         e.flush();
       }},
      {"EXIT",  // then the process ends
       [](long long x, long long y, const Flags& f) { return in(file_column, x) && in(row4, y) && f.menu == 1; },
       [](Expect& e) { e.clearSubSave(); }},
      {"New, then File",
       [](long long x, long long y, const Flags& f) {
         return in(edit_column, x) && in(row1, y) && f.menu == 1 && f.sub == 1;
       },
       [](Expect&) {}},
      {"New, then Project",
       [](long long x, long long y, const Flags& f) {
         return in(edit_column, x) && in(row2, y) && f.menu == 1 && f.sub == 1;
       },
       [](Expect&) {}},
      {"UNDO",
       [](long long x, long long y, const Flags& f) { return in(edit_column, x) && in(row1, y) && f.edit == 1; },
       [](Expect& e) {
         e.print_undo(highlight_blue), e.print_redo(white);
         e.flush();
       }},
      {"REDO",
       [](long long x, long long y, const Flags& f) { return in(edit_column, x) && in(row2, y) && f.edit == 1; },
       [](Expect& e) {
         e.print_redo(highlight_blue), e.print_undo(white);
         e.flush();
       }},
      {"close the menus", [](long long, long long, const Flags&) { return true; },
       [](Expect& e) {
         e.f.menu = 0, e.f.edit = 0;
         e.print_edit(white), e.print_file(white);
         e.dropdown_area_erased();
         e.flush();
       }},
  };
  return table;
}

// hover, for every motion with no button held; every branch ends in a flush
inline const std::vector<Branch>& hover_table() {
  static const std::vector<Branch> table = {
      {"the File header", [](long long x, long long y, const Flags&) { return in(file_column, x) && in(bar_row, y); },
       [](Expect& e) {
         e.print_file(highlight_blue), e.print_edit(white);
         if (e.f.menu != 0) {
           e.when("the File menu open");
           e.clearSubNew(), e.print_new(white), e.print_exit(white);
         }
         if (e.f.edit != 0) {
           e.when("the Edit menu open: switch");
           e.f.menu = 1, e.f.edit = 0;
           e.print_file(background_gray);
           e.print_new(white), e.print_open(white), e.print_save(white), e.print_exit(white);
           e.file_lines();
         }
       }},
      {"the Edit header", [](long long x, long long y, const Flags&) { return in(edit_column, x) && in(bar_row, y); },
       [](Expect& e) {
         e.print_file(white), e.print_edit(highlight_blue);
         if (e.f.menu != 0) {
           e.when("the File menu open: switch");
           e.print_undo(white), e.print_redo(white);
           e.f.menu = 0, e.f.edit = 1;
         }
       }},
      {"UNDO",
       [](long long x, long long y, const Flags& f) { return in(edit_column, x) && in(row1, y) && f.edit == 1; },
       [](Expect& e) { e.print_undo(highlight_blue), e.print_redo(white); }},
      {"REDO",
       [](long long x, long long y, const Flags& f) { return in(edit_column, x) && in(row2, y) && f.edit == 1; },
       [](Expect& e) { e.print_redo(highlight_blue), e.print_undo(white); }},
      {"NEW >",
       [](long long x, long long y, const Flags& f) { return in(file_column, x) && in(row1, y) && f.menu == 1; },
       [](Expect& e) {
         e.f.sub = 1;
         e.clearSubNew();
         e.print_new(highlight_blue), e.print_open(white), e.print_save(white), e.print_exit(white);
         e.print_subNew();
       }},
      {"the submenu File cell",
       [](long long x, long long y, const Flags& f) {
         return in(edit_column, x) && in(row1, y) && f.menu == 1 && f.sub == 1;
       },
       [](Expect& e) { e.submenu(sub_file, sub_project); }},
      {"the submenu Project cell",
       [](long long x, long long y, const Flags& f) {
         return in(edit_column, x) && in(row2, y) && f.menu == 1 && f.sub == 1;
       },
       [](Expect& e) { e.submenu(sub_project, sub_file); }},
      {"OPEN",
       [](long long x, long long y, const Flags& f) { return in(file_column, x) && in(row2, y) && f.menu == 1; },
       [](Expect& e) {
         e.f.sub = 0;
         e.clearSubSave();
         e.print_open(highlight_blue), e.print_new(white), e.print_save(white), e.print_exit(white);
       }},
      {"SAVE",
       [](long long x, long long y, const Flags& f) { return in(file_column, x) && in(row3, y) && f.menu == 1; },
       [](Expect& e) {
         e.clearSubSave();
         e.print_save(highlight_blue), e.print_open(white), e.print_new(white), e.print_exit(white);
         e.f.sub = 0;
       }},
      {"EXIT",
       [](long long x, long long y, const Flags& f) { return in(file_column, x) && in(row4, y) && f.menu == 1; },
       [](Expect& e) {
         e.clearSubSave();
         e.print_save(white), e.print_open(white), e.print_new(white), e.print_exit(highlight_blue);
       }},
      {"nothing", [](long long, long long, const Flags&) { return true; },
       [](Expect& e) {
         e.f.sub = 0;
         if (e.f.menu != 0) {
           e.when("the File menu open");
           e.clearSubNew();
           e.print_save(white), e.print_open(white), e.print_new(white), e.print_exit(white);
         } else if (e.f.edit != 0) {
           e.when("the Edit menu open");
           e.clearSubNew();
           e.print_undo(white), e.print_redo(white);
         }
         e.print_file(white), e.print_edit(white);
       }},
  };
  return table;
}

// display: the bar alone, with the header painters' override
inline void display(Expect& e) {
  e.display_start();
  e.print_file(white), e.print_edit(white);
  e.flush();
}

}  // namespace calls
