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
    if (buffer.entry(i).text().starts_with("SP")) buffer.set(i, "SP1;");
  return i;
}

// Row y to black and white: a channel sum of 384 or more (mean 128) is white.
void thresholdRow(Picture& picture, int y) {
  // The colours as this picture's format stores them: a palette may lack pure black or white.
  auto tone = [](Color c) { return redOf(c) + greenOf(c) + blueOf(c) >= 384 ? clWhite : clBlack; };
  const int width = picture.width();
  if (picture.storesIndexes()) {
    // Each palette entry's answer once, then the row through that table.
    std::array<std::uint8_t, 256> to{};
    for (std::size_t i = 0; i < picture.palette().size(); ++i)
      to[i] = picture.matchedIndex(tone(picture.palette()[i]));
    std::uint8_t* row = picture.mutableIndexRow(y);
    for (int x = 0; x < width; ++x)
      row[x] = to[row[x]];
    return;
  }
  const Color black = picture.matched(clBlack);
  const Color white = picture.matched(clWhite);
  Color* row = picture.mutableRow(y);
  for (int x = 0; x < width; ++x)
    row[x] = tone(row[x]) == clWhite ? white : black;
}

}  // namespace

void MakeMono(Progress& progress, PlotBuffer& buffer, Picture& picture,
              const ConvertSettings& settings) {
  // A zero factor leaves the job undrawable; converting without it would lose it unnoticed.
  if ((settings.BmpXFaktor == 0 || settings.BmpYFaktor == 0) && !buffer.isEnd(0)) {
    progress.messageBox(std::string("to Monochrome nicht möglich: ") +
                        (settings.BmpXFaktor == 0 ? "BMPXFAKTOR" : "BMPYFAKTOR") +
                        " = 0, der Auftrag kann nicht ins Bild gezeichnet werden");
    return;
  }
  // Phase one: the job becomes part of the picture, in black.
  const std::size_t end = selectPenOne(buffer);
  DrawImg(progress, buffer, picture, settings);
  picture.tools().penColor = clBlack;
  // Phase two: row by row to black and white.
  for (int y = 0; y < picture.height(); ++y) {
    const int lastRow = picture.height() - 1;
    thresholdRow(picture, y);
    progress.pump();
    ShowBufferUsage(progress, buffer, end);
    progress.showStep({"s/w ", y, lastRow}, " % erledigt");
  }
  progress.setMitteilung("konvertieren beendet");
}

}  // namespace talvoren
