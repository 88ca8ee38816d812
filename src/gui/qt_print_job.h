#pragma once

#include <QImage>
#include <QPrinter>
#include <memory>
#include <optional>

#include "platform/print_job.h"

namespace talvoren {

// A page on a Qt printer. The dots are set into an image at device resolution, which finish()
// paints onto the page in one piece: far faster, and a far smaller PDF, than one ellipse per
// pixel. What lies beyond the printable area is lost. Artwork is painted at its size in
// millimetres from the paper's corner, the printer's margins aside.
class QtPrintJob : public PrintJob {
 public:
  explicit QtPrintJob(std::unique_ptr<QPrinter> printer);

  void dot(int x, int y, Color c) override;
  void artwork(const Artwork& art) override;
  bool choosePageFor(double widthMm, double heightMm) override;
  PageSize page() const override;
  void finish() override;

 private:
  void coverUpTo(int right, int bottom);
  void paintArtwork(QPainter& painter) const;

  std::unique_ptr<QPrinter> printer_;
  QSize printable_;
  QImage canvas_;
  // The part of the canvas that holds dots.
  int usedRight_ = 0;
  int usedBottom_ = 0;
  std::optional<Artwork> artwork_;
};

}  // namespace talvoren
