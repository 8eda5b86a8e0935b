// The program where the toolkit runs on Windows: the console, and the repaint the toolkit makes of its
// own after every button release.
#include "platform.h"

#include <windows.h>

#include <GL/freeglut.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

/* the console */

// A program started with standard input, output or error closed (a parent that passed no handle for
// it) has a C runtime stream with no file behind it. Each such stream is opened on NUL first, so that
// what is printed there is dropped, as for a reader that has gone away, and no file opened later can
// take its descriptor.
static void open_closed_console() {
  struct Standard {
    DWORD handle;
    FILE* stream;
    const char* mode;
  };
  const Standard standard[] = {
      {STD_INPUT_HANDLE, stdin, "r"}, {STD_OUTPUT_HANDLE, stdout, "w"}, {STD_ERROR_HANDLE, stderr, "w"}};
  for (const Standard& s : standard) {
    const HANDLE h = GetStdHandle(s.handle);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) std::freopen("NUL", s.mode, s.stream);
  }
}

// Whether a message could not be written for a cause other than a reader that has gone away: the
// program then ends with status 1, as command-line programs do when their output is lost.
static bool output_lost = false;

// Nothing runs after each printf, so the stream's error flag is read after each message a window
// answers (where every item prints) and at the end, with the C runtime's errno its write left. A
// reader gone away makes a pipe refuse with EPIPE or, its end no longer connected, EINVAL: that loss
// stays silent, and the flag is cleared so that a later failure is seen on its own.
static void check_output() {
  if (!std::ferror(stdout)) return;
  const int cause = errno;
  std::clearerr(stdout);
  const bool reader_gone =
      cause == EPIPE || (cause == EINVAL && GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_PIPE);
  if (reader_gone || output_lost) return;
  output_lost = true;
  std::fprintf(stderr, "menu: standard output: %s\n", std::strerror(cause));
}

// Registered before the toolkit starts, so it runs last of the program's own at every exit(): lost
// output turns the end into status 1 (the program ends only with 0 or 1 of its own).
static void end_with_output_status() {
  check_output();
  if (!output_lost) return;
  std::fflush(nullptr);
  _exit(EXIT_FAILURE);
}

void prepare_process() {
  open_closed_console();
  // The C runtime has no line buffering here (_IOLBF buffers fully), so standard output is left
  // unbuffered: each printf is written whole as it is made and reaches a pipe or a file at once, in
  // text mode, where "\n" becomes "\r\n" as every console program's does. A reader that has gone
  // away makes the write fail; nothing ends the program for it.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::atexit(end_with_output_status);
}

// Nothing to watch before the first window on Windows.
void prepare_toolkit() {}

/* the repaint after a release */

// The toolkit takes the mouse capture at a press and gives it up at the release, before it calls
// mouse_func, and it answers the end of the capture (WM_CAPTURECHANGED) by invalidating the whole
// window and painting it at once, which calls display: every release would repaint the bare bar over
// the menu the press had just opened. That repaint is told from a real one by where it comes from: a
// WM_PAINT sent from inside the toolkit's WM_CAPTURECHANGED, for a window that had nothing to repaint
// when the capture changed, is the toolkit's own, and is passed over (the window is validated, as the
// toolkit would have done). If part of the window was waiting to be repainted when the capture
// changed (covered and uncovered just before), the repaint is a real one and goes ahead, once.
static WNDPROC toolkit_proc = nullptr;  // the toolkit's window procedure, the same for all its windows
static bool capture_changing = false;   // inside the toolkit's WM_CAPTURECHANGED
static bool damage_waiting = false;     // the window had a part to repaint as the capture changed

static LRESULT toolkit_answer(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CAPTURECHANGED) {
    damage_waiting = GetUpdateRect(window, nullptr, FALSE) != 0;
    capture_changing = true;
    const LRESULT result = CallWindowProc(toolkit_proc, window, message, wparam, lparam);
    capture_changing = false;
    return result;
  }
  if (message == WM_PAINT && capture_changing && !damage_waiting) {
    ValidateRect(window, nullptr);
    return 0;
  }
  return CallWindowProc(toolkit_proc, window, message, wparam, lparam);
}

static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const LRESULT result = toolkit_answer(window, message, wparam, lparam);
  check_output();  // after the item's message, if this one printed
  return result;
}

void prepare_window() {
  const HWND window = WindowFromDC(wglGetCurrentDC());  // the toolkit's window, whose GL context is current
  if (window == nullptr) return;
  const auto previous =
      reinterpret_cast<WNDPROC>(SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(window_proc)));
  if (toolkit_proc == nullptr) toolkit_proc = previous;
}
