/*
 * Shows a picture as a zoomed QImage copy, with the height map and then the toolpath painted over
 * it. Changes come in through refresh and the setters, which update the copy or a layer and ask Qt
 * for a repaint; the drawing itself happens in paintEvent. Every conversion between screen and
 * picture coordinates uses kOrigin and zoom_, so both must stay the same in painting, sizing and
 * mouse handling. Toolpath parts that miss a paint's deadline are collected in rest_ and painted
 * from a timer.
 */
#include "gui/picture_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <utility>

#include "gui/picture_image.h"

namespace talvoren {

namespace {

// What a paint may spend on drawing the toolpath's tiles: with the picture's part it stays well
// within a frame of 16 ms, so that the window answers at once.
constexpr auto kToolpathBudget = std::chrono::milliseconds(6);

}  // namespace

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  setObjectName("Image");
}

void PictureView::refresh(Picture& picture) {
  // A first refresh with a non-empty picture ends up here too, since image_ is still empty then.
  if (image_.size() != QSize(picture.width(), picture.height())) {
    refreshWhole(picture);
    return;
  }
  const RowRange rows = picture.takeDirtyRows();
  if (rows.empty()) return;
  copyRowsToImage(picture, rows.top, rows.bottom, image_);
  update(onScreen(QRect(0, rows.top, image_.width(), rows.bottom - rows.top)));
}

void PictureView::refreshWhole(Picture& picture) {
  // The rows are taken and dropped: the full conversion covers them, so the next refresh need not
  // convert them again.
  picture.takeDirtyRows();
  image_ = toQImage(picture);
  fitSizeToZoom();
  update();
}

void PictureView::setZoom(double zoom) {
  // picturePixelAt divides by the zoom, so zero and negative values are refused.
  if (zoom <= 0 || zoom == zoom_) return;
  zoom_ = zoom;
  toolpath_.setZoom(zoom);
  fitSizeToZoom();
  update();
}

void PictureView::fitSizeToZoom() {
  // Rounding up keeps a partly covered last pixel visible: 101 pixels at zoom 0.5 need 50.5, so 51
  // plus the margin of 40 gives 91.
  setFixedSize(kOrigin + static_cast<int>(std::ceil(image_.width() * zoom_)),
               kOrigin + static_cast<int>(std::ceil(image_.height() * zoom_)));
}

void PictureView::setHeightMap(std::optional<HeightMapPicture> map) {
  heightMap_.set(std::move(map));
  update();
}

void PictureView::setHeightMapShown(bool shown) {
  if (shown == heightMapShown_) return;
  heightMapShown_ = shown;
  update();
}

void PictureView::setToolpath(Toolpath toolpath) {
  toolpath_.setToolpath(std::move(toolpath));
  update();
}

void PictureView::setToolpathShown(bool shown) {
  if (shown == toolpathShown_) return;
  toolpathShown_ = shown;
  update();
}

// The screen rectangle that covers the given picture pixels whole.
QRect PictureView::onScreen(QRect pixels) const {
  const int left = kOrigin + static_cast<int>(std::floor(pixels.left() * zoom_));
  const int top = kOrigin + static_cast<int>(std::floor(pixels.top() * zoom_));
  const int right = kOrigin + static_cast<int>(std::ceil((pixels.right() + 1) * zoom_));
  const int bottom = kOrigin + static_cast<int>(std::ceil((pixels.bottom() + 1) * zoom_));
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QPoint PictureView::picturePixelAt(QPointF viewPoint) const {
  // Floor, unlike a plain cast, keeps the margin outside the picture: at zoom 1, x = 39.5 gives -1
  // and not 0.
  return QPoint(static_cast<int>(std::floor((viewPoint.x() - kOrigin) / zoom_)),
                static_cast<int>(std::floor((viewPoint.y() - kOrigin) / zoom_)));
}

void PictureView::paintEvent(QPaintEvent* event) {
  if (image_.isNull()) return;
  const QRect exposed = event->rect();
  QPainter painter(this);
  painter.setClipRect(exposed);
  paintPicture(painter, exposed);
  if (heightMapShown_) heightMap_.paint(painter, kOrigin, zoom_);
  // Cleared before the early return, so that a hidden toolpath does not count as pending.
  toolpathPending_ = false;
  if (!toolpathShown_) return;
  // The job reaches beyond the picture too: a drill beside it shows in the margin.
  const auto deadline = ToolpathTiles::Clock::now() + kToolpathBudget;
  const QRect rest = toolpath_.paint(painter, exposed, deadline);
  toolpathPending_ = !rest.isEmpty();
  if (toolpathPending_) paintRestLater(rest);
}

// The picture pixels under the exposed part, and only those, scaled.
void PictureView::paintPicture(QPainter& painter, const QRect& exposed) {
  const QPoint first = picturePixelAt(exposed.topLeft());
  const QPoint last = picturePixelAt(exposed.bottomRight());
  const QRect pixels = QRect(first, last) & image_.rect();
  if (pixels.isEmpty()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ < 1.0);
  const QRectF target(kOrigin + pixels.left() * zoom_, kOrigin + pixels.top() * zoom_,
                      pixels.width() * zoom_, pixels.height() * zoom_);
  painter.drawImage(target, image_, pixels);
}

void PictureView::paintRestLater(const QRect& area) {
  rest_ |= area;
  if (restScheduled_) return;
  restScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the update, so that the paint it causes can schedule the next rest.
    restScheduled_ = false;
    update(std::exchange(rest_, QRect()));
  });
}

void PictureView::mousePressEvent(QMouseEvent* event) {
  const QPoint pixel = picturePixelAt(event->position());
  if (!image_.rect().contains(pixel) || !onPress) return;
  onPress(pixel.x(), pixel.y());
}

}  // namespace talvoren
