#include "vector/inline_vectorizer.h"

#include <array>
#include <cstdint>
#include <string>

#include "plot/buffer_usage.h"
#include "plot/job_frame.h"
#include "plot/plot_writer.h"
#include "plot/setting_check.h"
#include "vector/line_tracing.h"

namespace talvoren {

namespace {

constexpr int kLongestCountedRun = 35;
constexpr int kWidestMarkedRun = 9;

// For each run width (the index; 0 is not a run), the pixel that gets the mark: P is the run's
// (pixelsBefore + 1)-th pixel. The run takes part once the line width reaches minLineWidth.
struct RunPattern {
  int pixelsBefore;
  int minLineWidth;
};
constexpr RunPattern kRunPatterns[kWidestMarkedRun + 1] = {{0, 0}, {0, 1}, {0, 1}, {1, 2}, {1, 3},
                                                           {2, 4}, {3, 5}, {3, 6}, {4, 7}, {4, 8}};

constexpr int kMostPixelsBefore = 4;

// Black pixels next to (x, y) in direction (dx, dy), counted up to limit.
int blackRun(const Picture& picture, int x, int y, int dx, int dy, int limit) {
  int n = 0;
  while (n < limit && picture.pixel(x + (n + 1) * dx, y + (n + 1) * dy) == clBlack)
    ++n;
  return n;
}

// True when the black pixel P = (x, y) is the marked pixel of a black run in direction (dx, dy)
// with clWhite on both sides. The run through P is the only run a pattern can match, so testing
// its length and P's place in it tests every pattern of the direction at once; counting stops
// as soon as no pattern can fit.
bool marksRun(const Picture& picture, int x, int y, int dx, int dy, int lineWidth) {
  const int before = blackRun(picture, x, y, -dx, -dy, kMostPixelsBefore + 1);
  if (before > kMostPixelsBefore) return false;
  const int after = blackRun(picture, x, y, dx, dy, kWidestMarkedRun - before);
  const int width = before + 1 + after;
  if (width > kWidestMarkedRun) return false;
  const RunPattern& pattern = kRunPatterns[width];
  return lineWidth >= pattern.minLineWidth && before == pattern.pixelsBefore &&
         picture.pixel(x - (before + 1) * dx, y - (before + 1) * dy) == clWhite &&
         picture.pixel(x + (after + 1) * dx, y + (after + 1) * dy) == clWhite;
}

// Phase three: wipe the black, so that only the marks stay.
void removeBlack(Progress& progress, Picture& picture) {
  for (int j = 0; j < picture.height(); ++j) {
    // A picture put in place during a pump is taken to 4 bits as at the start.
    if (!picture.storesIndexes()) picture.convertTo4Bit();
    const std::uint8_t white = picture.matchedIndex(clWhite);
    const std::uint32_t black = picture.storedValueOf(clBlack);
    std::uint8_t* row = picture.mutableIndexRow(j);
    for (int k = 0; k < picture.width(); ++k)
      if (row[k] == black) row[k] = white;
    progress.pump();
    progress.showStep({"Schwarz entfernen ", j + 1, picture.height()}, " % erledigt");
  }
  progress.setMitteilung("Schwarz entfernen beendet");
}

}  // namespace

int measureLineWidth(Progress& progress, const PlotBuffer& buffer, std::size_t usedEntries,
                     const Picture& picture, int rowStep) {
  std::array<long, kLongestCountedRun + 1> counts{};
  // The run goes on from the end of one visited row into the next; it saturates past the longest
  // counted length.
  int run = 0;
  int y = 0;
  do {
    const int width = picture.width();
    for (int x = 0; x < width; ++x) {
      if (picture.pixel(x, y) != clWhite) {
        if (run <= kLongestCountedRun) ++run;
      } else {
        if (run >= 1 && run <= kLongestCountedRun) ++counts[static_cast<std::size_t>(run)];
        run = 0;
      }
    }
    y += rowStep;
    progress.pump();
    ShowBufferUsage(progress, buffer, usedEntries);
    progress.showStep({"Linienbreite ", y, picture.height()}, " % erledigt");
  } while (y < picture.height());
  int widest = 0;
  for (int r = 1; r <= kLongestCountedRun; ++r)
    if (counts[static_cast<std::size_t>(r)] > counts[static_cast<std::size_t>(widest)]) widest = r;
  return widest;
}

void markCentreLines(Progress& progress, Picture& picture, int lineWidth) {
  for (int j = 0; j < picture.height(); ++j) {
    for (int k = 0; k < picture.width(); ++k) {
      if (picture.pixel(k, j) != clBlack) continue;
      if (marksRun(picture, k, j, 1, 0, lineWidth) || marksRun(picture, k, j, 0, 1, lineWidth))
        picture.setPixel(k, j, clRed);
    }
    progress.pump();
    progress.showStep({"Breite reduz. ", j + 1, picture.height()}, " % erledigt");
  }
  progress.setMitteilung("Breite reduzieren beendet");
}

void ScanInLine(Progress& progress, PlotBuffer& buffer, Picture& picture,
                const ConvertSettings& settings, const JobScale& scale) {
  if (!settingUsable(progress, "PIXPROLINIE", settings.PixProLinie)) return;
  PlotWriter writer(buffer, scale, kJobClosingEntries);
  writeJobHeader(writer, "Bitte Fraesteil 0,0 montieren");
  // Nothing here draws with the pen; it stays red afterwards all the same.
  picture.tools().penColor = clRed;
  if (picture.height() > 0) {
    // Phase one: the line width.
    const int lineWidth =
        measureLineWidth(progress, buffer, writer.next(), picture, settings.PixProLinie);
    const std::string width = std::to_string(lineWidth);
    progress.setMitteilung("Linienbreite " + width + " Punkte");
    if (lineWidth > kWidestMarkedRun)
      progress.messageBox("Durchschnittliche Linienbreite zu gross: " + width + " Punkte");
    picture.convertTo4Bit();
    markCentreLines(progress, picture, lineWidth);
    removeBlack(progress, picture);
    // Phase four: trace the marks.
    traceRedLines(progress, writer, picture, settings);
  }
  finishJob(writer, progress, "Fraesteil bearbeitung ist beendet");
}

}  // namespace talvoren
