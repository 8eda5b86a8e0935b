// The cell painters: each paints one cell of the bar, a dropdown or the submenu with its label and the
// side strokes the handlers rely on, straight into the front buffer. Painters read the flags (the
// pressed override of the headers) and never write them.
#pragma once

#include "menu_model.h"

#include <initializer_list>

/* drawing steps the painters are made of; the pointer handlers draw a few strokes and cells with them too */
void fill(Rgb c, const Rect& r);                      // set c, fill r as one GL_POLYGON
void label(const Cell& c);                            // the cell's label in the current colour
void label(Rgb c, const Cell& c_cell);                // set c, then the cell's label
void lines(Rgb c, std::initializer_list<Segment> s);  // set c, one GL_LINES batch
// set c, one GL_LINES batch: the separators between the File items, top to bottom, then `more`
void file_separators(Rgb c, std::initializer_list<Segment> more);
// set c, one GL_LINES batch: the separators between the submenu items, top to bottom, then its left edge
void submenu_lines(Rgb c);
// every submenu label, top to bottom, in the colour that is current
void submenu_labels();

/* menu bar */
void print_file(float r, float g, float b);  // File header, pressed gray while menu_drop is set; no flush
void print_edit(float r, float g, float b);  // Edit header and bar filler, pressed gray while edit_drop is set

/* File dropdown; none of these flush. print_exit draws the separators between all the items and the
   column's right border: every repaint of the File items calls it after the others, so that those
   lines go on top of the fills. */
void print_new(float r, float g, float b);  // also the line under the Edit header
void print_open(float r, float g, float b);
void print_save(float r, float g, float b);
void print_exit(float r, float g, float b);  // also erases the submenu File cell, draws separators and borders

/* clearing the column under the Edit header; both flush */
void clearSubNew();   // File header, erases the whole column, divider gray
void clearSubSave();  // File header, erases the column from y = 50 up

/* Edit dropdown and New submenu; all flush */
void print_undo(float r, float g, float b);
void print_redo(float r, float g, float b);  // also erases the File dropdown column
void print_subNew();                         // every submenu cell white

/* the same painters, given a palette colour */
inline void print_file(Rgb c) { print_file(c.r, c.g, c.b); }
inline void print_edit(Rgb c) { print_edit(c.r, c.g, c.b); }
inline void print_new(Rgb c) { print_new(c.r, c.g, c.b); }
inline void print_open(Rgb c) { print_open(c.r, c.g, c.b); }
inline void print_save(Rgb c) { print_save(c.r, c.g, c.b); }
inline void print_exit(Rgb c) { print_exit(c.r, c.g, c.b); }
inline void print_undo(Rgb c) { print_undo(c.r, c.g, c.b); }
inline void print_redo(Rgb c) { print_redo(c.r, c.g, c.b); }
