#include "output/clipboard_exchange.h"

#include <optional>

namespace talvoren {

namespace {

constexpr int kMinimumHeight = 10;

}  // namespace

void copyPictureToClipboard(Host& host, const Picture& picture) {
  host.setMitteilung("Zwischenablage gefüllt");
  host.setClipboardPicture(picture);
}

void pastePictureFromClipboard(Host& host, Picture& picture) {
  if (!host.clipboardHasPicture()) {
    host.setMitteilung("Zwischenablage war leer");
  } else {
    host.setMitteilung("Zwischenablage eingefügt");
    std::optional<Picture> pasted = host.clipboardPicture();
    // The clipboard offered a picture it then could not give: the picture stays as it was.
    if (!pasted) {
      host.errorBox("Ungültiges Format der Zwischenablage");
      return;
    }
    picture = std::move(*pasted);
    picture.resetDrawingTools();
    // Whatever put it there, a pasted picture says nothing about its size on the board.
    picture.setResolution(std::nullopt);
    host.repaintPicture();
  }
  if (picture.height() < kMinimumHeight) host.setMitteilung("Bild nicht 16-Farb BMP");
}

}  // namespace talvoren
