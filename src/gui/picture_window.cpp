#include "gui/picture_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

#include "gui/button_face.h"
#include "gui/picture_view.h"

namespace talvoren {

namespace {

// From a 1200-dpi board of 30 cm on a small screen up to single pixels large enough to click.
constexpr std::array kZoomSteps = {1.0 / 32, 1.0 / 24, 1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 6,
                                   1.0 / 4,  1.0 / 3,  1.0 / 2,  2.0 / 3,  1.0,     1.5,
                                   2.0,      3.0,      4.0,      6.0,      8.0,     12.0,
                                   16.0,     24.0,     32.0};
// A fitted zoom may lie between two steps; a step is taken only when it differs by more.
constexpr double kSameZoom = 1.0001;

double nextStepUp(double zoom) {
  for (double step : kZoomSteps)
    if (step > zoom * kSameZoom) return step;
  return kZoomSteps.back();
}

double nextStepDown(double zoom) {
  for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
    if (*it * kSameZoom < zoom) return *it;
  return kZoomSteps.front();
}

}  // namespace

PictureWindow::PictureWindow()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      scrollArea_(new QScrollArea(this)),
      view_(new PictureView) {
  setObjectName("ImageDispForm");
  setWindowTitle("Bild Ausgabe");
  useButtonFace(*this);
  scrollArea_->setFrameShape(QFrame::NoFrame);
  scrollArea_->setWidget(view_);
  scrollArea_->viewport()->installEventFilter(this);
  useButtonFace(*scrollArea_->viewport());
  useButtonFace(*view_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scrollArea_);
  resize(kWidth, kHeight);
}

QPoint PictureWindow::viewportCentre() const {
  return scrollArea_->viewport()->rect().center();
}

void PictureWindow::zoomIn() {
  zoomAround(nextStepUp(view_->zoom()), viewportCentre());
}

void PictureWindow::zoomOut() {
  zoomAround(nextStepDown(view_->zoom()), viewportCentre());
}

void PictureWindow::zoomToFit() {
  fitInto(scrollArea_->maximumViewportSize());
}

void PictureWindow::fitInto(QSize room) {
  room -= QSize(PictureView::kOrigin, PictureView::kOrigin);
  const QSize picture = view_->image().size();
  if (picture.isEmpty() || room.width() <= 0 || room.height() <= 0) return;
  double zoom = std::min(static_cast<double>(room.width()) / picture.width(),
                         static_cast<double>(room.height()) / picture.height());
  if (zoom >= 1) zoom = std::min(std::floor(zoom), kZoomSteps.back());
  // room / size * size may round up by a hair, and the view's size would then not fit.
  while (std::ceil(picture.width() * zoom) > room.width() ||
         std::ceil(picture.height() * zoom) > room.height())
    zoom = std::nextafter(zoom, 0.0);
  zoomAround(zoom, QPoint(0, 0));
}

void PictureWindow::showWhole() {
  const QSize picture = view_->image().size();
  if (picture.isEmpty()) return;
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    zoomToFit();
    return;
  }
  const QSize client = sizeFor(picture);
  resize(client);
  keepOnScreen();
  // The scroll area fills the window without a frame: its viewport gets the whole client area,
  // even before the window system has confirmed the new size.
  fitInto(client);
}

// The frame the window system puts around the client area; nothing before it was shown.
QSize PictureWindow::frameExtra() const {
  return frameGeometry().size() - size();
}

// The window stays where it is, beside the main window, and grows to the right and down.
QSize PictureWindow::sizeFor(QSize picture) const {
  const QRect free = screen()->availableGeometry();
  const QPoint at = frameGeometry().topLeft();
  const QPoint from(std::max(at.x(), free.left()), std::max(at.y(), free.top()));
  const QSize room(free.right() + 1 - from.x(), free.bottom() + 1 - from.y());
  const QSize smallest(kSmallestWidth, kSmallestHeight);
  const QSize wanted = picture + QSize(PictureView::kOrigin, PictureView::kOrigin);
  return wanted.expandedTo(smallest).boundedTo((room - frameExtra()).expandedTo(smallest));
}

void PictureWindow::keepOnScreen() {
  const QRect free = screen()->availableGeometry();
  const QSize frameSize = size() + frameExtra();
  const QPoint at = frameGeometry().topLeft();
  const int x = std::max(free.left(), std::min(at.x(), free.right() + 1 - frameSize.width()));
  const int y = std::max(free.top(), std::min(at.y(), free.bottom() + 1 - frameSize.height()));
  if (QPoint(x, y) != at) move(x, y);
}

void PictureWindow::zoomToOriginal() {
  zoomAround(1.0, viewportCentre());
}

void PictureWindow::zoomAround(double zoom, QPoint anchor) {
  QScrollBar& horizontal = *scrollArea_->horizontalScrollBar();
  QScrollBar& vertical = *scrollArea_->verticalScrollBar();
  const double old = view_->zoom();
  const double pictureX = (horizontal.value() + anchor.x() - PictureView::kOrigin) / old;
  const double pictureY = (vertical.value() + anchor.y() - PictureView::kOrigin) / old;
  view_->setZoom(zoom);
  // The scroll bars take their new ranges from the new size only once the layout has run.
  scrollArea_->widget()->updateGeometry();
  QCoreApplication::sendPostedEvents(scrollArea_, QEvent::LayoutRequest);
  horizontal.setValue(static_cast<int>(std::lround(pictureX * zoom + PictureView::kOrigin)) -
                      anchor.x());
  vertical.setValue(static_cast<int>(std::lround(pictureY * zoom + PictureView::kOrigin)) -
                    anchor.y());
}

bool PictureWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scrollArea_->viewport() && event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
      const int steps = wheel->angleDelta().y();
      if (steps != 0) {
        const double zoom = steps > 0 ? nextStepUp(view_->zoom()) : nextStepDown(view_->zoom());
        zoomAround(zoom, wheel->position().toPoint());
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PictureWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (onShown) onShown();
}

void PictureWindow::closeEvent(QCloseEvent* event) {
  // Qt hides the window after this handler returns, so the callback runs before that.
  event->accept();
  if (onClosedByUser) onClosedByUser();
}

void PictureWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) {
    QWidget::keyPressEvent(event);
    return;
  }
  if (onEscape) onEscape();
}

}  // namespace talvoren
