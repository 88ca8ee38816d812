/*
 * Shows a copy of the picture and keeps that copy current at little cost. A refresh converts the
 * changed rows and asks Qt to repaint just that strip, and painting then draws from the copy
 * without touching the picture.
 */
#include "gui/picture_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "gui/picture_image.h"

namespace talvoren {

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  setObjectName("Image");
}

void PictureView::refresh(Picture& picture) {
  // The copy starts out empty, so the first refresh of a real picture takes this path too.
  if (image_.size() != QSize(picture.width(), picture.height())) {
    refreshWhole(picture);
    return;
  }
  const RowRange rows = picture.takeDirtyRows();
  if (rows.empty()) return;
  copyRowsToImage(picture, rows.top, rows.bottom, image_);
  // Widget coordinates are shifted by kOrigin: rows 10 to 19 repaint from y = 50, 10 pixels high.
  update(kOrigin, kOrigin + rows.top, image_.width(), rows.bottom - rows.top);
}

void PictureView::refreshWhole(Picture& picture) {
  // The result is dropped because every row is converted below anyway.
  picture.takeDirtyRows();
  image_ = toQImage(picture);
  setFixedSize(kOrigin + image_.width(), kOrigin + image_.height());
  update();
}

void PictureView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Limits the drawing to the part of the picture that needs repainting; the margin is left to the
  // background.
  const QRect target = event->rect() & QRect(QPoint(kOrigin, kOrigin), image_.size());
  if (target.isEmpty()) return;
  painter.drawImage(target, image_, target.translated(-kOrigin, -kOrigin));
}

void PictureView::mousePressEvent(QMouseEvent* event) {
  const QPoint pixel = event->position().toPoint() - QPoint(kOrigin, kOrigin);
  // A press at (40, 40) is pixel (0, 0); one in the margin gives a negative coordinate and is
  // ignored.
  if (!image_.rect().contains(pixel) || !onPress) return;
  onPress(pixel.x(), pixel.y());
}

}  // namespace talvoren
