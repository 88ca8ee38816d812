#include "output/clipboard_exchange.h"

#include <optional>

namespace talvoren {

namespace {

constexpr int kMinimumHeight = 10;

}  // namespace

void copyPictureToClipboard(Progress& progress, Clipboard& clipboard, const Picture& picture) {
  progress.setMitteilung("Zwischenablage gefüllt");
  clipboard.setClipboardPicture(picture);
}

void pastePictureFromClipboard(Progress& progress, Clipboard& clipboard, Picture& picture) {
  if (!clipboard.clipboardHasPicture()) {
    progress.setMitteilung("Zwischenablage war leer");
  } else {
    progress.setMitteilung("Zwischenablage eingefügt");
    std::optional<Picture> pasted = clipboard.clipboardPicture();
    // The clipboard offered a picture it then could not give: the picture stays as it was.
    if (!pasted) {
      progress.errorBox("Ungültiges Format der Zwischenablage");
      return;
    }
    picture = std::move(*pasted);
    picture.resetDrawingTools();
    // Whatever put it there, a pasted picture says nothing about its size on the board.
    picture.setResolution(std::nullopt);
    progress.repaintPicture();
  }
  if (picture.height() < kMinimumHeight) progress.setMitteilung("Bild nicht 16-Farb BMP");
}

}  // namespace talvoren
