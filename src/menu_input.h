// The two pointer routines: they map the pointer to world units, pick the first branch whose bands
// and flags hold, set the flags and repaint the cells of that branch straight away.
#pragma once

// Every button press, whatever the button; releases do nothing. Opens and closes the menus and
// carries out the items, writing their messages to standard output.
void mouse_func(int button, int state, int x, int y);

// Every pointer movement with no button held: highlights what the pointer rests on, arms the New
// submenu and switches between the open menus. Never closes a menu and never writes a message.
void hover(int x, int y);
