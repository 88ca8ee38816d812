#pragma once

#include <QWidget>

namespace talvoren {

// Paints the widget's background in the style's button-face colour, as the program's windows
// have it.
inline void useButtonFace(QWidget& widget) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
}

}  // namespace talvoren
