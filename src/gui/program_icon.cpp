/*
 * Draws the program's icons with QPainter from fixed shapes, without loading image files. The
 * program icon is painted into a QImage of the wanted size and turned into a pixmap only for the
 * 32-pixel version; the cutter icon is painted straight onto a pixmap. Both share the board shape
 * and its colours, and later shapes cover earlier ones, so the drawing order matters.
 */
#include "gui/program_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace talvoren {

namespace {

constexpr int kSize = 32;
const QColor kBoard(0x1F, 0x7A, 0x3A);
const QColor kCopper(0xD8, 0x9A, 0x3C);

QPixmap transparentCanvas() {
  QPixmap pixmap(kSize, kSize);
  // A new pixmap has undefined content, so it is cleared before anything is drawn.
  pixmap.fill(Qt::transparent);
  return pixmap;
}

void drawBoard(QPainter& painter, const QRectF& area) {
  painter.setPen(QPen(kBoard.darker(150), 1));
  painter.setBrush(kBoard);
  painter.drawRoundedRect(area, 3, 3);
}

}  // namespace

QPixmap programIcon() {
  return QPixmap::fromImage(programIconImage(kSize));
}

QImage programIconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // All coordinates below are in units of a 32 x 32 canvas. At size 64 the scale is 2, and the pad
  // at (8, 8) lands at (16, 16).
  painter.scale(static_cast<double>(size) / kSize, static_cast<double>(size) / kSize);
  // The area ends at 30.5, and the pen of width 1 adds half a unit on each side, so one unit stays
  // free all round.
  drawBoard(painter, QRectF(1.5, 1.5, 29, 29));
  // Two tracks between pads.
  painter.setPen(QPen(kCopper, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  QPainterPath track;
  track.moveTo(8, 8);
  track.lineTo(16, 8);
  track.lineTo(24, 16);
  track.lineTo(24, 24);
  painter.drawPath(track);
  painter.drawLine(QPointF(8, 24), QPointF(16, 24));
  painter.setPen(Qt::NoPen);
  painter.setBrush(kCopper);
  for (const QPointF& pad : {QPointF(8, 8), QPointF(24, 24), QPointF(8, 24), QPointF(16, 24)})
    painter.drawEllipse(pad, 3.5, 3.5);
  // The drilled holes show the paper behind the board.
  painter.setBrush(Qt::white);
  // The holes use the same centres as the pads and must be drawn after them, or the copper would
  // cover them.
  for (const QPointF& hole : {QPointF(8, 8), QPointF(24, 24), QPointF(8, 24), QPointF(16, 24)})
    painter.drawEllipse(hole, 1.2, 1.2);
  return image;
}

QPixmap cutterIcon() {
  QPixmap pixmap = transparentCanvas();
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  drawBoard(painter, QRectF(1.5, 22.5, 29, 8));
  // Shank and fluted tip of the cutter, touching the board.
  painter.setPen(QPen(QColor(0x40, 0x40, 0x48), 1));
  painter.setBrush(QColor(0xB8, 0xBC, 0xC4));
  painter.drawRect(QRectF(12.5, 1.5, 7, 10));
  painter.setBrush(QColor(0x90, 0x96, 0xA0));
  QPainterPath tip;
  tip.moveTo(13.5, 11.5);
  tip.lineTo(18.5, 11.5);
  tip.lineTo(17, 22.5);
  tip.lineTo(15, 22.5);
  tip.closeSubpath();
  painter.drawPath(tip);
  painter.setPen(QPen(QColor(0x40, 0x40, 0x48), 1));
  painter.drawLine(QPointF(14, 14), QPointF(18, 16));
  painter.drawLine(QPointF(14, 18), QPointF(17.5, 20));
  return pixmap;
}

}  // namespace talvoren
