/*
 * Replays the job's entries in order onto the picture as a preview. Pen position and colour carry
 * over from one entry to the next, so a move becomes a line or a travel depending on the entries
 * before it. Without usable pixels in the scale nothing is drawn and a message names a zero
 * factor.
 */
#include "plot/draw_img.h"

#include <string>

#include "platform/rounding.h"
#include "plot/buffer_usage.h"

namespace talvoren {

namespace {

Color penColorFor(int pen, Color current) {
  switch (pen) {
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
      // A pen number without a colour of its own leaves the colour in use unchanged.
      return current;
  }
}

}  // namespace

void DrawImg(Progress& progress, const PlotBuffer& buffer, Picture& picture,
             const JobScale& scale) {
  if (!scale.hasPixels()) {
    progress.setMitteilung(std::string("Vorschau nicht möglich: ") +
                           (scale.xFactor() == 0 ? "BMPXFAKTOR" : "BMPYFAKTOR") + " = 0");
    return;
  }
  picture.tools().penColor = clBlack;
  bool penDown = false;
  // After an entry that could not be read the next move travels, whatever the pen.
  bool broken = false;
  for (std::size_t i = 0; !buffer.isEnd(i); ++i) {
    const JobEntry& e = buffer.at(i);
    int py = 0;
    switch (e.kind()) {
      case EntryKind::Select:
        picture.tools().penColor = penColorFor(e.pen(), picture.tools().penColor);
        break;
      case EntryKind::PenUp:
        penDown = false;
        break;
      case EntryKind::PenDown:
        penDown = true;
        break;
      case EntryKind::Raw:
        broken = true;
        break;
      case EntryKind::Move: {
        const PixelPoint p = scale.nearestPixel(e.point());
        py = p.y;
        // An unreadable entry suppresses one line only: with the pen down, a move after it travels
        // and the next move draws again, because every move clears the flag.
        if (penDown && !broken) {
          picture.lineTo(p.x, p.y);
        } else {
          picture.moveTo(p.x, p.y);
        }
        broken = false;
        // The group is recognised at its move, so the dot is centred on the hole's pixel; the pen
        // entries that follow are then handled as usual.
        if (startsDrillGroup(buffer, i)) {
          picture.tools().brushSolid = true;
          picture.tools().brushColor = clRed;
          picture.ellipse(p.x - 5, p.y - 5, p.x + 5, p.y + 5);
        }
        break;
      }
      default:
        break;
    }
    if ((i + 1) % 1000 == 0) {
      progress.pump();
      ShowBufferUsage(progress, buffer, i + 1);
      // A picture without height reports 100 percent, which avoids a division by zero.
      const long long percent =
          picture.height() > 0 ? roundHalfEven(100.0 * py / picture.height()) : 100;
      progress.setMitteilung("Vektore Zeichnen " + std::to_string(percent) + "%");
      progress.setProgress({"Vektore Zeichnen ", py, picture.height()});
    }
  }
  progress.setMitteilung("Zeichnen angeschlossen");
}

}  // namespace talvoren
