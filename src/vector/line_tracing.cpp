#include "vector/line_tracing.h"

#include "plot/buffer_usage.h"
#include "vector/contour_follower.h"
#include "vector/progress_text.h"

namespace talvoren {

namespace {

// Skips the white pixels from column j on, up to column W - 2 at most, through the row as a
// plain array; taken anew after every follower call, since the follower pumps.
int nextNonWhite(const Picture& picture, int j, int i) {
  if (i >= picture.height()) return j;
  const Color* row = picture.row(i);
  const int last = picture.width() - 2;
  // Eight at a time first, which the compiler turns into a few vector compares.
  constexpr int kBlock = 8;
  for (;;) {
    if (j + kBlock > last) break;
    Color difference = 0;
    for (int k = j; k < j + kBlock; ++k)
      difference |= row[k] ^ clWhite;
    if (difference != 0) break;
    j += kBlock;
  }
  while (j < last && row[j] == clWhite)
    ++j;
  return j;
}

}  // namespace

void traceRedLines(Host& host, PlotWriter& writer, Picture& picture,
                   const ConvertSettings& settings) {
  // The size is read anew at every test: the follower pumps, and a nested command may have
  // replaced the picture.
  int i = 0;
  do {
    int j = 2;
    do {
      if (picture.pixel(j, i) != clWhite) ScanWurm(host, writer, picture, settings, j, i);
      j = nextNonWhite(picture, j + 1, i);
    } while (j <= picture.width() - 2 && !writer.cut());
    host.pump();
    ShowBufferUsage(host, writer.buffer(), writer.next());
    host.setMitteilung(progressText("Vektoren bilden ", i, picture.height(), "%"));
    ++i;
  } while (i <= picture.height() - 2 && !writer.cut());
}

}  // namespace talvoren
