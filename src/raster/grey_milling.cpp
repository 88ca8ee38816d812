#include "raster/grey_milling.h"

#include <string>

#include "plot/buffer_usage.h"
#include "plot/job_frame.h"
#include "plot/plot_writer.h"
#include "plot/setting_check.h"
#include "raster/raster_job.h"

namespace talvoren {

namespace {

// numerator / denominator rounded to the nearest, halves to even; both positive. Exact integer
// arithmetic gives what floating point gives here: no quotient of these small numbers lies close
// enough to a half for the two to differ.
long long quotientHalfEven(long long numerator, long long denominator) {
  // The cell size is never 0 here: a RASTERHOR of 0 is refused before the first band.
  // NOLINTNEXTLINE(clang-analyzer-core.DivideZero)
  const long long q = numerator / denominator;
  const long long twiceRest = 2 * (numerator % denominator);
  return twiceRest > denominator || (twiceRest == denominator && q % 2 != 0) ? q + 1 : q;
}

// The darkness of the cell at (g, f) from 0 (white) to 255 (black), judged by the samples along
// its diagonal; samples outside the picture read all bits set, which is white.
int cellDarkness(const Picture& picture, int g, int f, int size) {
  long long sum = 0;
  for (int i = 0; i < size; ++i) {
    const Color c = picture.pixel(g + i, f + i);
    sum += redOf(c) + greenOf(c) + blueOf(c);
  }
  return 255 - static_cast<int>(quotientHalfEven(sum, 3LL * size));
}

// How far the tooth of a cell of darkness d reaches down, from 0 to the cell size.
int toothDepth(int darkness, int size) {
  return static_cast<int>(quotientHalfEven(static_cast<long long>(size) * darkness, 255));
}

// The job being written and the line drawn with it; the flag is carried from band to band.
struct GreyLine {
  PlotWriter& writer;
  Picture& picture;
  const ConvertSettings& settings;
  bool toothBefore = true;

  // Writes the move to pixel (px, py) and draws it; false once the job is full.
  bool move(int px, int py) {
    if (!writer.put(writer.moveTo(px, py))) return false;
    picture.lineTo(px, py);
    return true;
  }
};

// One band along row f: a base point behind every tooth, a tooth into every dark cell, and the
// first and (when W - 1 is a multiple of the cell size) the last step always toothed. Stops once
// the job is full.
void millBand(GreyLine& line, int f) {
  const int size = line.settings.RasterHor;
  const int width = line.picture.width();
  line.picture.moveTo(0, f);
  int g = 0;
  for (; g < width + size; g += size) {
    const int depth = toothDepth(cellDarkness(line.picture, g, f, size), size);
    if (line.toothBefore && !line.move(g, f)) return;
    line.toothBefore = depth > 0 || g == 0 || g + 1 >= width + size;
    if (line.toothBefore && !(line.move(g, f) && line.move(g + size / 2, f + depth))) return;
    if (g == 0) {
      // The machine's pen goes down at the first peak; the drawing leads back to the band's start.
      if (!line.writer.put(JobEntry::penDown())) return;
      line.picture.lineTo(0, f);
    }
  }
  if (!line.writer.putAll({line.writer.moveTo(g - size, f), JobEntry::penUp()})) return;
  line.picture.lineTo(g - size, f);
}

}  // namespace

void BMPGrauWerte(Progress& progress, PlotBuffer& buffer, Picture& picture,
                  const ConvertSettings& settings, const JobScale& scale) {
  if (!settingUsable(progress, "RASTERHOR", settings.RasterHor)) return;
  PlotWriter writer(buffer, scale, kJobClosingEntries);
  writeJobHeader(writer, kRasterMountPrompt);
  writer.putAll({JobEntry::move({0, 0}), JobEntry::penDown()});
  picture.tools().penColor = clRed;
  GreyLine line{writer, picture, settings};
  // Bands down to the first one wholly below the picture, so that the last line runs over white.
  for (int f = 0; f < picture.height() + settings.RasterHor && !writer.cut();) {
    millBand(line, f);
    progress.pump();
    ShowBufferUsage(progress, buffer, writer.next());
    f += settings.RasterHor;
    progress.showStep({"Grau vekt. ", f, picture.height() - 1}, " % erledigt");
  }
  progress.setMitteilung("Bild Grauwerte vektor beendet");
  finishJob(writer, progress, "Bild Fraesen ist beendet");
}

}  // namespace talvoren
