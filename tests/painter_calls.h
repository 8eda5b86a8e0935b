// What each branch of the two pointer routines, and the repaint, must call: the painters in the order
// the menu's design gives them, branch by branch, each expanded into the drawing it makes (the colour
// current at each step, every filled cell, every stroke, every label with its glyphs, every flush).
// Written from how the menu is meant to paint, with the cells and strokes of the model's table; the
// trace test holds the calls recorded from the real program to it, event by event.
#pragma once

#include "items.h"
#include "menu_draw.h"
#include "menu_model.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cctype>
#include <iterator>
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
using Ops = std::vector<Op>;

/* the steps */

inline Op fill_op(Rgb c, const Rect& r) {
  Op o;
  o.kind = Kind::fill, o.colour = c, o.rect = r;
  return o;
}
inline Op line_op(Rgb c, const Segment& s) {
  Op o;
  o.kind = Kind::line, o.colour = c, o.seg = s;
  return o;
}
// A label in its font: one glyph a character, as the toolkit measures them.
inline Op label_op(Rgb c, const Cell& cell) {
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
    add(std::string(as) + "(" + name(c) + ")", {fill_op(f.menu != 0 ? pressed_gray : c, file_header.rect),
                                                label_op(black, file_header), line_op(black, header_divider)});
  }
  void print_edit(Rgb c) {
    add("print_edit(" + name(c) + ")",
        {fill_op(f.edit != 0 ? pressed_gray : c, edit_header.rect), fill_op(white, bar_filler),
         label_op(black, edit_header), line_op(black, header_divider), line_op(background_gray, file_column_side),
         plain(Kind::flush)});
  }
  void clearSubNew() {
    print_file(white, "clearSubNew: print_file");
    add("clearSubNew",
        {fill_op(background_gray, edit_column_rect), line_op(background_gray, header_divider), plain(Kind::flush)});
  }
  void clearSubSave() {
    print_file(white, "clearSubSave: print_file");
    add("clearSubSave", {fill_op(background_gray, save_clear_rect), plain(Kind::flush)});
  }
  // The painter of a File or Edit item, from its row in item_painters below; a cell without a row
  // there is named as such, so that a half-done item is named wherever it is painted.
  void paint(const Cell& cell, Rgb c);
  void print_subNew() {  // every submenu cell white, its lines, its labels top to bottom
    Ops ops = {fill_op(white, submenu_rect)};
    submenu_lines_and_labels(ops);
    ops.push_back(plain(Kind::flush));
    add("print_subNew", std::move(ops));
  }
  // what the routines draw themselves
  void file_lines() {  // the separators of the File items and the header divider
    add("the File menu's lines", {line_op(black, new_open_line), line_op(black, open_save_line),
                                  line_op(black, save_exit_line), line_op(black, header_divider)});
  }
  void edit_lines() {  // Undo | Redo and the top of the Edit dropdown
    add("the Edit menu's lines", {line_op(black, column_mid_line), line_op(black, edit_top_line_back)});
  }
  void dropdown_area_erased() { add("the dropdown area erased", {fill_op(background_gray, dropdown_area)}); }
  // the armed submenu with one cell lit, the others white top to bottom: the labels take the black of
  // the strokes before them
  void submenu(const Cell& lit) {
    Ops ops = {fill_op(highlight_blue, lit.rect)};
    for (const Cell* c : submenu_items)
      if (c != &lit) ops.push_back(fill_op(white, c->rect));
    submenu_lines_and_labels(ops);
    add(std::string("the submenu, ") + lit.text + " lit", std::move(ops));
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
  // the separators between the submenu cells top to bottom, its left edge, then every label
  static void submenu_lines_and_labels(Ops& ops) {
    for (int row = 1; row < submenu_rows; ++row) ops.push_back(line_op(black, submenu_separator(row)));
    ops.push_back(line_op(black, submenu_left_line));
    for (const Cell* c : submenu_items) ops.push_back(label_op(black, *c));
  }
};

/* the painters of the File and Edit items, one row each */

// Each File or Edit item's painter: the program's own (menu_draw.h), which the in-process tests call
// to paint a menu item by item, and what it draws in its fill colour, written from how the menu is
// meant to paint. A submenu cell has none: print_subNew and the submenu's repaints paint every cell of
// submenu_items. A new File or Edit item is a row here, and its painter in the branches below.
struct ItemPainter {
  const Cell* cell;
  const char* name;           // the program's name for it
  void (*program)(Rgb fill);  // menu_draw.h
  Ops (*draws)(Rgb fill);
};
// clang-format off
inline const ItemPainter item_painters[] = {
    {&new_item, "print_new", print_new, [](Rgb c) -> Ops {
       return {fill_op(c, new_item.rect), label_op(black, new_item), line_op(black, edit_top_line)}; }},
    {&open_item, "print_open", print_open, [](Rgb c) -> Ops {
       return {fill_op(c, open_item.rect), label_op(black, open_item)}; }},
    {&save_item, "print_save", print_save, [](Rgb c) -> Ops {
       return {fill_op(c, save_item.rect), label_op(black, save_item)}; }},
    // also erases the submenu's first cell, and draws the separators and the border over the others
    {&exit_item, "print_exit", print_exit, [](Rgb c) -> Ops {
       return {fill_op(c, exit_item.rect), fill_op(background_gray, sub_file.rect), label_op(black, exit_item),
               line_op(black, new_open_line), line_op(black, open_save_line), line_op(black, save_exit_line),
               line_op(black, file_right_border), line_op(black, header_divider)}; }},
    {&undo_item, "print_undo", print_undo, [](Rgb c) -> Ops {
       return {fill_op(c, undo_item.rect), label_op(black, undo_item), plain(Kind::flush)}; }},
    // also erases the File column
    {&redo_item, "print_redo", print_redo, [](Rgb c) -> Ops {
       return {fill_op(c, redo_item.rect), fill_op(background_gray, file_column_rect), label_op(black, redo_item),
               line_op(black, column_mid_line), line_op(black, edit_top_line_back), plain(Kind::flush)}; }},
};
// clang-format on

// The item's painter, or nothing for a cell that has none.
inline const ItemPainter* item_painter(const Cell& cell) {
  for (const ItemPainter& p : item_painters)
    if (p.cell == &cell) return &p;
  return nullptr;
}

inline void Expect::paint(const Cell& cell, Rgb c) {
  if (const ItemPainter* p = item_painter(cell))
    add(std::string(p->name) + "(" + name(c) + ")", p->draws(c));
  else
    add(std::string(cell.text) + "'s painter, which has no row in item_painters (tests/painter_calls.h)",
        {plain(Kind::unknown)});  // matches no call
}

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
         e.paint(new_item, white), e.paint(open_item, white), e.paint(save_item, white), e.paint(exit_item, white);
         e.file_lines();
         e.flush();
       }},
      {"open the Edit menu",
       [](long long x, long long y, const Flags& f) { return in(edit_column, x) && in(bar_row, y) && f.edit == 0; },
       [](Expect& e) {
         e.print_edit(pressed_gray), e.paint(redo_item, white), e.paint(undo_item, white);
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
         e.paint(undo_item, highlight_blue), e.paint(redo_item, white);
         e.flush();
       }},
      {"REDO",
       [](long long x, long long y, const Flags& f) { return in(edit_column, x) && in(row2, y) && f.edit == 1; },
       [](Expect& e) {
         e.paint(redo_item, highlight_blue), e.paint(undo_item, white);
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
           e.clearSubNew(), e.paint(new_item, white), e.paint(exit_item, white);
         }
         if (e.f.edit != 0) {
           e.when("the Edit menu open: switch");
           e.f.menu = 1, e.f.edit = 0;
           e.print_file(background_gray);
           e.paint(new_item, white), e.paint(open_item, white), e.paint(save_item, white), e.paint(exit_item, white);
           e.file_lines();
         }
       }},
      {"the Edit header", [](long long x, long long y, const Flags&) { return in(edit_column, x) && in(bar_row, y); },
       [](Expect& e) {
         e.print_file(white), e.print_edit(highlight_blue);
         if (e.f.menu != 0) {
           e.when("the File menu open: switch");
           e.paint(undo_item, white), e.paint(redo_item, white);
           e.f.menu = 0, e.f.edit = 1;
         }
       }},
      {"UNDO",
       [](long long x, long long y, const Flags& f) { return in(edit_column, x) && in(row1, y) && f.edit == 1; },
       [](Expect& e) { e.paint(undo_item, highlight_blue), e.paint(redo_item, white); }},
      {"REDO",
       [](long long x, long long y, const Flags& f) { return in(edit_column, x) && in(row2, y) && f.edit == 1; },
       [](Expect& e) { e.paint(redo_item, highlight_blue), e.paint(undo_item, white); }},
      {"NEW >",
       [](long long x, long long y, const Flags& f) { return in(file_column, x) && in(row1, y) && f.menu == 1; },
       [](Expect& e) {
         e.f.sub = 1;
         e.clearSubNew();
         e.paint(new_item, highlight_blue), e.paint(open_item, white), e.paint(save_item, white),
             e.paint(exit_item, white);
         e.print_subNew();
       }},
      {"the submenu File cell",
       [](long long x, long long y, const Flags& f) {
         return in(edit_column, x) && in(row1, y) && f.menu == 1 && f.sub == 1;
       },
       [](Expect& e) { e.submenu(sub_file); }},
      {"the submenu Project cell",
       [](long long x, long long y, const Flags& f) {
         return in(edit_column, x) && in(row2, y) && f.menu == 1 && f.sub == 1;
       },
       [](Expect& e) { e.submenu(sub_project); }},
      {"OPEN",
       [](long long x, long long y, const Flags& f) { return in(file_column, x) && in(row2, y) && f.menu == 1; },
       [](Expect& e) {
         e.f.sub = 0;
         e.clearSubSave();
         e.paint(open_item, highlight_blue), e.paint(new_item, white), e.paint(save_item, white),
             e.paint(exit_item, white);
       }},
      {"SAVE",
       [](long long x, long long y, const Flags& f) { return in(file_column, x) && in(row3, y) && f.menu == 1; },
       [](Expect& e) {
         e.clearSubSave();
         e.paint(save_item, highlight_blue), e.paint(open_item, white), e.paint(new_item, white),
             e.paint(exit_item, white);
         e.f.sub = 0;
       }},
      {"EXIT",
       [](long long x, long long y, const Flags& f) { return in(file_column, x) && in(row4, y) && f.menu == 1; },
       [](Expect& e) {
         e.clearSubSave();
         e.paint(save_item, white), e.paint(open_item, white), e.paint(new_item, white),
             e.paint(exit_item, highlight_blue);
       }},
      {"nothing", [](long long, long long, const Flags&) { return true; },
       [](Expect& e) {
         e.f.sub = 0;
         if (e.f.menu != 0) {
           e.when("the File menu open");
           e.clearSubNew();
           e.paint(save_item, white), e.paint(open_item, white), e.paint(new_item, white), e.paint(exit_item, white);
         } else if (e.f.edit != 0) {
           e.when("the Edit menu open");
           e.clearSubNew();
           e.paint(undo_item, white), e.paint(redo_item, white);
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

// The branch of mouse_func (a press) or of hover that takes the pointer at world (wx, wy) with the
// flags `f`: the first of its table whose bands and flags hold; the last takes whatever none does.
inline const Branch& branch_taking(bool press, long long wx, long long wy, const Flags& f) {
  const std::vector<Branch>& table = press ? press_table() : hover_table();
  for (const Branch& b : table)
    if (b.takes(wx, wy, f)) return b;
  return table.back();
}

/* what a new item still lacks here, one line each, named by its label: the call test and the in-process
   tests say it before any call or cell that differs */

// A File or Edit item of the model's lists without a row in item_painters.
inline std::string painters_missing() {
  std::string out;
  auto look = [&](const Cell* const* begin, const Cell* const* end) {
    for (const Cell* const* c = begin; c != end; ++c)
      if (item_painter(**c) == nullptr)
        out += std::string("\n  \"") + (*c)->text +
               "\" has no painter in tests/painter_calls.h, so the call test and "
               "the tests that paint the menus item by item leave it out: add its row to item_painters";
  };
  look(std::begin(file_menu_items), std::end(file_menu_items));
  look(std::begin(edit_menu_items), std::end(edit_menu_items));
  return out;
}

// Whether the branch's name holds every word of the item's label, in any case ("show the New submenu"
// for "NEW >", "New, then Project" for "PROJECT"): a branch is named by the item it takes.
inline bool names(const char* branch, const char* label) {
  auto words = [](const char* text) {
    std::vector<std::string> out(1);
    for (const char* p = text; *p != '\0'; ++p)
      if (std::isalnum(static_cast<unsigned char>(*p)))
        out.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
      else if (!out.back().empty())
        out.emplace_back();
    if (out.back().empty()) out.pop_back();
    return out;
  };
  const std::vector<std::string> in = words(branch);
  for (const std::string& w : words(label))
    if (std::find(in.begin(), in.end(), w) == in.end()) return false;
  return true;
}

// Every item of the item table whose place, in the state it is shown in, no branch named by it takes,
// in either routine: a row of its own missing in a table below, or one that did not move with its cell.
// The last branch of each table takes whatever no other does, so it is no item's, whatever its name
// says ("close the menus" for an item CLOSE).
inline std::string branches_missing() {
  std::string out;
  for (const Item& i : items)
    for (const bool press : {true, false}) {
      const long long wx = i.x - world_half, wy = world_half - i.y;  // the pointer mapping, at 500 x 500
      const Branch& b = branch_taking(press, wx, wy, i.open);
      const Branch& last = (press ? press_table() : hover_table()).back();
      if (&b == &last || !names(b.name, i.cell->text))
        out += std::string("\n  no branch of ") + (press ? "mouse_func" : "hover") +
               " in tests/painter_calls.h takes \"" + item_name(i) + "\": at its place (" + std::to_string(i.x) + ", " +
               std::to_string(i.y) + ") in the state it is shown in, \"" + b.name +
               "\" runs; add its branch, named by its label, in its place in " +
               (press ? "press_table()" : "hover_table()") + ", and move those below it with their cells";
    }
  return out;
}

}  // namespace calls
