#pragma once

#include <QPixmap>

namespace talvoren {

// The program's 32 x 32 icon: a green board with copper tracks, pads and one drilled hole.
QPixmap programIcon();
// The Info box's second 32 x 32 icon: a milling cutter over a board.
QPixmap cutterIcon();

}  // namespace talvoren
