#include "plot/draw_img.h"

#include <string>

#include "platform/rounding.h"
#include "plot/buffer_usage.h"
#include "plot/move_entry.h"

namespace talvoren {

namespace {

Color penColorFor(std::string_view entry, Color current) {
  const char digit = entry.size() > 2 ? entry[2] : '\0';
  const int n = digit >= '0' && digit <= '9' ? digit - '0' : 0;
  switch (n) {
    case 0:
    case 1:
      return clBlack;
    case 2:
      return clRed;
    case 3:
      return clBlue;
    case 4:
      return clGreen;
    case 5:
      return clYellow;
    case 6:
      return clGray;
    default:
      return current;
  }
}

int toPixel(long long units, int factor) {
  return static_cast<int>(roundHalfEven(static_cast<double>(units) / factor));
}

}  // namespace

void DrawImg(Progress& progress, const PlotBuffer& buffer, Picture& picture,
             const ConvertSettings& settings) {
  if (settings.BmpXFaktor == 0 || settings.BmpYFaktor == 0) {
    progress.setMitteilung(std::string("Vorschau nicht möglich: ") +
                           (settings.BmpXFaktor == 0 ? "BMPXFAKTOR" : "BMPYFAKTOR") + " = 0");
    return;
  }
  picture.tools().penColor = clBlack;
  bool penDown = false;
  for (std::size_t i = 0; !buffer.isEnd(i); ++i) {
    const std::string_view e = buffer.at(i);
    const PixelPoint plot = readMoveEntryLenient(e);
    const int px = toPixel(plot.x, settings.BmpXFaktor);
    const int py = toPixel(plot.y, settings.BmpYFaktor);
    if (e.starts_with("SP")) picture.tools().penColor = penColorFor(e, picture.tools().penColor);
    if (e.starts_with("PU")) penDown = false;
    if (e.starts_with("PD")) penDown = true;
    if (isMoveEntry(e)) {
      if (penDown) {
        picture.lineTo(px, py);
      } else {
        picture.moveTo(px, py);
      }
      if (startsDrillGroup(buffer, i)) {
        picture.tools().brushSolid = true;
        picture.tools().brushColor = clRed;
        picture.ellipse(px - 5, py - 5, px + 5, py + 5);
      }
    }
    if ((i + 1) % 1000 == 0) {
      progress.pump();
      ShowBufferUsage(progress, buffer, i + 1);
      const long long percent =
          picture.height() > 0 ? roundHalfEven(100.0 * py / picture.height()) : 100;
      progress.setMitteilung("Vektore Zeichnen " + std::to_string(percent) + "%");
      progress.setProgress({"Vektore Zeichnen ", py, picture.height()});
    }
  }
  progress.setMitteilung("Zeichnen angeschlossen");
}

}  // namespace talvoren
