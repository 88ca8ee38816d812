#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/color.h"

namespace talvoren {

enum class PixelFormat : int {
  Bits1 = 1,
  Bits4 = 4,
  Bits8 = 8,
  Bits16 = 16,
  Bits24 = 24,
  Bits32 = 32
};

constexpr bool isIndexed(PixelFormat f) {
  return static_cast<int>(f) <= 8;
}

// The most pixels a picture may have: 800 MB, as a picture keeps 4 bytes a pixel.
inline constexpr std::uint64_t kMaxPicturePixels = 200'000'000;

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Rows [top, bottom) that changed since the last takeDirtyRows(); empty when top >= bottom.
struct RowRange {
  int top = 0;
  int bottom = 0;
  bool empty() const { return top >= bottom; }
};

// Pixels per millimetre along x and y, as the picture's maker declared them.
struct Resolution {
  double xPerMm = 0;
  double yPerMm = 0;
  friend bool operator==(const Resolution&, const Resolution&) = default;
};

// The drawing tools a picture carries between operations, as a newly made bitmap has them.
struct DrawingTools {
  Color penColor = clBlack;
  Point penPos{};
  Color brushColor = clWhite;
  bool brushSolid = true;
};

// A bitmap in one of the BMP pixel formats. Every pixel is kept as the 0x00BBGGRR value the
// format can hold, so a read is one array load; a write matches the colour to the format first
// (nearest palette entry for the indexed formats, 5 bits a channel for 16 bit).
class Picture {
 public:
  Picture() = default;
  // A white picture; an indexed format without a palette gets the standard one of its depth.
  Picture(int width, int height, PixelFormat format = PixelFormat::Bits24,
          std::vector<Color> palette = {});
  // A picture of pixels built elsewhere, row by row from the top, each one already a colour the
  // format holds (what matched() gives); lets a decoder fill the array in a single pass.
  static Picture fromMatchedPixels(int width, int height, PixelFormat format,
                                   std::vector<Color> palette, std::vector<Color> pixels);

  int width() const { return width_; }
  int height() const { return height_; }
  PixelFormat format() const { return format_; }
  const std::vector<Color>& palette() const { return palette_; }

  // The colour of (x, y); kOutside for any position outside the picture.
  Color pixel(int x, int y) const {
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(width_) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(height_))
      return kOutside;
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
  }
  // Stores c as the format holds it; positions outside are ignored.
  void setPixel(int x, int y, Color c);

  // Row y as a plain array of width() colours; y must lie inside the picture.
  const Color* row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
  }
  const std::vector<Color>& pixels() const { return pixels_; }
  // Row y (inside the picture) for writing in place; marks the row changed. Store only colours
  // as the format holds them (see matched()), and never keep the pointer across a pump.
  Color* mutableRow(int y) {
    markRowDirty(y);
    return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
  }

  // The colour that a write of c would store.
  Color matched(Color c) const;

  void fill(Color c);
  // New size; the top-left part is kept, new pixels are white.
  void setSize(int width, int height);
  // New size, every pixel white. The pixel array is kept when it has room and is not much
  // larger than the new size needs, so a repeated New costs one fill of memory already touched.
  void resetToWhite(int width, int height);
  // To 4 bits with the standard 16-colour palette, every pixel to its nearest palette colour.
  void convertTo4Bit();

  // The resolution the picture was made at; none when nobody said (a new or pasted picture).
  const std::optional<Resolution>& resolution() const { return resolution_; }
  void setResolution(std::optional<Resolution> resolution) { resolution_ = resolution; }

  // Drawing surface: the pen and brush persist between operations.
  DrawingTools& tools() { return tools_; }
  const DrawingTools& tools() const { return tools_; }
  void resetDrawingTools() { tools_ = DrawingTools{}; }
  void moveTo(int x, int y) { tools_.penPos = {x, y}; }
  // A line of width 1 in the pen colour from the pen position to (x, y); (x, y) itself is not set.
  void lineTo(int x, int y);
  // The ellipse inscribed in the box whose right and bottom edges lie outside it: filled with the
  // brush (when solid), outlined with the pen.
  void ellipse(int left, int top, int right, int bottom);

  // Change record for repainting: the rows touched since the last call, which clears it.
  RowRange takeDirtyRows();

 private:
  void markRowDirty(int y) {
    if (dirty_.empty()) {
      dirty_ = {y, y + 1};
    } else if (y < dirty_.top) {
      dirty_.top = y;
    } else if (y >= dirty_.bottom) {
      dirty_.bottom = y + 1;
    }
  }
  void markAllDirty();
  // lineTo along the pen's own row.
  void drawRowSpan(int x, int y);
  Color nearestPaletteColor(Color c) const;

  int width_ = 0;
  int height_ = 0;
  PixelFormat format_ = PixelFormat::Bits24;
  std::vector<Color> palette_;
  std::vector<Color> pixels_;
  DrawingTools tools_;
  std::optional<Resolution> resolution_;
  RowRange dirty_;
  // The last palette match, since writes tend to repeat one colour.
  mutable Color lastWanted_ = kNoColor;
  mutable Color lastMatched_ = 0;
};

// An empty pixel array with room for count pixels. A large one asks the kernel for huge pages
// before anything touches it, so that filling it costs a few hundred page faults instead of a
// quarter of a million (the first touch of fresh memory used to cost more than decoding into it).
std::vector<Color> emptyPixelArray(std::size_t count);

// The palette an indexed format gets when none is given: black and white for 1 bit, the standard
// 16 colours for 4 bits, and for 8 bits those 16 followed by a 6x6x6 colour cube and greys.
std::vector<Color> standardPalette(PixelFormat format);

}  // namespace talvoren
