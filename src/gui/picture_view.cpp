#include "gui/picture_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "gui/picture_image.h"

namespace talvoren {

namespace {

constexpr int kCutWidth = 2;
constexpr int kTravelAlpha = 110;
constexpr double kDrillRadius = 4.0;  // screen pixels

bool overlaps(const PathLine& line, const QRectF& area) {
  return std::max(line.from.x, line.to.x) >= area.left() &&
         std::min(line.from.x, line.to.x) <= area.right() &&
         std::max(line.from.y, line.to.y) >= area.top() &&
         std::min(line.from.y, line.to.y) <= area.bottom();
}

}  // namespace

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  setObjectName("Image");
}

void PictureView::refresh(Picture& picture) {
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
  picture.takeDirtyRows();
  image_ = toQImage(picture);
  fitSizeToZoom();
  update();
}

void PictureView::setZoom(double zoom) {
  if (zoom <= 0 || zoom == zoom_) return;
  zoom_ = zoom;
  fitSizeToZoom();
  update();
}

void PictureView::fitSizeToZoom() {
  setFixedSize(kOrigin + static_cast<int>(std::ceil(image_.width() * zoom_)),
               kOrigin + static_cast<int>(std::ceil(image_.height() * zoom_)));
}

void PictureView::setToolpath(Toolpath toolpath) {
  toolpath_ = std::move(toolpath);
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
  return QPoint(static_cast<int>(std::floor((viewPoint.x() - kOrigin) / zoom_)),
                static_cast<int>(std::floor((viewPoint.y() - kOrigin) / zoom_)));
}

void PictureView::paintEvent(QPaintEvent* event) {
  if (image_.isNull()) return;
  const QRect exposed = event->rect();
  // The picture pixels under the exposed part, and only those are scaled.
  const QPoint first = picturePixelAt(exposed.topLeft());
  const QPoint last = picturePixelAt(exposed.bottomRight());
  const QRect pixels = QRect(first, last) & image_.rect();
  if (pixels.isEmpty()) return;
  QPainter painter(this);
  painter.setClipRect(exposed);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ < 1.0);
  const QRectF target(kOrigin + pixels.left() * zoom_, kOrigin + pixels.top() * zoom_,
                      pixels.width() * zoom_, pixels.height() * zoom_);
  painter.drawImage(target, image_, pixels);
  if (toolpathShown_) paintToolpath(painter, QRectF(pixels));
}

void PictureView::paintToolpath(QPainter& painter, const QRectF& visible) {
  painter.translate(kOrigin, kOrigin);
  painter.scale(zoom_, zoom_);
  // Cosmetic pens keep their width in screen pixels at any zoom.
  QPen cut(QColor(kToolpathColor), kCutWidth);
  cut.setCosmetic(true);
  // Travel is there to be seen when looked for, not to hide the cuts of a dense board.
  QColor travelColor(kToolpathColor);
  travelColor.setAlpha(kTravelAlpha);
  QPen travel(travelColor, 1, Qt::DashLine);
  travel.setCosmetic(true);
  const QRectF area = visible.adjusted(-1, -1, 1, 1);
  const auto drawVisible = [&](const std::vector<PathLine>& lines, const QPen& pen) {
    visibleLines_.clear();
    for (const PathLine& line : lines)
      if (overlaps(line, area))
        visibleLines_.emplace_back(line.from.x, line.from.y, line.to.x, line.to.y);
    painter.setPen(pen);
    painter.drawLines(visibleLines_.data(), static_cast<int>(visibleLines_.size()));
  };
  drawVisible(toolpath_.travels, travel);
  drawVisible(toolpath_.cuts, cut);
  painter.setPen(cut);
  painter.setBrush(Qt::NoBrush);
  const double radius = kDrillRadius / zoom_;
  const QRectF drillArea = area.adjusted(-radius, -radius, radius, radius);
  for (const PixelPosition& drill : toolpath_.drills)
    if (drillArea.contains(drill.x, drill.y))
      painter.drawEllipse(QPointF(drill.x, drill.y), radius, radius);
}

void PictureView::mousePressEvent(QMouseEvent* event) {
  const QPoint pixel = picturePixelAt(event->position());
  if (!image_.rect().contains(pixel) || !onPress) return;
  onPress(pixel.x(), pixel.y());
}

}  // namespace talvoren
