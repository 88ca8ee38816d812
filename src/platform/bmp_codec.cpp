#include "platform/bmp_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <utility>

#include "platform/file_io.h"
#include "platform/io_error.h"
#include "platform/palette_slots.h"

namespace talvoren {

namespace {

const char* const kInvalid = "Bitmap ist ungültig";
const char* const kUnsupported = "Bitmap-Format wird nicht unterstützt";
const char* const kTruncated = "Bitmap-Datei ist unvollständig";
const char* const kTooBig = "Bitmap ist zu groß";

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::size_t kMaskOffset = kFileHeaderSize + kInfoHeaderSize;

constexpr std::uint32_t kBiRgb = 0;

// Pixels per metre that tools write without knowing the resolution: 72 and 96 dpi (2835 and
// 3780, or 2834 and 3779 from tools that cut the fraction off), besides 0.
constexpr std::int32_t kPlaceholderDensities[] = {2835, 3780};
// What a picture without a resolution is saved with (96 dpi, itself a placeholder).
constexpr std::uint32_t kUnknownDensity = 3780;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;

// What readBmpFile reads before it knows where the pixels lie: every header and colour table of
// a usual file.
constexpr std::size_t kHeadPiece = std::size_t{1} << 16;
// The stored rows it holds at a time while decoding a file.
constexpr std::size_t kRowPiece = std::size_t{1} << 18;

using Bytes = std::span<const unsigned char>;

[[noreturn]] void fail(const char* text) {
  throw IoError(text);
}

// "Bitmap ist zu groß" with the size and the limit it passes.
[[noreturn]] void failTooBig(const std::string& what) {
  throw IoError(std::string(kTooBig) + " (" + what + ")");
}

std::string pixelsText(std::uint64_t width, std::uint64_t height) {
  return std::to_string(width) + " × " + std::to_string(height) + " Bildpunkte";
}

std::uint16_t readU16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t readU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Bytes of one stored row: width * bits rounded up to whole 32-bit words.
std::uint64_t rowStride(std::uint64_t width, int bitCount) {
  return (width * static_cast<std::uint64_t>(bitCount) + 31) / 32 * 4;
}

// One colour channel of a bit-field pixel: where it lies and how wide it is.
struct ChannelMask {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  explicit ChannelMask(std::uint32_t m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    bits = std::popcount(m);
    if (bits < 32 && (m >> shift) != (std::uint32_t{1} << bits) - 1) fail(kInvalid);
  }

  // The channel widened or narrowed to 8 bits.
  int value(std::uint32_t pixel) const {
    if (bits == 0) return 0;
    const std::uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return static_cast<int>(v >> (bits - 8));
    const std::uint32_t max = (std::uint32_t{1} << bits) - 1;
    return static_cast<int>((v * 255 + max / 2) / max);
  }
};

// What the headers say about the pixel data.
struct BmpLayout {
  int width = 0;
  int height = 0;  // number of rows, never negative
  bool topDown = false;
  int bitCount = 0;
  std::uint32_t compression = kBiRgb;
  std::array<std::uint32_t, 3> masks{};  // red, green, blue for bit fields
  std::vector<Color> palette;
  std::size_t dataOffset = 0;
  std::uint64_t fileSize = 0;
  std::optional<Resolution> resolution;

  PixelFormat format() const { return static_cast<PixelFormat>(bitCount); }
  bool compressed() const { return compression == kBiRle8 || compression == kBiRle4; }
  // The picture row that stored row r fills, and the stored row that fills picture row r.
  int otherOrderRow(int r) const { return topDown ? r : height - 1 - r; }
  // Whether uncompressed rows are decoded in the file's order rather than the picture's. In a
  // bottom-up file one of the two is gone through backwards, a jump back at every row. 24-bit
  // rows read so took twice as long to decode, in cache misses at each row's start, while the
  // picture written backwards costs little; 32-bit rows are as large. Smaller rows are read
  // backwards mostly from the cache, and the picture growing from its start is faster for them.
  bool decodedInFileOrder() const { return bitCount >= 24; }
  // The stored row decoded i-th.
  int storedRowDecoded(int i) const { return decodedInFileOrder() ? i : otherOrderRow(i); }
};

bool isDeclaredDensity(std::int32_t pixelsPerMetre) {
  return pixelsPerMetre > 0 &&
         std::none_of(std::begin(kPlaceholderDensities), std::end(kPlaceholderDensities),
                      [&](std::int32_t placeholder) {
                        return pixelsPerMetre == placeholder || pixelsPerMetre == placeholder - 1;
                      });
}

// The header's pixels per metre as a resolution; an axis left at a placeholder takes the other
// axis's value, and with both at placeholders the picture has none.
std::optional<Resolution> declaredResolution(std::int32_t xPerMetre, std::int32_t yPerMetre) {
  const bool x = isDeclaredDensity(xPerMetre);
  const bool y = isDeclaredDensity(yPerMetre);
  if (!x && !y) return std::nullopt;
  if (!x) xPerMetre = yPerMetre;
  if (!y) yPerMetre = xPerMetre;
  return Resolution{xPerMetre / 1000.0, yPerMetre / 1000.0};
}

// Pixels per metre for the header; a value the field cannot hold is written as unknown.
std::uint32_t pixelsPerMetre(double perMm) {
  const double perMetre = std::round(perMm * 1000.0);
  return perMetre >= 1 && perMetre <= INT32_MAX ? static_cast<std::uint32_t>(perMetre)
                                                : kUnknownDensity;
}

void checkFormat(const BmpLayout& layout) {
  switch (layout.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      fail(kUnsupported);
  }
  switch (layout.compression) {
    case kBiRgb:
      break;
    case kBiRle8:
      if (layout.bitCount != 8) fail(kInvalid);
      break;
    case kBiRle4:
      if (layout.bitCount != 4) fail(kInvalid);
      break;
    case kBiBitfields:
      if (layout.bitCount != 16 && layout.bitCount != 32) fail(kInvalid);
      break;
    default:
      fail(kUnsupported);
  }
}

// Reads the colour table: count entries of entrySize bytes (blue, green, red[, unused]), cut to
// what lies before the pixel data.
void readPalette(Bytes bytes, std::size_t start, std::size_t count, std::size_t entrySize,
                 BmpLayout& layout) {
  if (layout.dataOffset < start) fail(kInvalid);
  count = std::min(count, (layout.dataOffset - start) / entrySize);
  if (count == 0) fail(kInvalid);
  if (start + count * entrySize > bytes.size()) fail(kTruncated);
  layout.palette.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* e = bytes.data() + start + i * entrySize;
    layout.palette.push_back(rgb(e[2], e[1], e[0]));
  }
}

// The layout from the file's first bytes, which hold at least everything before the pixel data
// (or the whole file, if it is shorter), and the file's size.
BmpLayout readLayout(Bytes bytes, std::uint64_t fileSize) {
  if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') fail(kInvalid);
  if (bytes.size() < kFileHeaderSize + 4) fail(kTruncated);
  const unsigned char* p = bytes.data();
  BmpLayout layout;
  layout.fileSize = fileSize;
  layout.dataOffset = readU32(p + 10);
  const std::uint32_t headerSize = readU32(p + kFileHeaderSize);
  const bool core = headerSize == kCoreHeaderSize;
  if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
      headerSize != 124)
    fail(kUnsupported);
  if (bytes.size() < kFileHeaderSize + headerSize) fail(kTruncated);

  // Phase one: size, depth and compression.
  std::uint32_t colorsUsed = 0;
  if (core) {
    layout.width = readU16(p + 18);
    layout.height = readU16(p + 20);
    layout.bitCount = readU16(p + 24);
  } else {
    const auto width = static_cast<std::int32_t>(readU32(p + 18));
    const auto height = static_cast<std::int32_t>(readU32(p + 22));
    if (width < 0 || height == INT32_MIN) fail(kInvalid);
    layout.width = width;
    layout.height = height < 0 ? -height : height;
    layout.topDown = height < 0;
    layout.bitCount = readU16(p + 28);
    layout.compression = readU32(p + 30);
    layout.resolution = declaredResolution(static_cast<std::int32_t>(readU32(p + 38)),
                                           static_cast<std::int32_t>(readU32(p + 42)));
    colorsUsed = readU32(p + 46);
  }
  checkFormat(layout);
  const auto width = static_cast<std::uint64_t>(layout.width);
  const auto height = static_cast<std::uint64_t>(layout.height);
  if (width * height > kMaxPicturePixels)
    failTooBig(pixelsText(width, height) + ", erlaubt sind " + std::to_string(kMaxPicturePixels));
  if (layout.dataOffset > fileSize) fail(kTruncated);

  // Phase two: the bit-field masks, which a plain info header keeps right after itself.
  std::size_t paletteStart = kFileHeaderSize + headerSize;
  if (layout.compression == kBiBitfields) {
    if (headerSize == kInfoHeaderSize) paletteStart += 12;
    if (bytes.size() < kMaskOffset + 12) fail(kTruncated);
    for (std::size_t i = 0; i < 3; ++i)
      layout.masks[i] = readU32(p + kMaskOffset + 4 * i);
    if (layout.bitCount == 16 &&
        std::max({layout.masks[0], layout.masks[1], layout.masks[2]}) > 0xFFFFu)
      fail(kInvalid);
  } else if (layout.bitCount == 16) {
    layout.masks = {0x7C00, 0x03E0, 0x001F};
  }

  // Phase three: the colour table of the indexed formats.
  if (layout.bitCount <= 8) {
    const std::size_t fullCount = std::size_t{1} << layout.bitCount;
    const std::size_t count =
        colorsUsed == 0 ? fullCount : std::min<std::size_t>(colorsUsed, fullCount);
    readPalette(bytes, paletteStart, count, core ? 3 : 4, layout);
  } else if (layout.dataOffset < paletteStart) {
    fail(kInvalid);  // pixel data inside the headers
  }
  // A bitmap without pixels reads as the empty picture, however long its other side.
  if (layout.width == 0 || layout.height == 0) layout.width = layout.height = 0;
  return layout;
}

// For each possible file index the canonical index the picture keeps (the first entry of its
// colour, for a table that repeats colours); indexes past the colour table read as the palette
// colour nearest to black.
std::array<std::uint8_t, 256> pictureIndexes(const BmpLayout& layout) {
  const Picture probe(0, 0, layout.format(), layout.palette);
  std::array<std::uint8_t, 256> indexes;
  indexes.fill(probe.matchedIndex(clBlack));
  for (std::size_t i = 0; i < layout.palette.size(); ++i)
    indexes[i] = static_cast<std::uint8_t>(probe.storedValueOf(layout.palette[i]));
  return indexes;
}

// Where the stored rows of uncompressed pixel data come from: the file's bytes in memory, or the
// file read in pieces.
class StoredRows {
 public:
  explicit StoredRows(const BmpLayout& layout)
      : stride_(rowStride(static_cast<std::uint64_t>(layout.width), layout.bitCount)) {
    // The last row may lack its padding; everything before it must be there.
    if (layout.height > 0) {
      const std::uint64_t needed =
          stride_ * static_cast<std::uint64_t>(layout.height - 1) +
          (static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(layout.bitCount) +
           7) /
              8;
      if (needed > layout.fileSize - layout.dataOffset) fail(kTruncated);
    }
  }
  virtual ~StoredRows() = default;
  StoredRows(const StoredRows&) = delete;
  StoredRows& operator=(const StoredRows&) = delete;

  // Stored row r, counted from the start of the pixel data: the row's bytes, the padding too
  // except perhaps for the last row of the file.
  virtual const unsigned char* row(std::uint64_t r) = 0;

 protected:
  std::uint64_t stride_;
};

class RowsInMemory final : public StoredRows {
 public:
  RowsInMemory(Bytes bytes, const BmpLayout& layout)
      : StoredRows(layout), pixelData_(bytes.data() + layout.dataOffset) {}
  const unsigned char* row(std::uint64_t r) override { return pixelData_ + r * stride_; }

 private:
  const unsigned char* pixelData_;
};

// Holds about kRowPiece bytes of rows at a time, read when a row outside them is asked for; the
// rows are asked for in the order they are decoded, which may run backwards through the file.
class RowsFromFile final : public StoredRows {
 public:
  RowsFromFile(RandomAccessFile& file, const BmpLayout& layout)
      : StoredRows(layout),
        file_(file),
        dataOffset_(layout.dataOffset),
        backwards_(!layout.topDown && !layout.decodedInFileOrder()),
        // A picture 0 pixels wide has rows of 0 bytes: one piece holds as many as are asked for.
        rowsAtOnce_(std::max<std::uint64_t>(1, kRowPiece / std::max<std::uint64_t>(stride_, 1))),
        piece_(static_cast<std::size_t>(rowsAtOnce_ * stride_)) {}

  const unsigned char* row(std::uint64_t r) override {
    if (r < first_ || r >= first_ + held_) load(pieceStart(r));
    return piece_.data() + (r - first_) * stride_;
  }

 private:
  // The first row of the piece that holds row r and the rows asked for after it.
  std::uint64_t pieceStart(std::uint64_t r) const {
    if (!backwards_) return r;
    return r + 1 >= rowsAtOnce_ ? r + 1 - rowsAtOnce_ : 0;
  }

  void load(std::uint64_t first) {
    const std::uint64_t offset = dataOffset_ + first * stride_;
    const std::size_t wanted = static_cast<std::size_t>(
        std::min<std::uint64_t>(piece_.size(), file_.size() - std::min(offset, file_.size())));
    // The file may have shrunk since its size was read.
    if (file_.readAt(offset, piece_.data(), wanted) != wanted) fail(kTruncated);
    first_ = first;
    held_ = stride_ == 0 ? rowsAtOnce_ : (wanted + stride_ - 1) / stride_;
  }

  RandomAccessFile& file_;
  std::uint64_t dataOffset_;
  bool backwards_;
  std::uint64_t rowsAtOnce_;
  std::vector<unsigned char> piece_;
  std::uint64_t first_ = 0;
  std::uint64_t held_ = 0;
};

// Calls decodeRow(source, destination) for every row of uncompressed pixel data, in the order
// the layout gives. In picture order the array grows from its start, each row cleared just
// before it is written; in the file's order, which may fill it from the end up, it is cleared
// whole first.
template <typename T, typename RowDecoder>
std::vector<T> decodeRows(StoredRows& rows, const BmpLayout& layout, RowDecoder decodeRow) {
  const auto width = static_cast<std::size_t>(layout.width);
  const std::size_t count = width * static_cast<std::size_t>(layout.height);
  std::vector<T> pixels = emptyPixelArray<T>(count);
  const bool fileOrder = layout.decodedInFileOrder();
  if (fileOrder) pixels.resize(count);
  for (int i = 0; i < layout.height; ++i) {
    if (!fileOrder) pixels.resize(pixels.size() + width);
    const int r = layout.storedRowDecoded(i);
    decodeRow(rows.row(static_cast<std::uint64_t>(r)),
              pixels.data() + static_cast<std::size_t>(layout.otherOrderRow(r)) * width);
  }
  return pixels;
}

// For every byte of 1- or 4-bit pixel data, the picture's indexes of its PerByte pixels, the
// first from the byte's top bits.
template <std::size_t PerByte>
std::vector<std::array<std::uint8_t, PerByte>> pixelsOfEveryByte(
    const std::array<std::uint8_t, 256>& indexes) {
  constexpr unsigned kBits = 8 / PerByte;
  constexpr unsigned kMask = (1u << kBits) - 1;
  std::vector<std::array<std::uint8_t, PerByte>> table(256);
  for (unsigned byte = 0; byte < 256; ++byte)
    for (unsigned i = 0; i < PerByte; ++i)
      table[byte][i] = indexes[(byte >> (8 - kBits * (i + 1))) & kMask];
  return table;
}

std::vector<std::uint8_t> decodeIndexed(StoredRows& rows, const BmpLayout& layout) {
  const std::array<std::uint8_t, 256> indexes = pictureIndexes(layout);
  const int width = layout.width;
  using Index = std::uint8_t;
  switch (layout.bitCount) {
    case 1: {
      // Each byte's eight pixels from a table of all 256 bytes, copied at once.
      const auto eights = pixelsOfEveryByte<8>(indexes);
      return decodeRows<Index>(rows, layout, [&](const unsigned char* s, Index* d) {
        int x = 0;
        for (; x + 8 <= width; x += 8, ++s)
          std::memcpy(d + x, eights[*s].data(), sizeof eights[*s]);
        for (int bit = 0; x < width; ++x, ++bit)
          d[x] = eights[*s][static_cast<std::size_t>(bit)];
      });
    }
    case 4: {
      const auto pairs = pixelsOfEveryByte<2>(indexes);
      return decodeRows<Index>(rows, layout, [&](const unsigned char* s, Index* d) {
        int x = 0;
        for (; x + 2 <= width; x += 2, ++s)
          std::memcpy(d + x, pairs[*s].data(), sizeof pairs[*s]);
        if (x < width) d[x] = pairs[*s][0];
      });
    }
    default:
      return decodeRows<Index>(rows, layout, [&](const unsigned char* s, Index* d) {
        for (int x = 0; x < width; ++x)
          d[x] = indexes[s[x]];
      });
  }
}

// Run-length coded 8 or 4 bit data: pairs of count and value, or escapes after a zero count for
// end of line, end of bitmap, a jump, and a literal stretch. Pixels a file skips keep index 0;
// runs beyond the right edge are clipped, jumps beyond the last row end the picture.
std::vector<std::uint8_t> decodeRle(Bytes bytes, const BmpLayout& layout) {
  const std::array<std::uint8_t, 256> indexes = pictureIndexes(layout);
  const bool fourBits = layout.compression == kBiRle4;
  const std::int64_t width = layout.width;
  std::vector<std::uint8_t> pixels(
      static_cast<std::size_t>(width) * static_cast<std::size_t>(layout.height), indexes[0]);
  const unsigned char* p = bytes.data() + layout.dataOffset;
  const unsigned char* const end = bytes.data() + bytes.size();
  std::int64_t x = 0;
  std::int64_t r = 0;
  // Writes count pixels from x on, pixel i taking colour index indexAt(i).
  auto put = [&](std::int64_t count, auto indexAt) {
    std::uint8_t* d =
        pixels.data() + static_cast<std::size_t>(layout.otherOrderRow(static_cast<int>(r))) *
                            static_cast<std::size_t>(width);
    const std::int64_t stop = std::min(x + count, width);
    for (std::int64_t i = 0; x + i < stop; ++i)
      d[x + i] = indexes[static_cast<std::size_t>(indexAt(i))];
    x += count;
  };
  while (r < layout.height) {
    if (end - p < 2) {
      if (r == layout.height - 1 && x >= width) break;  // last row complete, end marker missing
      fail(kTruncated);
    }
    const unsigned count = p[0];
    const unsigned value = p[1];
    p += 2;
    if (count > 0) {
      if (fourBits) {
        put(count, [&](std::int64_t i) { return (i & 1) ? value & 0x0F : value >> 4; });
      } else {
        put(count, [&](std::int64_t) { return value; });
      }
    } else if (value == 0) {
      x = 0;
      ++r;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (end - p < 2) fail(kTruncated);
      x += p[0];
      r += p[1];
      p += 2;
    } else {
      const std::size_t literalBytes = fourBits ? (value + 1) / 2 : value;
      if (static_cast<std::size_t>(end - p) < literalBytes) fail(kTruncated);
      const unsigned char* literal = p;
      if (fourBits) {
        put(value, [&](std::int64_t i) {
          return (i & 1) ? literal[i >> 1] & 0x0F : literal[i >> 1] >> 4;
        });
      } else {
        put(value, [&](std::int64_t i) { return literal[i]; });
      }
      // Literal stretches are padded to whole 16-bit words.
      p += std::min<std::size_t>((literalBytes + 1) & ~std::size_t{1},
                                 static_cast<std::size_t>(end - p));
    }
  }
  return pixels;
}

std::vector<Color> decode16(StoredRows& rows, const BmpLayout& layout) {
  // Every 16-bit value mapped once to the colour the picture keeps for it.
  const ChannelMask red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]);
  const Picture probe(0, 0, PixelFormat::Bits16);
  std::vector<Color> colors(65536);
  for (std::uint32_t v = 0; v < colors.size(); ++v)
    colors[v] = probe.matched(rgb(red.value(v), green.value(v), blue.value(v)));
  const int width = layout.width;
  return decodeRows<Color>(rows, layout, [&](const unsigned char* s, Color* d) {
    for (int x = 0; x < width; ++x)
      d[x] = colors[readU16(s + std::ptrdiff_t{2} * x)];
  });
}

// Two stored 24-bit pixels (blue, green, red, blue, green, red) from the eight bytes at s, as
// the two colours one 64-bit store puts in place: one load and one byte reversal for both.
std::uint64_t twoColorsOf24Bits(const unsigned char* s) {
  static_assert(std::endian::native == std::endian::little, "colours are stored little-endian");
  std::uint64_t word = 0;
  std::memcpy(&word, s, sizeof word);
  // Byte k of the reversed word is s[7 - k]: the first pixel is its top three bytes, the second
  // its bytes 2 to 4, each red lowest as a colour keeps it.
  const std::uint64_t reversed = __builtin_bswap64(word);
  return (reversed >> 40) | ((reversed << 16) & 0x00FFFFFF00000000u);
}

std::vector<Color> decode24(StoredRows& rows, const BmpLayout& layout) {
  const int width = layout.width;
  return decodeRows<Color>(rows, layout, [&](const unsigned char* s, Color* d) {
    // Four pixels a step, while the loads' eight bytes stay inside the row's pixels (the last
    // row of a file may end there).
    int x = 0;
    for (; x + 5 <= width; x += 4, s += 12) {
      const std::uint64_t first = twoColorsOf24Bits(s);
      const std::uint64_t second = twoColorsOf24Bits(s + 6);
      std::memcpy(d + x, &first, sizeof first);
      std::memcpy(d + x + 2, &second, sizeof second);
    }
    for (; x < width; ++x, s += 3)
      d[x] = rgb(s[2], s[1], s[0]);
  });
}

std::vector<Color> decode32(StoredRows& rows, const BmpLayout& layout) {
  const int width = layout.width;
  if (layout.compression == kBiRgb) {
    return decodeRows<Color>(rows, layout, [&](const unsigned char* s, Color* d) {
      for (int x = 0; x < width; ++x, s += 4)
        d[x] = rgb(s[2], s[1], s[0]);
    });
  }
  const ChannelMask red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]);
  return decodeRows<Color>(rows, layout, [&](const unsigned char* s, Color* d) {
    for (int x = 0; x < width; ++x, s += 4) {
      const std::uint32_t v = readU32(s);
      d[x] = rgb(red.value(v), green.value(v), blue.value(v));
    }
  });
}

Picture pictureOf(const BmpLayout& layout, std::vector<Color> pixels) {
  return Picture::fromMatchedPixels(layout.width, layout.height, layout.format(), {},
                                    std::move(pixels));
}

Picture pictureOf(const BmpLayout& layout, std::vector<std::uint8_t> indexes) {
  return Picture::fromIndexes(layout.width, layout.height, layout.format(), layout.palette,
                              std::move(indexes));
}

Picture decodeUncompressed(StoredRows& rows, const BmpLayout& layout) {
  switch (layout.bitCount) {
    case 16:
      return pictureOf(layout, decode16(rows, layout));
    case 24:
      return pictureOf(layout, decode24(rows, layout));
    case 32:
      return pictureOf(layout, decode32(rows, layout));
    default:
      return pictureOf(layout, decodeIndexed(rows, layout));
  }
}

// The picture decode() makes, with the file's resolution; a picture too large for the memory is
// refused as too big.
template <typename Decode>
Picture decodedPicture(const BmpLayout& layout, Decode decode) {
  try {
    Picture picture = decode();
    picture.setResolution(layout.resolution);
    return picture;
  } catch (const std::bad_alloc&) {
    failTooBig(pixelsText(static_cast<std::uint64_t>(layout.width),
                          static_cast<std::uint64_t>(layout.height)) +
               ", mehr als der freie Arbeitsspeicher fasst");
  }
}

void putU16(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

void putU32(unsigned char* p, std::uint32_t v) {
  putU16(p, v);
  putU16(p + 2, v >> 16);
}

// The index a colour is written with: its first entry among the count written ones, found in one
// probe of PaletteSlots, or for a colour missing from them (a palette longer than the depth
// allows) the nearest written entry.
class WrittenIndex {
 public:
  WrittenIndex(const std::vector<Color>& palette, std::size_t count)
      : written_(palette.begin(), palette.begin() + static_cast<std::ptrdiff_t>(count)),
        slots_(written_),
        probe_(0, 0, PixelFormat::Bits8, written_) {}

  std::uint8_t operator()(Color c) const {
    const int found = slots_.probe().find(c);
    return found >= 0 ? static_cast<std::uint8_t>(found) : probe_.matchedIndex(c);
  }

 private:
  std::vector<Color> written_;
  PaletteSlots slots_;
  Picture probe_;  // matches colours against the written entries
};

// For every index a picture stores, the index written to the file: the stored index itself for
// an entry that is written (it is canonical), the nearest written entry for one past them.
std::array<std::uint8_t, 256> writtenIndexes(const std::vector<Color>& palette,
                                             const WrittenIndex& indexOf) {
  std::array<std::uint8_t, 256> indexes{};
  for (std::size_t i = 0; i < palette.size() && i < indexes.size(); ++i)
    indexes[i] = indexOf(palette[i]);
  return indexes;
}

// The written indexes of count pixels packed into one byte from its high bits down, the bits of
// missing pixels 0.
template <int Bits>
unsigned char packedByte(const std::uint8_t* s, int count,
                         const std::array<std::uint8_t, 256>& written) {
  // Each index shifted to its place on its own, so pixels do not wait for each other; unrolled,
  // every shift is a constant.
  unsigned byte = 0;
#pragma GCC unroll 8
  for (int k = 0; k < count; ++k)
    byte |= static_cast<unsigned>(written[s[k]]) << (8 - Bits * (k + 1));
  return static_cast<unsigned char>(byte);
}

// A row of a 1-, 4- or 8-bit file: every whole byte built in a register, then the last, partly
// filled byte.
template <int Bits>
void packIndexes(const std::uint8_t* s, unsigned char* d, int width,
                 const std::array<std::uint8_t, 256>& written) {
  constexpr int kPerByte = 8 / Bits;
  const int wholeBytes = width / kPerByte;
  for (int b = 0; b < wholeBytes; ++b, s += kPerByte)
    d[b] = packedByte<Bits>(s, kPerByte, written);
  if (const int rest = width % kPerByte; rest > 0)
    d[wholeBytes] = packedByte<Bits>(s, rest, written);
}

// Packs one row of an indexed picture into the stored row of its depth.
void encodeIndexRow(const std::uint8_t* s, unsigned char* d, int width, int bitCount,
                    const std::array<std::uint8_t, 256>& written) {
  switch (bitCount) {
    case 1:
      packIndexes<1>(s, d, width, written);
      break;
    case 4:
      packIndexes<4>(s, d, width, written);
      break;
    default:
      packIndexes<8>(s, d, width, written);
  }
}

// The stored bytes of one pixel: blue, green, red.
void putStored24Bits(unsigned char* d, Color c) {
  d[0] = static_cast<unsigned char>(blueOf(c));
  d[1] = static_cast<unsigned char>(greenOf(c));
  d[2] = static_cast<unsigned char>(redOf(c));
}

// The eight bytes whose first six are the stored 24-bit pixels of two colours, the last two 0;
// the reverse of twoColorsOf24Bits.
std::uint64_t stored24BitsOfTwo(Color first, Color second) {
  // Reversed, the bytes of first end up at 0 to 2 in stored order, those of second at 3 to 5.
  return __builtin_bswap64((std::uint64_t{first} << 40) |
                           (std::uint64_t{second & 0xFFFFFFu} << 16));
}

// A row of a 24-bit file, four pixels in two 64-bit stores a step while their eight bytes stay
// inside the row's pixels (the two zero bytes each writes beyond its pixels are overwritten by
// the next step).
void pack24Bits(const Color* s, unsigned char* d, int width) {
  int x = 0;
  for (; x + 5 <= width; x += 4, s += 4, d += 12) {
    const std::uint64_t first = stored24BitsOfTwo(s[0], s[1]);
    const std::uint64_t second = stored24BitsOfTwo(s[2], s[3]);
    std::memcpy(d, &first, sizeof first);
    std::memcpy(d + 6, &second, sizeof second);
  }
  for (; x < width; ++x, ++s, d += 3)
    putStored24Bits(d, *s);
}

// The rows of an indexed picture whose palette is too long for indexes, so that it keeps colours:
// each colour's first entry among the written ones, or the nearest written entry.
template <typename StoredRow>
void encodeLongPaletteRows(const Picture& picture, const WrittenIndex& indexOf,
                           StoredRow storedRow) {
  std::array<std::uint8_t, 256> same{};
  for (std::size_t i = 0; i < same.size(); ++i)
    same[i] = static_cast<std::uint8_t>(i);
  std::vector<std::uint8_t> indexes(static_cast<std::size_t>(picture.width()));
  for (int y = 0; y < picture.height(); ++y) {
    const Color* row = picture.row(y);
    std::transform(row, row + picture.width(), indexes.begin(), indexOf);
    encodeIndexRow(indexes.data(), storedRow(y), picture.width(),
                   static_cast<int>(picture.format()), same);
  }
}

// Packs one row of a direct picture into the stored row of its depth.
void encodeColorRow(const Color* s, unsigned char* d, int width, int bitCount) {
  switch (bitCount) {
    case 16:
      for (int x = 0; x < width; ++x)
        putU16(d + std::ptrdiff_t{2} * x,
               static_cast<std::uint32_t>((redOf(s[x]) >> 3) << 10 | (greenOf(s[x]) >> 3) << 5 |
                                          blueOf(s[x]) >> 3));
      break;
    case 24:
      pack24Bits(s, d, width);
      break;
    default:
      for (int x = 0; x < width; ++x, d += 4)
        putStored24Bits(d, s[x]);
  }
}

}  // namespace

Picture decodeBmp(std::span<const unsigned char> bytes) {
  const BmpLayout layout = readLayout(bytes, bytes.size());
  if (layout.compressed())
    return decodedPicture(layout, [&] { return pictureOf(layout, decodeRle(bytes, layout)); });
  RowsInMemory rows(bytes, layout);
  return decodedPicture(layout, [&] { return decodeUncompressed(rows, layout); });
}

std::vector<unsigned char> encodeBmp(const Picture& picture) {
  const int bitCount = static_cast<int>(picture.format());
  const int width = picture.width();
  const int height = picture.height();
  const std::size_t paletteCount =
      isIndexed(picture.format()) ? std::min(picture.palette().size(), std::size_t{1} << bitCount)
                                  : 0;
  const std::size_t stride = rowStride(static_cast<std::uint64_t>(width), bitCount);
  const std::size_t dataOffset = kFileHeaderSize + kInfoHeaderSize + 4 * paletteCount;
  const std::size_t dataSize = stride * static_cast<std::size_t>(height);
  // The file header holds the size in 32 bits.
  if (dataOffset + dataSize > 0xFFFFFFFFu)
    failTooBig(std::to_string(dataOffset + dataSize) +
               " Bytes, eine BMP-Datei fasst höchstens 4294967295");
  std::vector<unsigned char> out(dataOffset + dataSize);
  unsigned char* p = out.data();

  // Headers: BITMAPFILEHEADER, then BITMAPINFOHEADER for a bottom-up BI_RGB bitmap.
  p[0] = 'B';
  p[1] = 'M';
  putU32(p + 2, static_cast<std::uint32_t>(out.size()));
  putU32(p + 10, static_cast<std::uint32_t>(dataOffset));
  putU32(p + 14, kInfoHeaderSize);
  putU32(p + 18, static_cast<std::uint32_t>(width));
  putU32(p + 22, static_cast<std::uint32_t>(height));
  putU16(p + 26, 1);
  putU16(p + 28, static_cast<std::uint32_t>(bitCount));
  putU32(p + 30, kBiRgb);
  putU32(p + 34, static_cast<std::uint32_t>(dataSize));
  const std::optional<Resolution>& resolution = picture.resolution();
  putU32(p + 38, resolution ? pixelsPerMetre(resolution->xPerMm) : kUnknownDensity);
  putU32(p + 42, resolution ? pixelsPerMetre(resolution->yPerMm) : kUnknownDensity);
  putU32(p + 46, static_cast<std::uint32_t>(paletteCount));
  putU32(p + 50, static_cast<std::uint32_t>(paletteCount));

  for (std::size_t i = 0; i < paletteCount; ++i) {
    const Color c = picture.palette()[i];
    unsigned char* e = p + kFileHeaderSize + kInfoHeaderSize + 4 * i;
    e[0] = static_cast<unsigned char>(blueOf(c));
    e[1] = static_cast<unsigned char>(greenOf(c));
    e[2] = static_cast<unsigned char>(redOf(c));
  }

  auto storedRow = [&](int y) {
    return p + dataOffset + static_cast<std::size_t>(height - 1 - y) * stride;
  };
  if (picture.storesIndexes()) {
    const std::array<std::uint8_t, 256> written =
        writtenIndexes(picture.palette(), WrittenIndex(picture.palette(), paletteCount));
    for (int y = 0; y < height; ++y)
      encodeIndexRow(picture.indexRow(y), storedRow(y), width, bitCount, written);
  } else if (isIndexed(picture.format())) {
    encodeLongPaletteRows(picture, WrittenIndex(picture.palette(), paletteCount), storedRow);
  } else {
    for (int y = 0; y < height; ++y)
      encodeColorRow(picture.row(y), storedRow(y), width, bitCount);
  }
  return out;
}

namespace {

// The file's picture: the headers and colour tables first, then the rows in pieces, so that a
// large file is never held whole beside its picture. Compressed data is read whole, as it is
// decoded as one stream.
Picture readBmpPieces(const std::string& path) {
  RandomAccessFile file(path);
  if (!file.isRegular()) return decodeBmp(readFileBytes(path));
  std::vector<unsigned char> head(
      static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), kHeadPiece)));
  head.resize(file.readAt(0, head.data(), head.size()));
  if (head.size() >= kFileHeaderSize) {
    const std::uint64_t dataOffset = readU32(head.data() + 10);
    if (dataOffset > head.size() && dataOffset <= file.size()) {
      const std::size_t had = head.size();
      head.resize(static_cast<std::size_t>(dataOffset));
      head.resize(had + file.readAt(had, head.data() + had, head.size() - had));
    }
  }
  const BmpLayout layout = readLayout(head, file.size());
  if (layout.compressed()) return decodeBmp(readFileBytes(path));
  RowsFromFile rows(file, layout);
  return decodedPicture(layout, [&] { return decodeUncompressed(rows, layout); });
}

}  // namespace

Picture readBmpFile(const std::string& path) {
  // Whatever fails names the file.
  try {
    return readBmpPieces(path);
  } catch (const IoError& error) {
    throw IoError(error.reason(), path);
  }
}

void writeBmpFile(const std::string& path, const Picture& picture) {
  const std::vector<unsigned char> bytes = encodeBmp(picture);
  writeFileSafely(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

}  // namespace talvoren
