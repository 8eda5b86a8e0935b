// The application shell: the entry point (main), the OpenGL set-up of the main window and the
// redisplay routine.
#pragma once

void myinit();   // clear colour and the -250 .. 250 projection; once, for the main window
void display();  // clears and paints the bare menu bar; also the Open windows' display routine
