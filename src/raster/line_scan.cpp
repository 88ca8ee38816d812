#include "raster/line_scan.h"

#include <string>

#include "plot/buffer_usage.h"
#include "plot/plot_writer.h"
#include "raster/raster_job.h"

namespace talvoren {

namespace {

// Only exact white is white. A read outside the picture (the positive walk looks one column
// past the last) counts as white too, so that no row gets a cut over bare paper.
bool isWhite(Color c) {
  return c == clWhite || c == kOutside;
}

// One cut along row r from column x1 to column x2: pen up, move, pen down, move.
bool putCut(PlotWriter& writer, int x1, int x2, int r, const ConvertSettings& settings) {
  const MoveEntry from(x1, r, settings);
  const MoveEntry to(x2, r, settings);
  return writer.putAll({"PU;", from.text(), "PD;", to.text()});
}

// The positive walk of row r: a cut for every run of non-white pixels. Stops once the job is full.
void scanDarkRuns(PlotWriter& writer, Picture& picture, int r, const ConvertSettings& settings) {
  const int width = picture.width();
  const Color* row = picture.row(r);
  auto white = [&](int x) { return x >= width || isWhite(row[x]); };
  int i = 0;
  while (i < width) {
    // A run starts right of i; column 0 opens a run whatever its own colour.
    if (!(i == 0 || white(i)) || white(i + 1)) {
      ++i;
      continue;
    }
    int j = i + 1;
    while (j < width - 1 && !white(j + 1))
      ++j;
    if (!putCut(writer, i, j, r, settings)) return;
    picture.moveTo(i + 1, r);
    picture.lineTo(j + 1, r);
    i = j + 1;
  }
}

// The negative walk of row r: a cut for every run of white pixels, then the pen down to the
// row's last column. Stops once the job is full.
void scanLightRuns(PlotWriter& writer, Picture& picture, int r, const ConvertSettings& settings) {
  const int width = picture.width();
  const Color* row = picture.row(r);
  for (int i = 0; i < width; ++i) {
    int column = i;
    if (i == 0 || isWhite(row[i])) {
      int j = i + 1;
      while (j < width && isWhite(row[j]))
        ++j;
      if (!putCut(writer, i, j, r, settings)) return;
      picture.moveTo(i, r);
      picture.lineTo(j, r);
      column = j;
    }
    if (column >= width - 1) {
      // Row end: the pen stays down across whatever lies behind the last white run.
      const MoveEntry end(column, r, settings);
      if (!writer.putAll({"PD;", end.text()})) return;
      picture.lineTo(column, r);
      return;
    }
    i = column;
  }
}

struct ScanVariant {
  void (*scanRow)(PlotWriter&, Picture&, int, const ConvertSettings&);
  // The progress after row r is r / (height - heightOffset).
  int heightOffset;
  const char* endMessage;
};

void scanLines(Host& host, PlotBuffer& buffer, Picture& picture, const ConvertSettings& settings,
               const ScanVariant& variant) {
  if (!checkStepSetting(host, "PIXPROLINIE", settings.PixProLinie)) return;
  PlotWriter writer(buffer, 4);
  writer.putAll({"SP1;", "PU;", kRasterMountPrompt, "WK;"});
  picture.tools().penColor = clRed;
  // Every PixProLinie-th row until the picture or the buffer ends. The height is read anew after
  // each pump, since a command run meanwhile may have replaced the picture.
  for (int r = 0; r < picture.height() && !writer.cut();) {
    variant.scanRow(writer, picture, r, settings);
    host.pump();
    ShowBufferUsage(host, buffer, writer.next());
    r += settings.PixProLinie;
    const long long percent = progressPercent(r, picture.height() - variant.heightOffset);
    host.setMitteilung("Abtasten " + std::to_string(percent) + " % erledigt");
  }
  host.setMitteilung(variant.endMessage);
  writer.finish(host, {"PU;", "DSFraesteil bearbeitung ist beendet;", "SP0;"});
}

}  // namespace

void BMPAbtasten(Host& host, PlotBuffer& buffer, Picture& picture,
                 const ConvertSettings& settings) {
  scanLines(host, buffer, picture, settings, {scanDarkRuns, 0, "Abtasten beendet"});
}

void BMPAbtastNeg(Host& host, PlotBuffer& buffer, Picture& picture,
                  const ConvertSettings& settings) {
  scanLines(host, buffer, picture, settings, {scanLightRuns, 1, "abtasten beendet"});
}

}  // namespace talvoren
