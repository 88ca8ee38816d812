#include "image/adjust_resolution.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/rounding.h"

namespace talvoren {

namespace {

// As many pixels as a BMP file may hold when read back.
constexpr std::uint64_t kMaxPixels = 200'000'000;
// A resolution already at a whole factor, read back from a file, may lie a hair below it.
constexpr double kSlack = 1e-6;

const char* const kNoResolution =
    "Das Bild hat keine Auflösung. Bitte zuerst eine setzen, zum Beispiel mit ImageMagick: "
    "convert bild.bmp -density 600 -units PixelsPerInch bild.bmp (600 für ein Bild mit 600 dpi).";
const char* const kTooLarge = "Das umgerechnete Bild wäre zu groß.";

// The smallest whole k with unitsPerMm / k at least perMm.
int factorFor(double perMm, double unitsPerMm) {
  return std::max(1, static_cast<int>(std::floor(unitsPerMm / perMm + kSlack)));
}

// For each pixel of the new axis the old pixel whose area holds its centre, the two axes'
// ends meeting.
std::vector<int> nearestSources(int newSize, int oldSize) {
  const double oldPerNew = static_cast<double>(oldSize) / newSize;
  std::vector<int> sources(static_cast<std::size_t>(newSize));
  for (int i = 0; i < newSize; ++i)
    sources[static_cast<std::size_t>(i)] =
        std::min(oldSize - 1, static_cast<int>(std::floor((i + 0.5) * oldPerNew)));
  return sources;
}

}  // namespace

std::optional<WholeFactors> AdjustResolution(Progress& progress, Picture& picture,
                                             const JobScale& scale) {
  if (!picture.resolution()) {
    progress.messageBox(kNoResolution);
    return std::nullopt;
  }
  const Resolution old = *picture.resolution();
  const double unitsPerMm = scale.unitsPerMm();
  const WholeFactors k{factorFor(old.xPerMm, unitsPerMm), factorFor(old.yPerMm, unitsPerMm)};
  const Resolution target{unitsPerMm / k.x, unitsPerMm / k.y};
  const double scaleX = target.xPerMm / old.xPerMm;
  const double scaleY = target.yPerMm / old.yPerMm;
  const auto w = static_cast<int>(
      std::clamp<long long>(roundHalfEven(picture.width() * scaleX), 1, INT32_MAX));
  const auto h = static_cast<int>(
      std::clamp<long long>(roundHalfEven(picture.height() * scaleY), 1, INT32_MAX));
  const std::uint64_t count = static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
  if (picture.width() == 0 || picture.height() == 0 || count > kMaxPixels) {
    progress.messageBox(kTooLarge);
    return std::nullopt;
  }

  // Made in one pass without pumping, so that no nested command can change the picture under it.
  const std::vector<int> columns = nearestSources(w, picture.width());
  const std::vector<int> rows = nearestSources(h, picture.height());
  Picture resampled = picture.visitStorage([&](auto tag) {
    using T = decltype(tag);
    std::vector<T> pixels = emptyPixelArray<T>(static_cast<std::size_t>(count));
    pixels.resize(static_cast<std::size_t>(count));
    T* out = pixels.data();
    for (int y = 0; y < h; ++y, out += w) {
      const T* source = picture.storedRow<T>(rows[static_cast<std::size_t>(y)]);
      for (int x = 0; x < w; ++x)
        out[x] = source[columns[static_cast<std::size_t>(x)]];
    }
    return picture.withPixels(w, h, std::move(pixels));
  });
  resampled.tools() = picture.tools();
  resampled.setResolution(target);
  picture = std::move(resampled);
  progress.repaintPicture();
  return k;
}

}  // namespace talvoren
