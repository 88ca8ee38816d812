#include "vector/line_tracing.h"

#include <cstdint>
#include <cstring>

#include "plot/buffer_usage.h"
#include "vector/contour_follower.h"

namespace talvoren {

namespace {

// Skips the white pixels from column j on, up to column W - 2 at most, through the row as a
// plain array; taken anew after every follower call, since the follower pumps.
int nextNonWhite(const Picture& picture, int j, int i) {
  if (i >= picture.height()) return j;
  const Color* row = picture.row(i);
  const int last = picture.width() - 2;
  // Eight at a time first, two per 64-bit load: most of a board is long white stretches.
  constexpr int kBlock = 8;
  constexpr std::uint64_t kTwoWhites = (std::uint64_t{clWhite} << 32) | clWhite;
  while (j + kBlock <= last) {
    std::uint64_t difference = 0;
    for (int k = j; k < j + kBlock; k += 2) {
      std::uint64_t two;
      std::memcpy(&two, row + k, sizeof two);
      difference |= two ^ kTwoWhites;
    }
    if (difference != 0) break;
    j += kBlock;
  }
  while (j < last && row[j] == clWhite)
    ++j;
  return j;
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
