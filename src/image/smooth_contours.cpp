#include "image/smooth_contours.h"

#include <algorithm>

namespace talvoren {

namespace {

// This pass judges by red alone, not by pixel_tone's isDark (every channel below 64): red below
// 128 counts as dark, above 128 as light, 128 itself as neither. A pixel outside the picture
// reads as kOutside and so counts as light.
bool redBelow128(Color c) {
  return redOf(c) < 128;
}
bool redAbove128(Color c) {
  return redOf(c) > 128;
}

// The four rules for every column but the last of row y, in place, so that each test sees the
// writes before it: a gap filled on the left makes the next test find a dark neighbour.
void smoothRow(Picture& picture, int y) {
  const int width = picture.width();
  const int height = picture.height();
  if (y >= height || width == 0) return;
  const Color black = picture.matched(clBlack);
  const Color white = picture.matched(clWhite);
  Color* row = picture.mutableRow(y);
  Color* below = y + 1 < height ? picture.mutableRow(y + 1) : nullptr;
  const Color* twoBelow = y + 2 < height ? picture.row(y + 2) : nullptr;
  const int lastColumn = std::max(width - 2, 0);
  for (int x = 0; x <= lastColumn; ++x) {
    const Color here = row[x];
    const Color twoRight = x + 2 < width ? row[x + 2] : kOutside;
    const Color twoDown = twoBelow != nullptr ? twoBelow[x] : kOutside;
    // The rules write only the right and the lower neighbour, never the pixels they test.
    if (redBelow128(here)) {
      if (redBelow128(twoRight) && x + 1 < width) row[x + 1] = black;
      // A dark pixel two rows down means that the row below exists.
      if (redBelow128(twoDown)) below[x] = black;
    } else if (redAbove128(here)) {
      if (redAbove128(twoRight) && x + 1 < width) row[x + 1] = white;
      if (redAbove128(twoDown) && below != nullptr) below[x] = white;
    }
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
