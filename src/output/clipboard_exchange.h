#pragma once

#include "platform/clipboard.h"
#include "platform/picture.h"
#include "platform/progress.h"

namespace talvoren {

// Puts the picture on the system clipboard.
void copyPictureToClipboard(Progress& progress, Clipboard& clipboard, const Picture& picture);

// Replaces the picture with the clipboard's, keeping the pasted size and format and giving it
// fresh drawing tools; "Zwischenablage war leer" when the clipboard holds no picture. Either
// way, a picture under 10 pixels high ends on "Bild nicht 16-Farb BMP".
void pastePictureFromClipboard(Progress& progress, Clipboard& clipboard, Picture& picture);

}  // namespace talvoren
