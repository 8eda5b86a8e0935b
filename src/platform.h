// What differs between the window systems the program runs on. Each has a file of its own, built only
// there: platform_x11.cpp (the toolkit on X11), platform_windows.cpp (the toolkit on Windows) and
// platform_web.cpp (a web page, with the toolkit in web/menu_glut.js). The routines themselves speak
// only GLUT, GL, GLU and the C library.
#pragma once

// Before the toolkit starts: the console, signals and the GL driver's defaults.
void prepare_process();

// Right after glutInit, before the first window: how the process ends, and the windows the toolkit
// makes watched from the start.
void prepare_toolkit();

// Right after each glutCreateWindow, with the new window current: the main window and every Open window.
void prepare_window();
