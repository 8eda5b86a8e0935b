// The application shell: OpenGL set-up of the main window and the redisplay routine. The entry point
// that creates the window and registers the routines is in menu.cpp.
#pragma once

void myinit();   // clear colour and the -250 .. 250 projection; once, for the main window
void display();  // clears and paints the bare menu bar; also the Open windows' display routine

// Before the toolkit opens its display: a GL driver that reads a single-buffered window back from the
// X server before it draws into it (Mesa's softpipe) is refused with BadMatch for a window that is
// not wholly on the screen, such as an Open window, which a bare X server puts at (-1, -1); that
// error is passed over, every other X error still ends the program through Xlib's own handler.
void quiet_readback_errors();
