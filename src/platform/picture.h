#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>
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

// The most pixels a picture may have: 800 MB for a direct picture, which keeps 4 bytes a pixel.
inline constexpr std::uint64_t kMaxPicturePixels = 200'000'000;

// A position in picture pixels: column x, row y.
struct PixelPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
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
  PixelPoint penPos{};
  Color brushColor = clWhite;
  bool brushSolid = true;
};

// A bitmap in one of the BMP pixel formats. An indexed picture (1, 4 or 8 bit) keeps one byte a
// pixel, the index of its colour in palette(); a direct one keeps the 0x00BBGGRR value the format
// can hold. Either way a read is one array load; a write matches the colour to the format first
// (nearest palette entry for the indexed formats, 5 bits a channel for 16 bit).
//
// A stored index is canonical: the first palette entry of its colour, so that two pixels have the
// same colour exactly when they have the same index. A palette longer than a byte can index (one
// a caller made; no file has it) leaves the picture keeping colours as a direct one does.
class Picture {
 public:
  // What no stored index equals: storedValueOf() of a colour missing from the palette.
  static constexpr std::uint32_t kNoIndex = 256;

  Picture() = default;
  // A white picture; an indexed format without a palette gets the standard one of its depth.
  Picture(int width, int height, PixelFormat format = PixelFormat::Bits24,
          std::vector<Color> palette = {});
  // A picture of pixels built elsewhere, row by row from the top, each one already a colour the
  // format holds (what matched() gives); a direct picture takes the array as it is.
  static Picture fromMatchedPixels(int width, int height, PixelFormat format,
                                   std::vector<Color> palette, std::vector<Color> pixels);
  // An indexed picture of canonical indexes built elsewhere, row by row from the top; lets a
  // decoder fill the array in a single pass.
  static Picture fromIndexes(int width, int height, PixelFormat format, std::vector<Color> palette,
                             std::vector<std::uint8_t> indexes);

  int width() const { return width_; }
  int height() const { return height_; }
  PixelFormat format() const { return format_; }
  const std::vector<Color>& palette() const { return palette_; }
  // Whether the pixels are kept as palette indexes (indexRow) rather than colours (row).
  bool storesIndexes() const { return storesIndexes_; }

  // The colour of (x, y); kOutside for any position outside the picture.
  Color pixel(int x, int y) const {
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(width_) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(height_))
      return kOutside;
    const std::size_t at = offsetOf(y) + static_cast<std::size_t>(x);
    return storesIndexes() ? palette_[indexes_[at]] : colors_[at];
  }
  // Stores c as the format holds it; positions outside are ignored.
  void setPixel(int x, int y, Color c);

  // Row y of a direct picture as a plain array of width() colours. A row outside the picture or
  // of the other storage throws std::logic_error: a pass that missed a picture put in place
  // during a pump ends with an internal error, not with a read beside the array. One test a row.
  const Color* row(int y) const {
    requireRow(y, false);
    return colors_.data() + offsetOf(y);
  }
  // Row y of an indexed picture as a plain array of width() canonical indexes; checked as row().
  const std::uint8_t* indexRow(int y) const {
    requireRow(y, true);
    return indexes_.data() + offsetOf(y);
  }
  // The same for writing in place; they mark the row changed. Store only what the format holds
  // (see matched() and matchedIndex()), and never keep the pointer across a pump.
  Color* mutableRow(int y) {
    requireRow(y, false);
    markRowDirty(y);
    return colors_.data() + offsetOf(y);
  }
  std::uint8_t* mutableIndexRow(int y) {
    requireRow(y, true);
    markRowDirty(y);
    return indexes_.data() + offsetOf(y);
  }
  // Row y as the picture keeps it, for code written once for both storages: T is std::uint8_t
  // for an indexed picture, Color for a direct one.
  template <typename T>
  const T* storedRow(int y) const;
  template <typename T>
  T* mutableStoredRow(int y);
  // Asks the cache for pixel (x, y), which lies inside, ahead of its read: a hint, so unchecked.
  void prefetch(int x, int y) const {
    const std::size_t at = offsetOf(y) + static_cast<std::size_t>(x);
    if (storesIndexes_) {
      __builtin_prefetch(indexes_.data() + at);
    } else {
      __builtin_prefetch(colors_.data() + at);
    }
  }
  // Calls work with a value of the stored element type (std::uint8_t or Color), so that a generic
  // lambda picks its storage once rather than at every pixel.
  template <typename Work>
  decltype(auto) visitStorage(Work&& work) const {
    return storesIndexes() ? work(std::uint8_t{}) : work(Color{});
  }

  // The colour of a stored value: palette entry or the colour itself.
  Color colorOf(std::uint8_t index) const { return palette_[index]; }
  static Color colorOf(Color c) { return c; }
  // The stored value of a pixel whose colour is exactly c: its canonical index (kNoIndex when the
  // palette lacks c), or c itself in a direct picture.
  std::uint32_t storedValueOf(Color c) const;
  // A picture of this one's format and palette holding pixels of the stored type, row by row
  // from the top (what a picture made from this one's rows needs).
  template <typename T>
  Picture withPixels(int width, int height, std::vector<T> pixels) const {
    if constexpr (std::is_same_v<T, std::uint8_t>) {
      return fromIndexes(width, height, format_, palette_, std::move(pixels));
    } else {
      return fromMatchedPixels(width, height, format_, palette_, std::move(pixels));
    }
  }
  // Every pixel's colour, row by row from the top: a copy, for comparisons.
  std::vector<Color> colors() const;

  // The colour that a write of c would store.
  Color matched(Color c) const;
  // The canonical index that a write of c stores in an indexed picture; std::logic_error for a
  // direct one.
  std::uint8_t matchedIndex(Color c) const;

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
  void requireRow(int y, bool indexes) const {
    if (static_cast<unsigned>(y) >= static_cast<unsigned>(height_) || storesIndexes_ != indexes)
        [[unlikely]]
      throwBadRow(y, indexes);
  }
  void requireIndexes() const {
    if (!storesIndexes_) [[unlikely]]
      throwWrongStorage(true);
  }
  [[noreturn]] void throwBadRow(int y, bool indexes) const;
  [[noreturn]] static void throwWrongStorage(bool indexesWanted);
  void markRowDirty(int y) {
    if (dirty_.empty()) {
      dirty_ = {y, y + 1};
    } else if (y < dirty_.top) {
      dirty_.top = y;
    } else if (y >= dirty_.bottom) {
      dirty_.bottom = y + 1;
    }
  }
  std::size_t offsetOf(int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
  }
  // After a change of format or palette.
  void noteStorage() { storesIndexes_ = isIndexed(format_) && palette_.size() <= kNoIndex; }
  void markAllDirty();
  // Every pixel white, in an array of count elements of the stored type; with keepArray the old
  // array is reused when it has room and is not much larger.
  void fillWhite(std::size_t count, bool keepArray);
  // convertTo4Bit for a direct picture: every pixel matched on its own.
  void convertColorsTo4Bit(const std::vector<Color>& standard);
  // lineTo along the pen's own row.
  void drawRowSpan(int x, int y);
  // The first palette entry nearest to c, remembered for the next call.
  std::size_t nearestEntry(Color c) const;
  std::size_t matchedEntry(Color c) const;
  // matchedIndex() where the storage is known to be indexes.
  std::uint8_t nearestIndex(Color c) const { return static_cast<std::uint8_t>(matchedEntry(c)); }

  int width_ = 0;
  int height_ = 0;
  PixelFormat format_ = PixelFormat::Bits24;
  // Whether the format is indexed and the palette short enough for bytes: kept apart, as every
  // pixel() asks.
  bool storesIndexes_ = false;
  std::vector<Color> palette_;
  std::vector<Color> colors_;          // a direct picture's pixels
  std::vector<std::uint8_t> indexes_;  // an indexed picture's pixels
  DrawingTools tools_;
  std::optional<Resolution> resolution_;
  RowRange dirty_;
  // The last palette match, since writes tend to repeat one colour.
  mutable Color lastWanted_ = kNoColor;
  mutable std::size_t lastMatched_ = 0;
};

template <>
inline const std::uint8_t* Picture::storedRow<std::uint8_t>(int y) const {
  return indexRow(y);
}
template <>
inline const Color* Picture::storedRow<Color>(int y) const {
  return row(y);
}
template <>
inline std::uint8_t* Picture::mutableStoredRow<std::uint8_t>(int y) {
  return mutableIndexRow(y);
}
template <>
inline Color* Picture::mutableStoredRow<Color>(int y) {
  return mutableRow(y);
}

// Eight stored indexes from p on as one 64-bit value.
inline std::uint64_t eightIndexes(const std::uint8_t* p) {
  std::uint64_t eight;
  std::memcpy(&eight, p, sizeof eight);
  return eight;
}

// How many of eight loaded indexes come before the first nonzero one, in the row's order (the
// loads are little-endian); 8 when all are zero.
inline int zeroBytesBefore(std::uint64_t eight) {
  static_assert(std::endian::native == std::endian::little);
  return std::countr_zero(eight) / 8;
}

// The 64-bit value of eight pixels of one index (below kNoIndex).
inline std::uint64_t eightOf(std::uint32_t index) {
  return std::uint64_t{index} * 0x0101010101010101u;
}

// The first position from x on, below end, whose index is not value (below kNoIndex), or end:
// eight at a time through a stretch of value, landing on the first other index.
inline int firstIndexOtherThan(const std::uint8_t* row, int x, int end, std::uint32_t value) {
  const std::uint64_t eightValues = eightOf(value);
  for (; x + 8 <= end; x += 8) {
    const std::uint64_t others = eightIndexes(row + x) ^ eightValues;
    if (others != 0) return x + zeroBytesBefore(others);
  }
  while (x < end && row[x] == value)
    ++x;
  return x;
}

// Applies f to each of count indexes from p on, in blocks of a fixed length, which the compiler
// turns into vector instructions for a plain f (16 or more indexes a step instead of one).
template <typename F>
void transformIndexes(std::uint8_t* p, std::size_t count, F f) {
  constexpr std::size_t kBlock = 64;
  std::size_t i = 0;
  for (; i + kBlock <= count; i += kBlock)
    for (std::size_t k = 0; k < kBlock; ++k)
      p[i + k] = f(p[i + k]);
  for (; i < count; ++i)
    p[i] = f(p[i]);
}

// Asks the kernel for huge pages for a large array that nothing has touched yet.
void adviseHugePages(const void* data, std::size_t bytes);

// An empty pixel array with room for count pixels. A large one asks the kernel for huge pages
// before anything touches it, so that filling it costs a few hundred page faults instead of a
// quarter of a million (the first touch of fresh memory used to cost more than decoding into it).
template <typename T = Color>
std::vector<T> emptyPixelArray(std::size_t count) {
  std::vector<T> pixels;
  pixels.reserve(count);
  adviseHugePages(pixels.data(), count * sizeof(T));
  return pixels;
}

// The palette an indexed format gets when none is given: black and white for 1 bit, the standard
// 16 colours for 4 bits, and for 8 bits those 16 followed by a 6x6x6 colour cube and greys.
std::vector<Color> standardPalette(PixelFormat format);

}  // namespace talvoren
