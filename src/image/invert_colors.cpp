#include "image/invert_colors.h"

#include "image/row_progress.h"

namespace talvoren {

namespace {

constexpr Color kColorBits = 0xFFFFFF;

// 24 and 32 bits hold every colour, and 5 bits a channel hold the complement of each of their
// colours; only a palette needs the complement matched to its nearest entry.
void invertRow(Picture& picture, int y) {
  Color* row = picture.mutableRow(y);
  const int width = picture.width();
  if (isIndexed(picture.format())) {
    for (int x = 0; x < width; ++x)
      row[x] = picture.matched(row[x] ^ kColorBits);
  } else {
    for (int x = 0; x < width; ++x)
      row[x] ^= kColorBits;
  }
}

}  // namespace

void InvertColors(Host& host, Picture& picture) {
  // A command nested in the pump may have resized the picture: its size is read for every row.
  for (int y = 0; y < picture.height(); ++y) {
    const int lastRow = picture.height() - 1;
    invertRow(picture, y);
    host.pump();
    host.setMitteilung(rowProgressText("Color invert. ", y, lastRow, " % erledigt"));
  }
  host.setMitteilung("konvertieren beendet");
}

}  // namespace talvoren
