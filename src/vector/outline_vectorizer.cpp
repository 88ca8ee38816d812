#include "vector/outline_vectorizer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "plot/buffer_usage.h"
#include "plot/job_frame.h"
#include "plot/plot_writer.h"
#include "vector/line_tracing.h"
#include "vector/pixel_tone.h"

namespace talvoren {

namespace {

// The four tests at (j, i), each painting the light pixel of a dark and light pair red.
void paintBorders(Picture& picture, int j, int i, bool dark, bool rightDark, bool aboveDark) {
  if (dark && !rightDark) picture.setPixel(j + 1, i, clRed);
  if (!dark && rightDark) picture.setPixel(j, i, clRed);
  if (aboveDark && !dark) picture.setPixel(j, i, clRed);
  if (!aboveDark && dark) picture.setPixel(j, i - 1, clRed);
}

// The same through bounds-checked reads, for a picture narrower than four columns: column 2 is
// examined all the same.
void markBordersAt(Picture& picture, int j, int i) {
  paintBorders(picture, j, i, isDark(picture.pixel(j, i)), isDark(picture.pixel(j + 1, i)),
               isDark(picture.pixel(j, i - 1)));
}

// The first column from j on, up to last, whose pixel differs from its right or its upper
// neighbour; last + 1 when there is none. Inside an area all three agree and nothing is painted,
// so the scan skips them eight at a time without classifying (canonical indexes are equal
// exactly when the colours are), and lands on the first column that differs.
int firstBorderCandidate(const std::uint8_t* row, const std::uint8_t* above, int j, int last) {
  for (; j + 7 <= last; j += 8) {
    const std::uint64_t here = eightIndexes(row + j);
    const std::uint64_t difference =
        (here ^ eightIndexes(row + j + 1)) | (here ^ eightIndexes(above + j));
    if (difference != 0) return j + zeroBytesBefore(difference);
  }
  while (j <= last && row[j] == row[j + 1] && row[j] == above[j])
    ++j;
  return j;
}

// Of every examined pair of a dark and a light pixel, paints the light one red. clRed is light,
// so no paint changes the tone of a pixel that a later test reads. The picture is indexed (the
// outline converts it to 4 bits first).
void markBordersInRow(Picture& picture, int i, const DarkIndexes& isDark) {
  const int last = picture.width() - 2;
  if (last < 2) {
    markBordersAt(picture, 2, i);
    return;
  }
  // Rows i - 1 and i are plain arrays here: nothing pumps within a row.
  const std::uint8_t* row = picture.indexRow(i);
  const std::uint8_t* above = i > 0 ? picture.indexRow(i - 1) : nullptr;
  for (int j = 2; j <= last; ++j) {
    if (above != nullptr) {
      j = firstBorderCandidate(row, above, j, last);
      if (j > last) break;
    }
    const bool dark = isDark(row[j]);
    const bool rightDark = isDark(row[j + 1]);
    // The row above row 0 lies outside and reads as light; a paint there is lost.
    const bool aboveDark = above != nullptr && isDark(above[j]);
    if (dark == rightDark && dark == aboveDark) continue;
    paintBorders(picture, j, i, dark, rightDark, aboveDark);
  }
}

void wipeDarkInRow(Picture& picture, int i, const DarkIndexes& isDark) {
  // Column 2 is wiped even when it is the last column.
  const int last = std::min(std::max(picture.width() - 2, 2), picture.width() - 1);
  if (last < 2) return;
  // Row i lies inside the picture: the rows run to H - 2 with H read after every pump.
  const std::uint8_t white = picture.matchedIndex(clWhite);
  std::uint8_t* row = picture.mutableIndexRow(i);
  if (const std::uint32_t dark = isDark.onlyDark(); dark != Picture::kNoIndex) {
    // One dark index: a plain comparison, many at a time.
    transformIndexes(row + 2, static_cast<std::size_t>(last - 1),
                     [dark = static_cast<std::uint8_t>(dark),
                      white](std::uint8_t p) -> std::uint8_t { return p == dark ? white : p; });
    return;
  }
  for (int j = 2; j <= last; ++j)
    if (isDark(row[j])) row[j] = white;
}

// Runs rowWork on the rows 0 to H - 2 (row 0 always), each followed by the progress step.
template <typename RowWork>
void eachRowWithProgress(Progress& progress, PlotWriter& writer, Picture& picture,
                         std::string_view phase, RowWork rowWork) {
  int i = 0;
  do {
    // A pump may have put another picture in place: an indexed one keeps its own palette, a
    // direct one is taken to 4 bits as at the start.
    if (!picture.storesIndexes()) picture.convertTo4Bit();
    rowWork(picture, i, DarkIndexes(picture));
    progress.pump();
    ShowBufferUsage(progress, writer.buffer(), writer.next());
    progress.showStep({phase, i, picture.height()}, "%");
    ++i;
  } while (i <= picture.height() - 2);
}

}  // namespace

void ScanOutLine(Progress& progress, PlotBuffer& buffer, Picture& picture,
                 const ConvertSettings& settings, const JobScale& scale) {
  picture.convertTo4Bit();
  PlotWriter writer(buffer, scale, kJobClosingEntries);
  writeJobHeader(writer, " Leiterplatte Montieren Referenz 0,0");
  if (picture.height() > 0) {
    // Phase one: red borders on the light side of every dark edge.
    eachRowWithProgress(progress, writer, picture, "Umrisse suchen ", markBordersInRow);
    // Phase two: wipe the dark areas, so that only the borders stay.
    eachRowWithProgress(progress, writer, picture, "Objekt entfernen ", wipeDarkInRow);
    // Phase three: trace the borders.
    traceRedLines(progress, writer, picture, settings);
  }
  finishJob(writer, progress, " Leiterplatte Fraesen ist beendet");
  progress.setMitteilung("Vektoren abgeschlossen");
}

}  // namespace talvoren
