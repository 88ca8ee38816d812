/*
 * Builds a top-level window with the picture view in a scroll area, and passes its show, close and
 * Escape events on through optional callbacks.
 */
#include "gui/picture_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "gui/button_face.h"
#include "gui/picture_view.h"

namespace talvoren {

// With CustomizeWindowHint just the listed title bar parts are requested, so the window gets no
// maximize button.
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
  // The view was created without a parent; setWidget makes the scroll area its owner.
  scrollArea_->setWidget(view_);
  useButtonFace(*scrollArea_->viewport());
  useButtonFace(*view_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scrollArea_);
  resize(kWidth, kHeight);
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
