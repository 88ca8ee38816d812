#include "platform/picture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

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
  auto channel = [](int v) {
    const int five = v >> 3;
    return (five << 3) | (five >> 2);
  };
  return rgb(channel(redOf(c)), channel(greenOf(c)), channel(blueOf(c)));
}

}  // namespace

std::vector<Color> emptyPixelArray(std::size_t count) {
  std::vector<Color> pixels;
  pixels.reserve(count);
  // Below two huge pages the advice gains little; the rounding keeps the advised range inside
  // the allocation.
  constexpr std::size_t kHugeAdviceFrom = std::size_t{2} << 20;
  const std::size_t bytes = count * sizeof(Color);
  if (bytes >= kHugeAdviceFrom) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(pixels.data());
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t last = (start + bytes) / page * page;
    // Only advice: where the kernel has no huge pages the array works as before. The address is
    // made from the rounded integer on purpose.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
  return pixels;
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
  const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  pixels_ = emptyPixelArray(count);
  pixels_.assign(count, matched(clWhite));
  markAllDirty();
}

Picture Picture::fromMatchedPixels(int width, int height, PixelFormat format,
                                   std::vector<Color> palette, std::vector<Color> pixels) {
  if (width < 0 || height < 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    throw std::logic_error("Picture::fromMatchedPixels: pixel count does not match the size");
  Picture picture(0, 0, format, std::move(palette));
  picture.width_ = width;
  picture.height_ = height;
  picture.pixels_ = std::move(pixels);
  picture.markAllDirty();
  return picture;
}

Color Picture::nearestPaletteColor(Color c) const {
  if (c == lastWanted_) return lastMatched_;
  Color best = palette_.empty() ? clBlack : palette_.front();
  int bestDistance = squaredDistance(best, c);
  for (Color p : palette_) {
    const int d = squaredDistance(p, c);
    if (d < bestDistance) {
      bestDistance = d;
      best = p;
      if (d == 0) break;
    }
  }
  lastWanted_ = c;
  lastMatched_ = best;
  return best;
}

Color Picture::matched(Color c) const {
  c &= 0xFFFFFFu;
  switch (format_) {
    case PixelFormat::Bits1:
    case PixelFormat::Bits4:
    case PixelFormat::Bits8:
      // The repeated colour first, without a call: painting runs of one colour is the common case.
      return c == lastWanted_ ? lastMatched_ : nearestPaletteColor(c);
    case PixelFormat::Bits16:
      return to555(c);
    default:
      return c;
  }
}

void Picture::setPixel(int x, int y, Color c) {
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(width_) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(height_))
    return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
          static_cast<std::size_t>(x)] = matched(c);
  markRowDirty(y);
}

void Picture::fill(Color c) {
  std::fill(pixels_.begin(), pixels_.end(), matched(c));
  markAllDirty();
}

void Picture::setSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<Color> resized = emptyPixelArray(count);
  resized.assign(count, matched(clWhite));
  const int keepW = std::min(width, width_);
  const int keepH = std::min(height, height_);
  for (int y = 0; y < keepH; ++y)
    std::copy_n(row(y), keepW, resized.begin() + static_cast<std::ptrdiff_t>(y) * width);
  pixels_ = std::move(resized);
  width_ = width;
  height_ = height;
  markAllDirty();
}

void Picture::resetToWhite(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  if (count > pixels_.capacity() || pixels_.capacity() / 2 > count)
    pixels_ = emptyPixelArray(count);
  pixels_.assign(count, matched(clWhite));
  markAllDirty();
}

void Picture::convertTo4Bit() {
  // An indexed picture holds only its palette's colours: when all of them are among the 16, no
  // pixel changes (a black-and-white board), and the pixels need not be visited.
  const bool pixelsStay =
      isIndexed(format_) && std::all_of(palette_.begin(), palette_.end(), [](Color c) {
        return std::find(std::begin(kStandardPalette16), std::end(kStandardPalette16), c) !=
               std::end(kStandardPalette16);
      });
  format_ = PixelFormat::Bits4;
  palette_ = standardPalette(PixelFormat::Bits4);
  lastWanted_ = kNoColor;
  if (pixelsStay) {
    markAllDirty();
    return;
  }
  // Artwork comes in runs of a few alternating colours: the last two matches are kept, so a run
  // costs no palette search; kNoColor marks an empty entry.
  Color wanted[2] = {kNoColor, kNoColor};
  Color match[2] = {0, 0};
  for (Color& p : pixels_) {
    if (p != wanted[0]) {
      if (p != wanted[1]) {
        wanted[1] = p;
        match[1] = nearestPaletteColor(p);
      }
      std::swap(wanted[0], wanted[1]);
      std::swap(match[0], match[1]);
    }
    p = match[0];
  }
  markAllDirty();
}

void Picture::markAllDirty() {
  dirty_ = {0, height_};
}

RowRange Picture::takeDirtyRows() {
  RowRange r{std::max(dirty_.top, 0), std::min(dirty_.bottom, height_)};
  dirty_ = {};
  return r;
}

}  // namespace talvoren
