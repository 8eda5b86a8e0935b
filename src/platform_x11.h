// Only where the toolkit runs on X11: for the in-process tests, which open their GL window without main.
#pragma once

// Before the toolkit opens its display: a GL driver that reads a single-buffered window back from the
// X server before it draws into it (Mesa's softpipe) is refused with BadMatch for a window that is
// not wholly on the screen, such as an Open window, which a bare X server puts at (-1, -1); that
// error is passed over, every other X error still ends the program through Xlib's own handler.
void quiet_readback_errors();
