/*
 * Gathers a printout and puts it on the printer in one go: dots build up in a page image, artwork
 * is kept as handed over, and nothing is painted before finish(). Once artwork is set, finish()
 * paints it and leaves the dots out. A page turn by choosePageFor() belongs before finish(), which
 * paints on the page as it then lies.
 */
#include "gui/qt_print_job.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

#include "gui/picture_image.h"
#include "platform/io_error.h"

namespace talvoren {

// The initializer of printable_ reads printer_, which is declared first and so already set; the
// parameter is empty after the move.
QtPrintJob::QtPrintJob(std::unique_ptr<QPrinter> printer)
    : printer_(std::move(printer)),
      printable_(printer_->pageLayout().paintRectPixels(printer_->resolution()).size()) {}

void QtPrintJob::dot(int x, int y, Color c) {
  const int left = x * kUnitsPerPixel;
  const int top = y * kUnitsPerPixel;
  // A dot that starts outside is dropped; one that only sticks out at the right or bottom is cut
  // by the loops below.
  if (x < 0 || y < 0 || left >= printable_.width() || top >= printable_.height()) return;
  coverUpTo(left + kUnitsPerPixel, top + kUnitsPerPixel);
  usedRight_ = std::max(usedRight_, std::min(left + kUnitsPerPixel, canvas_.width()));
  usedBottom_ = std::max(usedBottom_, std::min(top + kUnitsPerPixel, canvas_.height()));
  for (int dy = 0; dy < kUnitsPerPixel; ++dy) {
    if (top + dy >= canvas_.height()) break;
    auto* line = reinterpret_cast<QRgb*>(canvas_.scanLine(top + dy));
    for (int dx = 0; dx < kUnitsPerPixel && left + dx < canvas_.width(); ++dx)
      line[left + dx] = toQRgb(dotUnitColour(c, dx, dy));
  }
}

// Grows the blank page image so that it reaches right and bottom, within the printable area;
// it at least doubles, so that a picture printed row by row costs few copies.
void QtPrintJob::coverUpTo(int right, int bottom) {
  if (right <= canvas_.width() && bottom <= canvas_.height()) return;
  // Both sides double even if only one is short: a dot reaching 404 across a 400 x 400 canvas
  // makes it 800 x 800, or less where the printable area ends.
  const int width =
      std::min(printable_.width(), std::max({right, canvas_.width(), canvas_.width() * 2}));
  const int height =
      std::min(printable_.height(), std::max({bottom, canvas_.height(), canvas_.height() * 2}));
  QImage grown(width, height, QImage::Format_RGB32);
  grown.fill(Qt::white);
  if (!canvas_.isNull()) {
    // The block ends this painter before grown is moved into canvas_.
    QPainter painter(&grown);
    painter.drawImage(0, 0, canvas_);
  }
  canvas_ = std::move(grown);
}

void QtPrintJob::artwork(const Artwork& art) {
  artwork_ = art;
}

PageSize QtPrintJob::page() const {
  const QSizeF size = printer_->pageLayout().fullRect(QPageLayout::Millimeter).size();
  return {size.width(), size.height()};
}

// Tries the page as it lies, then turned: 250 x 180 mm misses an upright 210 x 297 sheet but fits
// it lying. If neither fits, the first orientation is restored.
bool QtPrintJob::choosePageFor(double widthMm, double heightMm) {
  auto fits = [&] {
    const PageSize paper = page();
    return widthMm <= paper.widthMm && heightMm <= paper.heightMm;
  };
  if (fits()) return true;
  const QPageLayout::Orientation was = printer_->pageLayout().orientation();
  printer_->setPageOrientation(was == QPageLayout::Portrait ? QPageLayout::Landscape
                                                            : QPageLayout::Portrait);
  if (fits()) return true;
  printer_->setPageOrientation(was);
  return false;
}

void QtPrintJob::finish() {
  // Artwork is placed from the paper's corner; the dots from the printable area's.
  if (artwork_) printer_->setFullPage(true);
  QPainter painter;
  if (!painter.begin(printer_.get())) throw IoError("Drucker nicht bereit");
  // A lossy image would blur the tracks; the few colours of artwork compress well without loss.
  painter.setRenderHint(QPainter::LosslessImageRendering);
  if (artwork_) {
    paintArtwork(painter);
  } else if (!canvas_.isNull()) {
    // The canvas may have grown past the last dot, so the blank rest is cut off.
    painter.drawImage(0, 0, canvas_.copy(0, 0, usedRight_, usedBottom_));
  }
  if (!painter.end()) throw IoError("Fehler beim Drucken");
}

void QtPrintJob::paintArtwork(QPainter& painter) const {
  const Artwork& art = *artwork_;
  QImage image(art.width, art.height, QImage::Format_Mono);
  // A set bit prints black. The rows are copied singly because QImage pads its lines to 32 bits.
  image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  for (int y = 0; y < art.height; ++y)
    std::copy_n(art.bits.begin() + static_cast<std::ptrdiff_t>(art.bytesPerRow()) * y,
                art.bytesPerRow(), image.scanLine(y));
  const double perMm = printer_->resolution() / 25.4;
  const QRectF place(art.leftMm * perMm, art.topMm * perMm, art.widthMm() * perMm,
                     art.heightMm() * perMm);
  painter.drawImage(place, image);
  painter.setPen(QPen(Qt::black, 0.1 * perMm));
  const double gap = kFrameMarkGapMm * perMm;
  const double reach = (kFrameMarkGapMm + kFrameMarkMm) * perMm;
  for (const double x : {place.left(), place.right()})
    for (const double y : {place.top(), place.bottom()}) {
      // Each corner gets two strokes pointing away from the artwork; == is exact here, as x and y
      // are copies of these very edges.
      const double out = x == place.left() ? -1 : 1;
      const double down = y == place.bottom() ? 1 : -1;
      painter.drawLine(QPointF(x + out * gap, y), QPointF(x + out * reach, y));
      painter.drawLine(QPointF(x, y + down * gap), QPointF(x, y + down * reach));
    }
}

}  // namespace talvoren
