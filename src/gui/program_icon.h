#pragma once

#include <QImage>
#include <QPixmap>

namespace talvoren {

// The program's 32 x 32 icon: a green board with copper tracks, pads and one drilled hole.
QPixmap programIcon();
// The same icon drawn size x size pixels, without a window system (for the installed files).
QImage programIconImage(int size);
// The Info box's second 32 x 32 icon: a milling cutter over a board.
QPixmap cutterIcon();

}  // namespace talvoren
