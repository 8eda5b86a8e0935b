// The tour's animation: frames indexed into one exact palette, written as a looping GIF89a.
#include "animation.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace testkit {

// the arrow as it looks
// clang-format off
const std::vector<std::string> pointer_arrow = {
    "W..........",
    "WW.........",
    "WBW........",
    "WBBW.......",
    "WBBBW......",
    "WBBBBW.....",
    "WBBBBBW....",
    "WBBBBBBW...",
    "WBBBBBBBW..",
    "WBBBBBBBBW.",
    "WBBBBBBBBBW",
    "WBBBBBBWWWW",
    "WBBBWBBW...",
    "WBBWWBBW...",
    "WBW..WBBW..",
    "WW...WBBW..",
    "W.....WBBW.",
    "......WBBW.",
    ".......WW..",
};
// clang-format on

Image with_pointer(const Image& img, PixelPos tip) {
  // Works on a copy, so the caller's picture stays as it was read.
  Image out = img;
  for (std::size_t dy = 0; dy < pointer_arrow.size(); ++dy)
    for (std::size_t dx = 0; dx < pointer_arrow[dy].size(); ++dx) {
      const char c = pointer_arrow[dy][dx];
      const int col = tip.col + static_cast<int>(dx), row = tip.row + static_cast<int>(dy);
      // The clipping is pixel by pixel, so a tip near an edge, or even left of or above the
      // picture, still shows the part of the arrow that falls inside.
      if (c == '.' || col < 0 || row < 0 || col >= out.width || row >= out.height) continue;
      const std::uint8_t v = c == 'W' ? 255 : 0;
      // Rows are packed without padding, three bytes a pixel: in a picture 100 wide, row 2, column
      // 5 starts at byte (2 * 100 + 5) * 3 = 615.
      std::uint8_t* p = &out.rgb[(static_cast<std::size_t>(row) * out.width + col) * 3];
      p[0] = p[1] = p[2] = v;
    }
  return out;
}

bool Animation::add(const Image& window, std::optional<PixelPos> pointer, int centiseconds) {
  // The first frame fixes the size for the rest; write relies on this, since it compares frames
  // index by index.
  if (window.empty() || (!frames_.empty() && (window.width != width_ || window.height != height_))) return false;
  width_ = window.width;
  height_ = window.height;
  // The pointer goes in before the colours are indexed, so its black and white take palette places
  // like the window's own colours.
  const Image img = pointer ? with_pointer(window, *pointer) : window;
  // The file has one colour resolution for the whole animation, so the coarsest channel of any
  // frame decides it.
  colour_bits_ = std::min({colour_bits_, img.bits.r, img.bits.g, img.bits.b});
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(width_) * height_);
  std::size_t last = 0;  // the colour of the pixel before: most pixels are the colour of their neighbour
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const Pixel p{img.rgb[3 * i], img.rgb[3 * i + 1], img.rgb[3 * i + 2]};
    // The size test is for the very first pixel, when the palette is still empty and there is no
    // colour 0 to compare with.
    if (last >= colours_.size() || !(colours_[last] == p)) {
      // A colour not found gives the index colours_.size(), which is just the place push_back then
      // puts it in.
      last = static_cast<std::size_t>(std::find(colours_.begin(), colours_.end(), p) - colours_.begin());
      if (last == colours_.size()) {
        if (colours_.size() == 255) return false;  // index 255 at most is the transparent one
        colours_.push_back(p);
      }
    }
    indices[i] = static_cast<std::uint8_t>(last);
  }
  // Frame and delay are stored together and only once every pixel has an index, so the two lists
  // stay the same length.
  frames_.push_back(std::move(indices));
  delays_.push_back(centiseconds);
  return true;
}

bool Animation::write(const std::string& path, std::string& error) const {
  if (frames_.empty()) {
    error = "no frames";
    return false;
  }
  int code = 0;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);  // as the umask says
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  GifFileType* gif = EGifOpenFileHandle(fd, &code);
  if (gif == nullptr) {
    // giflib takes the descriptor over only when it opens; from then on EGifCloseFile closes it.
    close(fd);
    error = GifErrorString(code);
    return false;
  }
  EGifSetGifVersion(gif, true);  // GIF89a: delays, transparency, looping
  // The first index after the real colours. A colour map's size must be a power of two: 5 colours
  // make this 5, so 6 entries are needed and size becomes 8; 255 colours give 256.
  const int transparent = static_cast<int>(colours_.size());
  int size = 2;
  while (size < transparent + 1) size *= 2;
  ColorMapObject* map = GifMakeMapObject(size, nullptr);
  for (int i = 0; i < size; ++i) {
    const Pixel p = i < transparent ? colours_[static_cast<std::size_t>(i)] : Pixel{0, 0, 0};
    map->Colors[i] = {static_cast<GifByteType>(p.r), static_cast<GifByteType>(p.g), static_cast<GifByteType>(p.b)};
  }
  // the colour resolution: how many bits a channel the colours were read at (5 on a 16-bit display)
  bool ok = EGifPutScreenDesc(gif, width_, height_, colour_bits_, 0, map) == GIF_OK;
  // loops for ever (the NETSCAPE2.0 application extension, a loop count of 0)
  const unsigned char forever[3] = {1, 0, 0};
  // The extension is a name block of 11 bytes, then a data block of 3: the byte 1 and the loop
  // count, low byte first. The chain stops at the first write that fails.
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, forever) == GIF_OK &&
       EGifPutExtensionTrailer(gif) == GIF_OK;
  std::vector<GifPixelType> line(static_cast<std::size_t>(width_));
  for (std::size_t f = 0; ok && f < frames_.size(); ++f) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;  // each frame is drawn over the one before
    control.UserInputFlag = false;
    control.DelayTime = delays_[f];
    // The first frame has nothing beneath it to show through, so all its pixels are written as
    // they are.
    control.TransparentColor = f == 0 ? NO_TRANSPARENT_COLOR : transparent;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    // The graphics control applies to the image that follows, so it must come first. Without a map
    // of its own, the image uses the global one.
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
         EGifPutImageDesc(gif, 0, 0, width_, height_, false, nullptr) == GIF_OK;
    for (int row = 0; ok && row < height_; ++row) {
      const std::size_t at = static_cast<std::size_t>(row) * width_;
      for (int col = 0; col < width_; ++col) {
        const std::uint8_t now = frames_[f][at + col];
        // If a row was 3 3 7 and is now 3 4 7, it is written as transparent, 4, transparent.
        line[col] = f > 0 && frames_[f - 1][at + col] == now ? transparent : now;  // unchanged: see through
      }
      ok = EGifPutLine(gif, line.data(), width_) == GIF_OK;
    }
  }
  // The reason is read before the close, which frees gif; a failing close reports its own only if
  // nothing failed earlier.
  if (!ok) error = GifErrorString(gif->Error);
  GifFreeMapObject(map);
  if (EGifCloseFile(gif, &code) != GIF_OK && ok) {
    error = GifErrorString(code);
    ok = false;
  }
  return ok;
}

ReadAnimation read_gif(const std::string& path) {
  ReadAnimation out;
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  if (gif == nullptr) {
    out.error = GifErrorString(code);
    return out;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    out.error = GifErrorString(gif->Error);
    DGifCloseFile(gif, &code);
    return out;
  }
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  // One canvas is carried through all the frames, starting black; each frame changes only the
  // pixels it draws.
  Image shown;
  shown.width = out.width;
  shown.height = out.height;
  shown.rgb.assign(static_cast<std::size_t>(out.width) * out.height * 3, 0);
  shown.bits = {gif->SColorResolution, gif->SColorResolution, gif->SColorResolution};
  for (int f = 0; f < gif->ImageCount; ++f) {
    const SavedImage& frame = gif->SavedImages[f];
    for (int e = 0; e < frame.ExtensionBlockCount; ++e) {
      const ExtensionBlock& b = frame.ExtensionBlocks[e];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && e + 1 < frame.ExtensionBlockCount) {
        // giflib keeps an extension's further data blocks as entries of their own, so the loop
        // count is in the entry after the name. A count other than 0 is not a loop for ever.
        const ExtensionBlock& count = frame.ExtensionBlocks[e + 1];
        out.loops = count.ByteCount == 3 && count.Bytes[0] == 1 && count.Bytes[1] == 0 && count.Bytes[2] == 0;
      }
    }
    GraphicsControlBlock control{};
    // Set beforehand because a frame without a graphics control leaves the block untouched, and a
    // zero here would make palette index 0 transparent.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, f, &control);
    // A frame's own map goes before the global one; with neither, nothing is drawn and the frame
    // repeats the canvas.
    const ColorMapObject* map = frame.ImageDesc.ColorMap != nullptr ? frame.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = frame.ImageDesc;
    for (int row = 0; row < d.Height && map != nullptr; ++row)
      for (int col = 0; col < d.Width; ++col) {
        const int index = frame.RasterBits[static_cast<std::size_t>(row) * d.Width + col];
        // A frame may cover only part of the screen, so its pixels are shifted by its corner and
        // those past the right or bottom edge are dropped.
        const int x = d.Left + col, y = d.Top + row;
        if (index == control.TransparentColor || index >= map->ColorCount || x >= out.width || y >= out.height)
          continue;
        std::uint8_t* p = &shown.rgb[(static_cast<std::size_t>(y) * out.width + x) * 3];
        p[0] = map->Colors[index].Red, p[1] = map->Colors[index].Green, p[2] = map->Colors[index].Blue;
      }
    out.frames.push_back(shown);
    out.delays.push_back(control.DelayTime);
  }
  DGifCloseFile(gif, &code);
  return out;
}

}  // namespace testkit
