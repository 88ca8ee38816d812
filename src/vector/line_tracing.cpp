#include "vector/line_tracing.h"

#include <cstdint>

#include "plot/buffer_usage.h"
#include "vector/contour_follower.h"
#include "vector/pixel_tone.h"

namespace talvoren {

namespace {

// Skips the white pixels from column j on, up to column W - 2 at most, through the row of
// indexes as a plain array; taken anew after every follower call, since the follower pumps.
int nextNonWhite(const Picture& picture, int j, int i) {
  if (i >= picture.height() || !picture.storesIndexes()) return j;
  const std::uint8_t* row = picture.indexRow(i);
  const int last = picture.width() - 2;
  // Most of a board is long white stretches.
  const std::uint32_t white = picture.storedValueOf(clWhite);
  return white == Picture::kNoIndex ? j : firstIndexOtherThan(row, j, last, white);
}

}  // namespace

void traceRedLines(Progress& progress, PlotWriter& writer, Picture& picture,
                   const ConvertSettings& settings) {
  // The follower pumps too, so the size is read at every test.
  int i = 0;
  do {
    int j = 2;
    do {
      if (picture.pixel(j, i) != clWhite) ScanWurm(progress, writer, picture, settings, j, i);
      j = nextNonWhite(picture, j + 1, i);
    } while (j <= picture.width() - 2 && !writer.cut());
    progress.pump();
    ShowBufferUsage(progress, writer.buffer(), writer.next());
    progress.showStep({"Vektoren bilden ", i, picture.height()}, "%");
    ++i;
  } while (i <= picture.height() - 2 && !writer.cut());
}

}  // namespace talvoren
