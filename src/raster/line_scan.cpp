#include "raster/line_scan.h"

#include <cstdint>
#include <string>

#include "plot/buffer_usage.h"
#include "plot/job_frame.h"
#include "plot/plot_writer.h"
#include "plot/setting_check.h"
#include "raster/raster_job.h"

namespace talvoren {

namespace {

// The first column from x on whose pixel is not white, or width. Eight pixels at a time over
// white paper: stored colours have a clear top byte, so their AND is white only when all are.
int skipWhite(const Color* row, int x, int width, std::uint32_t white) {
  while (x + 8 <= width && (row[x] & row[x + 1] & row[x + 2] & row[x + 3] & row[x + 4] &
                            row[x + 5] & row[x + 6] & row[x + 7]) == white)
    x += 8;
  while (x < width && row[x] == white)
    ++x;
  return x;
}

// The same over a row of indexes; white is kNoIndex when the palette lacks it.
int skipWhite(const std::uint8_t* row, int x, int width, std::uint32_t white) {
  return white == Picture::kNoIndex ? x : firstIndexOtherThan(row, x, width, white);
}

// One cut along row r from column x1 to column x2: pen up, move, pen down, move.
bool putCut(PlotWriter& writer, int x1, int x2, int r) {
  return writer.putAll(
      {JobEntry::penUp(), writer.moveTo(x1, r), JobEntry::penDown(), writer.moveTo(x2, r)});
}

// The positive walk of row r: a cut for every run of non-white pixels, from the column left of
// the run (column 0 for a run at the row's start) to its last column. A lone dark pixel at column
// 0 has no column left of it and gets none. Stops once the job is full.
template <typename T>
void scanDarkRuns(PlotWriter& writer, Picture& picture, int r) {
  const int width = picture.width();
  const T* row = picture.storedRow<T>(r);
  const std::uint32_t white = picture.storedValueOf(clWhite);
  int x = 0;
  while (true) {
    // Inside the row only exact white is white; beyond its end lies paper.
    x = skipWhite(row, x, width, white);
    if (x >= width) return;
    const int first = x;
    while (x < width && row[x] != white)
      ++x;
    const int last = x - 1;
    if (last == 0) continue;
    const int start = first == 0 ? 0 : first - 1;
    if (!putCut(writer, start, last, r)) return;
    picture.moveTo(start + 1, r);
    picture.lineTo(last + 1, r);
  }
}

// The negative walk of row r: a cut for every run of white pixels, then the pen down to the
// row's last column. Stops once the job is full.
template <typename T>
void scanLightRuns(PlotWriter& writer, Picture& picture, int r) {
  const int width = picture.width();
  const T* row = picture.storedRow<T>(r);
  const std::uint32_t white = picture.storedValueOf(clWhite);
  for (int i = 0; i < width; ++i) {
    int column = i;
    if (i == 0 || row[i] == white) {
      const int j = skipWhite(row, i + 1, width, white);
      if (!putCut(writer, i, j, r)) return;
      picture.moveTo(i, r);
      picture.lineTo(j, r);
      column = j;
    }
    if (column >= width - 1) {
      // Row end: the pen stays down across whatever lies behind the last white run.
      if (!writer.putAll({JobEntry::penDown(), writer.moveTo(column, r)})) return;
      picture.lineTo(column, r);
      return;
    }
    i = column;
  }
}

using RowScan = void (*)(PlotWriter&, Picture&, int);

struct ScanVariant {
  // For a picture of indexes and one of colours.
  RowScan scanIndexRow;
  RowScan scanColorRow;
  // The progress after row r is r / (height - heightOffset).
  int heightOffset;
  const char* endMessage;
};

void scanLines(Progress& progress, PlotBuffer& buffer, Picture& picture,
               const ConvertSettings& settings, const JobScale& scale, const ScanVariant& variant) {
  if (!settingUsable(progress, "PIXPROLINIE", settings.PixProLinie)) return;
  PlotWriter writer(buffer, scale, kJobClosingEntries);
  writeJobHeader(writer, kRasterMountPrompt);
  picture.tools().penColor = clRed;
  // Every PixProLinie-th row until the picture or the buffer ends.
  for (int r = 0; r < picture.height() && !writer.cut();) {
    (picture.storesIndexes() ? variant.scanIndexRow : variant.scanColorRow)(writer, picture, r);
    progress.pump();
    ShowBufferUsage(progress, buffer, writer.next());
    r += settings.PixProLinie;
    progress.showStep({"Abtasten ", r, picture.height() - variant.heightOffset}, " % erledigt");
  }
  progress.setMitteilung(variant.endMessage);
  finishJob(writer, progress, "Fraesteil bearbeitung ist beendet");
}

}  // namespace

void BMPAbtasten(Progress& progress, PlotBuffer& buffer, Picture& picture,
                 const ConvertSettings& settings, const JobScale& scale) {
  scanLines(progress, buffer, picture, settings, scale,
            {scanDarkRuns<std::uint8_t>, scanDarkRuns<Color>, 0, "Abtasten beendet"});
}

void BMPAbtastNeg(Progress& progress, PlotBuffer& buffer, Picture& picture,
                  const ConvertSettings& settings, const JobScale& scale) {
  scanLines(progress, buffer, picture, settings, scale,
            {scanLightRuns<std::uint8_t>, scanLightRuns<Color>, 1, "abtasten beendet"});
}

}  // namespace talvoren
