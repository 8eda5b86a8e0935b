// Pixel probes in world coordinates, with one tolerance and one failure format for all of them:
// "<what> at (col, row): expected R G B +-1 step, observed R G B".
#include "probe.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace testkit {

// Does no range check: col and row must lie inside the picture, as those from pixel_of do. The row
// is widened before the multiplication, so a large picture cannot overflow an int.
Pixel Image::at(int col, int row) const {
  const std::size_t i = (static_cast<std::size_t>(row) * width + col) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2], bits};
}

PixelPos pixel_of(const Image& img, int wx, int wy) {
  // centre of the unit square, scaled from the world to the picture
  const World& w = world();
  // The half unit aims at the square's centre, so truncation cannot slip to a neighbour. With half
  // 150 and a picture 600 wide and high, square (0, 0) gives 301 and 299.
  const double fx = (wx + w.half + 0.5) * img.width / w.pixels();
  const double fy = (w.half - wy - 0.5) * img.height / w.pixels();
  // A square outside the world takes the nearest edge pixel. The picture must not be empty, since
  // clamp needs its upper bound at or above 0.
  return {std::clamp(static_cast<int>(fx), 0, img.width - 1), std::clamp(static_cast<int>(fy), 0, img.height - 1)};
}

// For messages only; matches compares with the unrounded level. 0.3 is 76.5 and prints as 77.
static int expected_level(float v) { return static_cast<int>(std::lround(v * 255.0f)); }

// One step is 255 / (2^bits - 1): 255 / 31, about 8.2, at 5 bits. At 10 bits it would be 0.25, so
// the floor of 1 applies.
double channel_tolerance(int bits) { return std::max(1.0, 255.0 / (std::ldexp(1.0, bits) - 1)); }

bool matches(Pixel p, Colour c) {
  // and half a level for the rounding to 8 bits
  auto near = [](int observed, float want, int bits) {
    // For 0.5 the level wanted is 127.5: at 8 bits 126 to 129 match, at 5 bits 119 to 136.
    return std::abs(observed - want * 255.0) <= channel_tolerance(bits) + 0.5;
  };
  return near(p.r, c.r, p.bits.r) && near(p.g, c.g, p.bits.g) && near(p.b, c.b, p.bits.b);
}

std::string describe(Colour c) {
  std::ostringstream s;
  s << expected_level(c.r) << ' ' << expected_level(c.g) << ' ' << expected_level(c.b) << " +-1 step";
  return s.str();
}

std::string describe(Pixel p) {
  std::ostringstream s;
  s << p.r << ' ' << p.g << ' ' << p.b;
  if (!(p.bits == ChannelBits{}))
    s << " (read at " << p.bits.r << ' ' << p.bits.g << ' ' << p.bits.b << " bits a channel)";
  return s.str();
}

static std::string where(const std::string& what, PixelPos p) {
  std::ostringstream s;
  s << what << " at (" << p.col << ", " << p.row << ")";
  return s.str();
}

static std::string rect_name(const std::string& name, const Area& r) {
  std::ostringstream s;
  s << name << " (" << r.x0 << ".." << r.x1 << ", " << r.y0 << ".." << r.y1 << ")";
  return s.str();
}

void Report::mismatch(const std::string& what, PixelPos p, const std::string& expected, Pixel observed) {
  // Every mismatch is counted but only the first six are written out, so a wholly wrong area still
  // gives a short message.
  if (count_++ < 6)
    text_ << "\n  " << where(what, p) << ": expected " << expected << ", observed " << describe(observed);
}

// Counts as a bad sample but is not held to the limit of six, so a probe's closing verdict is kept
// after many mismatches.
void Report::fail(const std::string& line) {
  ++count_;
  text_ << "\n  " << line;
}

Check Report::result() const {
  // No failure recorded is a pass, also where a probe had no pixel to sample.
  if (count_ == 0) return Pass();
  Check r = Fail();
  r << count_ << " bad sample(s):" << text_.str();
  if (count_ > 6) r << "\n  ...";
  return r;
}

Check probe_rect(const Image& img, const std::string& name, const Area& r, Colour c, const std::vector<Area>& except) {
  const int in = 1;  // pixels off each edge, where a stroke on it may land on either side
  auto box = [&](const Area& a) {  // the pixels whose centres lie in it: top-left, bottom-right
    // A unit square is named by its lower-left corner, so the last one inside is at x1 - 1 or y1 -
    // 1. In a picture of the world's pixels with half 150, the area 0..10 both ways is columns 150
    // to 159, rows 140 to 149.
    return std::make_pair(pixel_of(img, a.x0, a.y1 - 1), pixel_of(img, a.x1 - 1, a.y0));
  };
  std::vector<std::pair<PixelPos, PixelPos>> skipped;
  for (const Area& e : except) skipped.push_back(box(e));
  const auto [a, b] = box(r);
  Report report;
  const std::string what = rect_name(name, r);
  // Of those ten columns and rows the inner eight are judged. A box two pixels wide or high has
  // none.
  for (int row = a.row + in; row <= b.row - in; ++row)
    for (int col = a.col + in; col <= b.col - in; ++col) {
      const bool skip = std::any_of(skipped.begin(), skipped.end(), [&](const auto& e) {
        // Both corners belong to the excepted box, which is not shrunk as the rectangle is.
        return e.first.col <= col && col <= e.second.col && e.first.row <= row && row <= e.second.row;
      });
      if (skip) continue;
      const Pixel got = img.at(col, row);
      if (!matches(got, c)) report.mismatch(what, {col, row}, describe(c), got);
    }
  return report.result();
}

// Hands f every pixel of the box with its position, the edges included, unlike probe_rect.
template <class F>
static void each_pixel(const Image& img, const Area& box, F f) {
  const PixelPos a = pixel_of(img, box.x0, box.y1 - 1);  // top-left
  const PixelPos b = pixel_of(img, box.x1 - 1, box.y0);  // bottom-right
  for (int row = a.row; row <= b.row; ++row)
    for (int col = a.col; col <= b.col; ++col) f(PixelPos{col, row}, img.at(col, row));
}

Check probe_label(const Image& img, const std::string& what, const Area& box, Colour fill) {
  const int least_black = 15;  // a label of three or four letters has far more
  Report report;
  int blacks = 0;
  each_pixel(img, box, [&](PixelPos p, Pixel got) {
    // Black is tested before the fill, so on a black fill every pixel counts as ink. A shade
    // between the two, as smoothed text would leave, is a mismatch.
    if (matches(got, Colour{0, 0, 0}))
      ++blacks;
    else if (!matches(got, fill))
      report.mismatch(what, p, "black or " + describe(fill), got);
  });
  // A box with no label at all is pure fill and passes pixel by pixel; only this count catches it.
  if (blacks < least_black)
    report.fail(what + ": " + std::to_string(blacks) + " black pixels, expected at least " +
                std::to_string(least_black));
  return report.result();
}

// Only black is judged here: any other colour in the box passes, whatever the fill should be.
Check probe_no_label(const Image& img, const std::string& what, const Area& box) {
  Report report;
  each_pixel(img, box, [&](PixelPos p, Pixel got) {
    if (matches(got, Colour{0, 0, 0})) report.mismatch(what, p, "not black", got);
  });
  return report.result();
}

bool write_png(const Image& img, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // A null info covers a failed png too. The jump point must be set before the calls below, whose
  // errors come back here to free the structs and close the file.
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {  // libpng reports its errors by longjmp
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // read at fewer bits a channel than it holds (a 16-bit display): said so, as PNG says it (sBIT)
  png_color_8 significant{};
  // sBIT may not exceed the 8 bits stored, so 10 becomes 8, and a 10 10 10 picture gets no chunk.
  significant.red = static_cast<png_byte>(std::min(img.bits.r, 8));
  significant.green = static_cast<png_byte>(std::min(img.bits.g, 8));
  significant.blue = static_cast<png_byte>(std::min(img.bits.b, 8));
  if (significant.red < 8 || significant.green < 8 || significant.blue < 8) png_set_sBIT(png, info, &significant);
  // Writes the chunks set so far, so sBIT has to be set before it.
  png_write_info(png, info);
  for (int row = 0; row < img.height; ++row)
    png_write_row(png, img.rgb.data() + static_cast<std::size_t>(row) * img.width * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only at the close, so a full disk can first show here.
  return std::fclose(f) == 0;
}

// The bits a channel the picture was read at, where the file says (sBIT); 8 each where it does not.
static ChannelBits significant_bits(const std::string& path) {
  ChannelBits bits;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bits;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {  // libpng reports its errors by longjmp
    png_init_io(png, f);
    png_read_info(png, info);
    png_color_8p significant = nullptr;
    // A gray picture's sBIT fills the gray field, not these three, so it keeps the default of 8.
    // The values are copied because significant points into info, freed below.
    if (png_get_sBIT(png, info, &significant) != 0 && (png_get_color_type(png, info) & PNG_COLOR_MASK_COLOR) != 0)
      bits = {significant->red, significant->green, significant->blue};
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return bits;
}

Image read_png(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  Image img;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return img;
  // Set between the two read calls: the buffer size below and the decoding both depend on it.
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
  // The picture's size is filled in only after this succeeds, so a file that breaks off midway
  // still returns an empty picture. A stride of 0 means rows without padding, as Image::at
  // expects.
  if (png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) == 0) return img;
  img.width = static_cast<int>(png.width);
  img.height = static_cast<int>(png.height);
  img.rgb = std::move(rgb);
  // Opens the file a second time, since png_image does not carry sBIT.
  img.bits = significant_bits(path);
  return img;
}

}  // namespace testkit
