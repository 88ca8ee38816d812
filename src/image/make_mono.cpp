#include "image/make_mono.h"

#include <array>
#include <cstdint>
#include <string>

#include "plot/buffer_usage.h"
#include "plot/draw_img.h"

namespace talvoren {

namespace {

// Every pen selection before "ENDE" becomes pen 1, the trailer's "SP0;" included, so that the
// preview draws the whole job in black. Returns the index of "ENDE" (capacity() for a full job).
std::size_t selectPenOne(PlotBuffer& buffer) {
  std::size_t i = 0;
  for (; i < buffer.capacity() && !buffer.isEnd(i); ++i)
    if (buffer.kind(i) == EntryKind::Select) buffer.set(i, JobEntry::select(1));
  return i;
}

// Row y to black and white, as the picture's format stores them: a palette may lack pure black
// or white. Out of line: inlined into MakeMono the same loop ran 9 % slower, from where it was
// placed alone.
[[gnu::noinline]] void thresholdColorRow(Picture& picture, int y) {
  const Color black = picture.matched(clBlack);
  const Color white = picture.matched(clWhite);
  Color* row = picture.mutableRow(y);
  const int width = picture.width();
  for (int x = 0; x < width; ++x)
    row[x] = isLightColor(row[x]) ? white : black;
}

// The same for indexes: each palette entry's answer once, then the row through that table.
// Black and white are matched once: matching them in turn for every entry would search a
// palette of 256 for each.
void thresholdIndexRow(Picture& picture, int y) {
  const std::uint8_t black = picture.matchedIndex(clBlack);
  const std::uint8_t white = picture.matchedIndex(clWhite);
  std::array<std::uint8_t, 256> to{};
  for (std::size_t i = 0; i < picture.palette().size(); ++i)
    to[i] = isLightColor(picture.palette()[i]) ? white : black;
  std::uint8_t* row = picture.mutableIndexRow(y);
  const int width = picture.width();
  for (int x = 0; x < width; ++x)
    row[x] = to[row[x]];
}

}  // namespace

void MakeMono(Progress& progress, PlotBuffer& buffer, Picture& picture, const JobScale& scale) {
  // A zero factor leaves the job undrawable; converting without it would lose it unnoticed.
  if (!scale.hasPixels() && !buffer.isEnd(0)) {
    progress.messageBox(std::string("to Monochrome nicht möglich: ") +
                        (scale.xFactor() == 0 ? "BMPXFAKTOR" : "BMPYFAKTOR") +
                        " = 0, der Auftrag kann nicht ins Bild gezeichnet werden");
    return;
  }
  // Phase one: the job becomes part of the picture, in black.
  const std::size_t end = selectPenOne(buffer);
  DrawImg(progress, buffer, picture, scale);
  picture.tools().penColor = clBlack;
  // Phase two: row by row to black and white.
  for (int y = 0; y < picture.height(); ++y) {
    const int lastRow = picture.height() - 1;
    if (picture.storesIndexes()) {
      thresholdIndexRow(picture, y);
    } else {
      thresholdColorRow(picture, y);
    }
    progress.pump();
    ShowBufferUsage(progress, buffer, end);
    progress.showStep({"s/w ", y, lastRow}, " % erledigt");
  }
  progress.setMitteilung("konvertieren beendet");
}

}  // namespace talvoren
