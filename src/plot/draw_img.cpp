#include "plot/draw_img.h"

#include <string>

#include "platform/rounding.h"
#include "plot/buffer_usage.h"

namespace talvoren {

namespace {

long long leadingInteger(std::string_view text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000000; ++i)
    value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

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

Point previewCoordinates(std::string_view entry) {
  const std::size_t comma = entry.find(',');
  // The x text starts at the third character and is as long as the comma's position; its
  // reading stops at the comma. Without a comma there is none.
  std::string_view xText;
  if (comma != std::string_view::npos && comma >= 1) xText = entry.substr(2, comma);
  const std::string_view yText =
      comma == std::string_view::npos ? entry.substr(0, 10) : entry.substr(comma + 1, 10);
  return {static_cast<int>(leadingInteger(xText.substr(0, 20))),
          static_cast<int>(leadingInteger(yText))};
}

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
    const Point plot = previewCoordinates(e);
    const int px = toPixel(plot.x, settings.BmpXFaktor);
    const int py = toPixel(plot.y, settings.BmpYFaktor);
    if (e.starts_with("SP")) picture.tools().penColor = penColorFor(e, picture.tools().penColor);
    if (e.starts_with("PU")) penDown = false;
    if (e.starts_with("PD")) penDown = true;
    if (e.starts_with("PA")) {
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
