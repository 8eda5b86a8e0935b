#include "gl_picture.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glx.h>

#include <cstring>
#include <thread>

#include "xsession.h"

namespace testkit {

Check wait_current_window_placed(milliseconds limit) {
  const Window w = glXGetCurrentDrawable();  // the toolkit draws straight into its X window
  XSession x;
  if (!x.ok()) return Fail() << "no X server with XTEST at DISPLAY";
  const auto end = Clock::now() + limit;
  for (;;) {
    glutMainLoopEvent();
    // Under sway, through XWayland, a window is placed only once it has shown something: cleared.
    glClear(GL_COLOR_BUFFER_BIT);
    glFlush();
    if (x.placed(w)) return Pass();
    if (Clock::now() >= end)
      return Fail() << "the GL window was not placed on the screen within " << limit.count() / 1000 << " s";
    std::this_thread::sleep_for(milliseconds(2));
  }
}

Image read_front_buffer() {
  glFinish();
  Image img;
  img.width = glutGet(GLUT_WINDOW_WIDTH);
  img.height = glutGet(GLUT_WINDOW_HEIGHT);
  // GL hands back 8-bit levels whatever the window holds; how near they come is the window's own bits
  glGetIntegerv(GL_RED_BITS, &img.bits.r);
  glGetIntegerv(GL_GREEN_BITS, &img.bits.g);
  glGetIntegerv(GL_BLUE_BITS, &img.bits.b);
  std::vector<std::uint8_t> bottom_up(static_cast<std::size_t>(img.width) * img.height * 3);
  glReadBuffer(GL_FRONT);
  // Rows come back without padding: at GL's default alignment of 4, a row of 501 pixels, 1503
  // bytes, would take 1504 and overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, img.width, img.height, GL_RGB, GL_UNSIGNED_BYTE, bottom_up.data());
  img.rgb.resize(bottom_up.size());
  const std::size_t row_bytes = static_cast<std::size_t>(img.width) * 3;
  for (int row = 0; row < img.height; ++row)
    std::memcpy(img.rgb.data() + row * row_bytes, bottom_up.data() + (img.height - 1 - row) * row_bytes, row_bytes);
  return img;
}

}  // namespace testkit
