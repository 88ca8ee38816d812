#include "platform/picture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace talvoren {

namespace {

int squaredDistance(Color a, Color b) {
  const int dr = redOf(a) - redOf(b);
  const int dg = greenOf(a) - greenOf(b);
  const int db = blueOf(a) - blueOf(b);
  return dr * dr + dg * dg + db * db;
}

// 5 bits a channel, widened again by repeating the top bits, so that white stays white.
Color to555(Color c) {
  // 200 becomes 25, then 200 | 6 = 206; 206 again gives 25, so matching a stored colour a second
  // time does not change it.
  auto channel = [](int v) {
    const int five = v >> 3;
    return (five << 3) | (five >> 2);
  };
  return rgb(channel(redOf(c)), channel(greenOf(c)), channel(blueOf(c)));
}

// Gives the kernel advice for the whole pages of [data, data + bytes); the rounding keeps the
// advised range inside the array. Only advice: where the kernel does not follow it, the array
// works as before.
void adviseWholePages(const void* data, std::size_t bytes, int advice) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t last = (start + bytes) / page * page;
  // The address is made from the rounded integer on purpose.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, advice);
}

// Gives the pages of a part of an array whose contents are no longer needed back to the kernel.
void releasePages(const void* data, std::size_t bytes) {
  adviseWholePages(data, bytes, MADV_DONTNEED);
}

}  // namespace

void adviseHugePages(const void* data, std::size_t bytes) {
  // Below two huge pages the advice gains little.
  constexpr std::size_t kHugeAdviceFrom = std::size_t{2} << 20;
  if (bytes >= kHugeAdviceFrom) adviseWholePages(data, bytes, MADV_HUGEPAGE);
}

std::vector<Color> standardPalette(PixelFormat format) {
  switch (format) {
    case PixelFormat::Bits1:
      return {clBlack, clWhite};
    case PixelFormat::Bits4:
      return {std::begin(kStandardPalette16), std::end(kStandardPalette16)};
    case PixelFormat::Bits8: {
      std::vector<Color> p(std::begin(kStandardPalette16), std::end(kStandardPalette16));
      for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
          for (int b = 0; b < 6; ++b)
            p.push_back(rgb(r * 51, g * 51, b * 51));
      // The 16 colours and the 216 of the cube make 232 entries; 24 greys from 8 to 238 fill up
      // the 256.
      for (int i = 0; p.size() < 256; ++i)
        p.push_back(rgb(8 + i * 10, 8 + i * 10, 8 + i * 10));
      return p;
    }
    default:
      return {};
  }
}

Picture::Picture(int width, int height, PixelFormat format, std::vector<Color> palette)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      format_(format),
      palette_(std::move(palette)) {
  if (isIndexed(format_) && palette_.empty()) palette_ = standardPalette(format_);
  if (!isIndexed(format_)) palette_.clear();
  noteStorage();
  fillWhite(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), false);
}

namespace {

void checkCount(int width, int height, std::size_t count, const char* maker) {
  if (width < 0 || height < 0 ||
      count != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    throw std::logic_error(std::string(maker) + ": pixel count does not match the size");
}

}  // namespace

Picture Picture::fromMatchedPixels(int width, int height, PixelFormat format,
                                   std::vector<Color> palette, std::vector<Color> pixels) {
  checkCount(width, height, pixels.size(), "Picture::fromMatchedPixels");
  Picture picture(0, 0, format, std::move(palette));
  picture.width_ = width;
  picture.height_ = height;
  if (picture.storesIndexes()) {
    picture.indexes_.resize(pixels.size());
    std::transform(pixels.begin(), pixels.end(), picture.indexes_.begin(),
                   [&](Color c) { return picture.nearestIndex(c); });
  } else {
    picture.colors_ = std::move(pixels);
  }
  picture.markAllDirty();
  return picture;
}

Picture Picture::fromIndexes(int width, int height, PixelFormat format, std::vector<Color> palette,
                             std::vector<std::uint8_t> indexes) {
  checkCount(width, height, indexes.size(), "Picture::fromIndexes");
  Picture picture(0, 0, format, std::move(palette));
  if (!picture.storesIndexes())
    throw std::logic_error("Picture::fromIndexes: a direct format keeps no indexes");
  picture.width_ = width;
  picture.height_ = height;
  picture.indexes_ = std::move(indexes);
  picture.markAllDirty();
  return picture;
}

std::size_t Picture::nearestEntry(Color c) const {
  std::size_t best = 0;
  int bestDistance = squaredDistance(palette_.front(), c);
  for (std::size_t i = 1; i < palette_.size() && bestDistance > 0; ++i) {
    const int d = squaredDistance(palette_[i], c);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  lastWanted_ = c;
  lastMatched_ = best;
  return best;
}

std::size_t Picture::matchedEntry(Color c) const {
  c &= 0xFFFFFFu;
  // The repeated colour first, without a call: painting runs of one colour is the common case.
  return c == lastWanted_ ? lastMatched_ : nearestEntry(c);
}

void Picture::throwBadRow(int y, bool indexes) const {
  if (storesIndexes_ != indexes) throwWrongStorage(indexes);
  throw std::logic_error("Bildzeile " + std::to_string(y) + " außerhalb des Bildes mit " +
                         std::to_string(height_) + " Zeilen");
}

void Picture::throwWrongStorage(bool indexesWanted) {
  throw std::logic_error(indexesWanted
                             ? "Bildpunkte als Indizes verlangt, das Bild speichert Farben"
                             : "Bildpunkte als Farben verlangt, das Bild speichert Indizes");
}

std::uint8_t Picture::matchedIndex(Color c) const {
  requireIndexes();
  return nearestIndex(c);
}

Color Picture::matched(Color c) const {
  if (isIndexed(format_)) return palette_[matchedEntry(c)];
  return format_ == PixelFormat::Bits16 ? to555(c) : c & 0xFFFFFFu;
}

std::uint32_t Picture::storedValueOf(Color c) const {
  if (!storesIndexes()) return c;
  const auto found = std::find(palette_.begin(), palette_.end(), c);
  return found == palette_.end() ? kNoIndex : static_cast<std::uint32_t>(found - palette_.begin());
}

std::vector<Color> Picture::colors() const {
  if (!storesIndexes()) return colors_;
  std::vector<Color> all(indexes_.size());
  std::transform(indexes_.begin(), indexes_.end(), all.begin(),
                 [&](std::uint8_t i) { return palette_[i]; });
  return all;
}

void Picture::setPixel(int x, int y, Color c) {
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(width_) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(height_))
    return;
  const std::size_t at = offsetOf(y) + static_cast<std::size_t>(x);
  if (storesIndexes()) {
    indexes_[at] = nearestIndex(c);
  } else {
    colors_[at] = matched(c);
  }
  markRowDirty(y);
}

void Picture::fill(Color c) {
  if (storesIndexes()) {
    std::fill(indexes_.begin(), indexes_.end(), nearestIndex(c));
  } else {
    std::fill(colors_.begin(), colors_.end(), matched(c));
  }
  markAllDirty();
}

namespace {

// array as count copies of value; an array with room for it is reused unless it is more than
// twice as large.
template <typename T>
void assignFresh(std::vector<T>& array, std::size_t count, T value, bool keepArray) {
  if (!keepArray || count > array.capacity() || array.capacity() / 2 > count)
    array = emptyPixelArray<T>(count);
  array.assign(count, value);
}

}  // namespace

void Picture::fillWhite(std::size_t count, bool keepArray) {
  if (storesIndexes()) {
    assignFresh(indexes_, count, nearestIndex(clWhite), keepArray);
    colors_ = {};
  } else {
    assignFresh(colors_, count, matched(clWhite), keepArray);
    indexes_ = {};
  }
  markAllDirty();
}

void Picture::setSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const int keepW = std::min(width, width_);
  const int keepH = std::min(height, height_);
  Picture old(0, 0, format_, palette_);
  std::swap(old.colors_, colors_);
  std::swap(old.indexes_, indexes_);
  old.width_ = width_;
  old.height_ = height_;
  width_ = width;
  height_ = height;
  fillWhite(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
  visitStorage([&](auto tag) {
    using T = decltype(tag);
    for (int y = 0; y < keepH; ++y)
      std::copy_n(old.storedRow<T>(y), keepW, mutableStoredRow<T>(y));
  });
  markAllDirty();
}

void Picture::resetToWhite(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  fillWhite(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), true);
}

void Picture::convertTo4Bit() {
  const std::vector<Color> standard = standardPalette(PixelFormat::Bits4);
  if (!storesIndexes()) {
    convertColorsTo4Bit(standard);
    return;
  }
  // An indexed picture holds only its palette's colours: one look-up table of old index to new
  // does it, and when that changes nothing (a 4-bit picture of the standard colours) the pixels
  // need not be visited.
  const Picture target(0, 0, PixelFormat::Bits4, standard);
  std::array<std::uint8_t, 256> to{};
  for (std::size_t i = 0; i < palette_.size(); ++i)
    to[i] = target.nearestIndex(palette_[i]);
  const bool same = palette_ == standard;
  const bool twoColours = palette_.size() <= 2;
  format_ = PixelFormat::Bits4;
  palette_ = standard;
  lastWanted_ = kNoColor;
  markAllDirty();
  if (same) return;
  if (twoColours) {
    // Black and white boards: index 0 or 1, many at a time.
    transformIndexes(indexes_.data(), indexes_.size(),
                     [first = to[0], second = to[1]](std::uint8_t p) -> std::uint8_t {
                       return p == 0 ? first : second;
                     });
    return;
  }
  for (std::uint8_t& p : indexes_)
    p = to[p];
}

void Picture::convertColorsTo4Bit(const std::vector<Color>& standard) {
  format_ = PixelFormat::Bits4;
  palette_ = standard;
  noteStorage();
  lastWanted_ = kNoColor;
  const std::size_t count = colors_.size();
  indexes_ = emptyPixelArray<std::uint8_t>(count);
  // Artwork comes in runs of a few alternating colours: the last two matches are kept, so a run
  // costs no palette search; kNoColor marks an empty entry.
  Color wanted[2] = {kNoColor, kNoColor};
  std::uint8_t match[2] = {0, 0};
  // A block at a time, the colours done given back to the kernel: the indexes grow by a quarter
  // of what the colours free, so the peak stays that of the colours.
  constexpr std::size_t kBlock = std::size_t{1} << 18;
  for (std::size_t start = 0; start < count; start += kBlock) {
    const std::size_t end = std::min(start + kBlock, count);
    indexes_.resize(end);
    for (std::size_t i = start; i < end; ++i) {
      const Color p = colors_[i];
      if (p != wanted[0]) {
        if (p != wanted[1]) {
          wanted[1] = p;
          match[1] = static_cast<std::uint8_t>(nearestEntry(p));
        }
        std::swap(wanted[0], wanted[1]);
        std::swap(match[0], match[1]);
      }
      indexes_[i] = match[0];
    }
    releasePages(colors_.data(), end * sizeof(Color));
  }
  colors_ = {};
  markAllDirty();
}

void Picture::markAllDirty() {
  dirty_ = {0, height_};
}

RowRange Picture::takeDirtyRows() {
  RowRange r{std::max(dirty_.top, 0), std::min(dirty_.bottom, height_)};
  // The default range 0 to 0 counts as empty, so the next change starts a new one. The revision is
  // not reset.
  dirty_ = {};
  return r;
}

}  // namespace talvoren
