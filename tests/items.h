// Every item of the menus, written from how it behaves for a user: where it is, what a press on it
// does and writes, and what the pointer resting on it lights and arms. The click and hover tests take
// their item rows from here, and item_test holds every item the model lists (menu_model.h) to a row
// here and to a branch in each pointer routine.
#pragma once

#include "gl_window.h"

#include <string>

enum class Menu { file, submenu, edit };

enum class OnPress {  // what a press on the item does, besides writing its message
  shows_submenu,    // repaints the submenu, arms nothing
  opens_window,     // one more "Open Menu" window
  erases_submenu,   // clears the column under EDIT down to its bottom row
  ends_program,     // exit(0)
  lights_itself,    // the item in highlight blue, its neighbour white
  nothing_drawn,    // only the message
};

struct Item {
  const Cell* cell;       // the model's cell
  Menu menu;
  int x, y;               // where a user points at it: a pixel inside its cell, off every edge
  Flags open;             // the state in which it is on screen: its menu open, the submenu armed
  OnPress press;
  const char* message;    // what a press writes on standard output
  Flags after_hover;      // the flags once the pointer rests on it
  bool stays_lit_on_file; // lit, then the pointer onto FILE: the open File menu repaints NEW > and EXIT only
};

// pixel columns: File 0..99, Edit 100..199; rows: bar 0..49, then 50 a row
// clang-format off
inline const Item items[] = {
    /* cell          menu           x    y    open        press                  message              after hover  stays */
    {&new_item,    Menu::file,    50,  75, file_open,  OnPress::shows_submenu,  "",                  file_armed, false},
    {&open_item,   Menu::file,    50, 125, file_open,  OnPress::opens_window,   "\nOpen \n",         file_open,  true},
    {&save_item,   Menu::file,    50, 175, file_open,  OnPress::erases_submenu, "\nSave \n",         file_open,  true},
    {&exit_item,   Menu::file,    50, 225, file_open,  OnPress::ends_program,   "\nExit \n",         file_open,  false},
    {&sub_file,    Menu::submenu, 150, 75, file_armed, OnPress::nothing_drawn,  "\nNew -> File\n",   file_armed, false},
    {&sub_project, Menu::submenu, 150, 125, file_armed, OnPress::nothing_drawn, "\nNew -> Project\n", file_armed, false},
    {&undo_item,   Menu::edit,    150, 75, edit_open,  OnPress::lights_itself,  "\nUNDO\n",          edit_open,  false},
    {&redo_item,   Menu::edit,    150, 125, edit_open, OnPress::lights_itself,  "\nREDO\n",          edit_open,  false},
};
// clang-format on

// The item's row, or nothing if it has none.
inline const Item* item_row(const Cell& cell) {
  for (const Item& i : items)
    if (i.cell == &cell) return &i;
  return nullptr;
}

inline std::string item_name(const Item& i) {
  return i.menu == Menu::submenu ? std::string("NEW > ") + i.cell->text : i.cell->text;
}
