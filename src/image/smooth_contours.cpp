#include "image/smooth_contours.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace talvoren {

namespace {

// This pass judges by red alone, not by pixel_tone's isDark (every channel below 64): red below
// 128 counts as dark, above 128 as light, 128 itself as neither. A pixel outside the picture
// reads as kOutside and so counts as light.
struct RedTones {
  static bool dark(Color c) { return redOf(c) < 128; }
  static bool light(Color c) { return redOf(c) > 128; }
};

// The same for indexes, from one table of the palette.
class RedTonesOfIndexes {
 public:
  explicit RedTonesOfIndexes(const Picture& picture) {
    for (std::size_t i = 0; i < picture.palette().size(); ++i) {
      dark_[i] = RedTones::dark(picture.palette()[i]);
      light_[i] = RedTones::light(picture.palette()[i]);
    }
  }
  bool dark(std::uint8_t i) const { return dark_[i]; }
  bool light(std::uint8_t i) const { return light_[i]; }

 private:
  std::array<bool, 256> dark_{};
  std::array<bool, 256> light_{};
};

// The four rules for every column but the last of row y, in place, so that each test sees the
// writes before it: a gap filled on the left makes the next test find a dark neighbour.
template <typename T, typename Tones>
void smoothStoredRow(Picture& picture, int y, const Tones& tones) {
  const int width = picture.width();
  const int height = picture.height();
  const auto black = static_cast<T>(picture.storedValueOf(picture.matched(clBlack)));
  const auto white = static_cast<T>(picture.storedValueOf(picture.matched(clWhite)));
  T* row = picture.mutableStoredRow<T>(y);
  T* below = y + 1 < height ? picture.mutableStoredRow<T>(y + 1) : nullptr;
  const T* twoBelow = y + 2 < height ? picture.storedRow<T>(y + 2) : nullptr;
  const int lastColumn = std::max(width - 2, 0);
  for (int x = 0; x <= lastColumn; ++x) {
    const T here = row[x];
    // Beyond the right or the bottom edge lies light.
    const bool rightInside = x + 2 < width;
    const bool downInside = twoBelow != nullptr;
    // The rules write only the right and the lower neighbour, never the pixels they test.
    if (tones.dark(here)) {
      if (rightInside && tones.dark(row[x + 2])) row[x + 1] = black;
      // A dark pixel two rows down means that the row below exists.
      if (downInside && tones.dark(twoBelow[x])) below[x] = black;
    } else if (tones.light(here)) {
      if ((!rightInside || tones.light(row[x + 2])) && x + 1 < width) row[x + 1] = white;
      if ((!downInside || tones.light(twoBelow[x])) && below != nullptr) below[x] = white;
    }
  }
}

void smoothRow(Picture& picture, int y) {
  if (y >= picture.height() || picture.width() == 0) return;
  if (picture.storesIndexes()) {
    smoothStoredRow<std::uint8_t>(picture, y, RedTonesOfIndexes(picture));
  } else {
    smoothStoredRow<Color>(picture, y, RedTones{});
  }
}

}  // namespace

void SmoothContours(Progress& progress, Picture& picture) {
  // Every row but the last, and at least one.
  for (int y = 0; y == 0 || y <= picture.height() - 2; ++y) {
    const int lastRow = picture.height() - 1;
    smoothRow(picture, y);
    progress.pump();
    progress.showStep({"Konturen glätten ", y, lastRow}, " %");
  }
  progress.setMitteilung("konturen sind ok");
}

}  // namespace talvoren
