#include "vector/outline_vectorizer.h"

#include <string_view>

#include "plot/buffer_usage.h"
#include "plot/plot_writer.h"
#include "vector/job_frame.h"
#include "vector/line_tracing.h"
#include "vector/pixel_tone.h"
#include "vector/progress_text.h"

namespace talvoren {

namespace {

// Of every examined pair of a dark and a light pixel, paints the light one red. clRed is light,
// so no paint changes the tone of a pixel that a later test of the same column reads.
void markBordersInRow(Picture& picture, int i) {
  int j = 2;
  do {
    const bool dark = isDark(picture.pixel(j, i));
    const bool rightDark = isDark(picture.pixel(j + 1, i));
    // The row above row 0 lies outside and reads as light; a paint there is lost.
    const bool aboveDark = isDark(picture.pixel(j, i - 1));
    if (dark && !rightDark) picture.setPixel(j + 1, i, clRed);
    if (!dark && rightDark) picture.setPixel(j, i, clRed);
    if (aboveDark && !dark) picture.setPixel(j, i, clRed);
    if (!aboveDark && dark) picture.setPixel(j, i - 1, clRed);
    ++j;
  } while (j <= picture.width() - 2);
}

void wipeDarkInRow(Picture& picture, int i) {
  int j = 2;
  do {
    if (isDark(picture.pixel(j, i))) picture.setPixel(j, i, clWhite);
    ++j;
  } while (j <= picture.width() - 2);
}

// Runs rowWork on the rows 0 to H - 2 (row 0 always), each followed by the progress step.
template <typename RowWork>
void eachRowWithProgress(Host& host, PlotWriter& writer, Picture& picture, std::string_view phase,
                         RowWork rowWork) {
  int i = 0;
  do {
    rowWork(picture, i);
    host.pump();
    ShowBufferUsage(host, writer.buffer(), writer.next());
    host.setMitteilung(progressText(phase, i, picture.height(), "%"));
    ++i;
  } while (i <= picture.height() - 2);
}

}  // namespace

void ScanOutLine(Host& host, PlotBuffer& buffer, Picture& picture,
                 const ConvertSettings& settings) {
  picture.convertTo4Bit();
  PlotWriter writer(buffer, kJobClosingEntries);
  writeJobHeader(writer, "DS Leiterplatte Montieren Referenz 0,0;");
  if (picture.height() > 0) {
    // Phase one: red borders on the light side of every dark edge.
    eachRowWithProgress(host, writer, picture, "Umrisse suchen ", markBordersInRow);
    // Phase two: wipe the dark areas, so that only the borders stay.
    eachRowWithProgress(host, writer, picture, "Objekt entfernen ", wipeDarkInRow);
    // Phase three: trace the borders.
    traceRedLines(host, writer, picture, settings);
  }
  writer.finish(host, {"PU;", "DS Leiterplatte Fraesen ist beendet;", "SP0;"});
  host.setMitteilung("Vektoren abgeschlossen");
}

}  // namespace talvoren
