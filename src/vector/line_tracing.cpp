#include "vector/line_tracing.h"

#include "plot/buffer_usage.h"
#include "vector/contour_follower.h"
#include "vector/progress_text.h"

namespace talvoren {

void traceRedLines(Host& host, PlotWriter& writer, Picture& picture,
                   const ConvertSettings& settings) {
  // The size is read anew at every test: the follower pumps, and a nested command may have
  // replaced the picture.
  int i = 0;
  do {
    int j = 2;
    do {
      if (picture.pixel(j, i) != clWhite) ScanWurm(host, writer, picture, settings, j, i);
      ++j;
    } while (j <= picture.width() - 2 && !writer.cut());
    host.pump();
    ShowBufferUsage(host, writer.buffer(), writer.next());
    host.setMitteilung(progressText("Vektoren bilden ", i, picture.height(), "%"));
    ++i;
  } while (i <= picture.height() - 2 && !writer.cut());
}

}  // namespace talvoren
