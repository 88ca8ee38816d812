#include "image/smooth_contours.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace talvoren {

namespace {

// This pass judges by red alone, not by pixel_tone's isDark (every channel below 64): red below
// 128 counts as dark (-1), above 128 as light (1), 128 itself as neither (0). A pixel outside the
// picture reads as kOutside and so counts as light.
int redSide(Color c) {
  return redOf(c) < 128 ? -1 : (redOf(c) > 128 ? 1 : 0);
}
constexpr int kOutsideSide = 1;

// The four rules for every column but the last of row y, in place, so that each test sees the
// writes before it: a gap filled on the left makes the next test find a dark neighbour. side
// gives a stored pixel's redSide.
template <typename T, typename Side>
void smoothStoredRow(Picture& picture, int y, Side side) {
  const int width = picture.width();
  const int height = picture.height();
  const auto black = static_cast<T>(picture.storedValueOf(picture.matched(clBlack)));
  const auto white = static_cast<T>(picture.storedValueOf(picture.matched(clWhite)));
  T* row = picture.mutableStoredRow<T>(y);
  T* below = y + 1 < height ? picture.mutableStoredRow<T>(y + 1) : nullptr;
  const T* twoBelow = y + 2 < height ? picture.storedRow<T>(y + 2) : nullptr;
  const int lastColumn = std::max(width - 2, 0);
  for (int x = 0; x <= lastColumn; ++x) {
    const int here = side(row[x]);
    const int twoRight = x + 2 < width ? side(row[x + 2]) : kOutsideSide;
    const int twoDown = twoBelow != nullptr ? side(twoBelow[x]) : kOutsideSide;
    // The rules write only the right and the lower neighbour, never the pixels they test.
    if (here < 0) {
      if (twoRight < 0 && x + 1 < width) row[x + 1] = black;
      // A dark pixel two rows down means that the row below exists.
      if (twoDown < 0) below[x] = black;
    } else if (here > 0) {
      if (twoRight > 0 && x + 1 < width) row[x + 1] = white;
      if (twoDown > 0 && below != nullptr) below[x] = white;
    }
  }
}

void smoothRow(Picture& picture, int y) {
  if (y >= picture.height() || picture.width() == 0) return;
  if (!picture.storesIndexes()) {
    smoothStoredRow<Color>(picture, y, redSide);
    return;
  }
  // Each palette entry's side once; the row then needs no palette look-up.
  std::array<int, 256> sides{};
  for (std::size_t i = 0; i < picture.palette().size(); ++i)
    sides[i] = redSide(picture.palette()[i]);
  smoothStoredRow<std::uint8_t>(picture, y, [&](std::uint8_t i) { return sides[i]; });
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
