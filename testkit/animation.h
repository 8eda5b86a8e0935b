// An animated GIF of a session with the program: the window's own pixels frame by frame, with the
// pointer drawn in where it is (the X server's picture of a window has no cursor in it). Written with
// giflib; every frame is the window's full size, its palette holds the window's colours exactly (no
// dithering), pixels that did not change since the frame before are transparent, and it loops.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "probe.h"

namespace testkit {

// The pointer as it is drawn: an arrow of black with a white outline, its tip at the top-left.
// 'B' black, 'W' white, '.' the window's own pixel.
extern const std::vector<std::string> pointer_arrow;

// The picture with the pointer drawn with its tip at (x, y); nothing drawn outside the picture.
Image with_pointer(const Image& img, PixelPos tip);

class Animation {
 public:
  // One more frame: the window's picture, the pointer drawn in where given, shown for `centiseconds`.
  // False if the picture is empty, of another size than the first frame, or brings the colours past
  // the 255 a GIF palette holds beside its transparent one.
  bool add(const Image& window, std::optional<PixelPos> pointer, int centiseconds);
  std::size_t frames() const { return frames_.size(); }
  // Writes the GIF; false, with giflib's reason in `error`, if it cannot.
  bool write(const std::string& path, std::string& error) const;

 private:
  int width_ = 0, height_ = 0;
  int colour_bits_ = 8;                            // the fewest bits a channel any frame was read at
  std::vector<Pixel> colours_;                     // the palette, in the order colours first came
  std::vector<std::vector<std::uint8_t>> frames_;  // each a palette index a pixel, top row first
  std::vector<int> delays_;
};

// A GIF read back with giflib, each frame drawn over the one before as the file says (transparent
// pixels keep what was there): what a viewer shows, at the bits a channel the file says its colours
// were read at (its colour resolution). Empty if giflib cannot read it.
struct ReadAnimation {
  int width = 0, height = 0;
  std::vector<Image> frames;  // as shown, each whole
  std::vector<int> delays;    // centiseconds
  bool loops = false;         // the NETSCAPE2.0 extension asks for a loop for ever
  std::string error;
};
ReadAnimation read_gif(const std::string& path);

}  // namespace testkit
