#pragma once

#include <QImage>
#include <QLineF>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/picture.h"
#include "plot/toolpath.h"

namespace talvoren {

// The picture control: shows the working picture at a zoom with its top-left pixel at
// (kOrigin, kOrigin), the job's toolpath over it, and reports mouse presses over it in picture
// pixels. It keeps its own copy as a QImage, converts only the rows the picture reports as
// changed, and scales only the part that is painted.
class PictureView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kOrigin = 40;
  // Pen-down moves: a blue that none of the palette's colours hides, black, white, red or green.
  static constexpr QRgb kToolpathColor = qRgb(30, 144, 255);

  explicit PictureView(QWidget* parent = nullptr);

  // Takes over the picture's changed rows; the whole picture when its size changed.
  void refresh(Picture& picture);
  // Converts the whole picture anew.
  void refreshWhole(Picture& picture);

  // Screen pixels per picture pixel.
  double zoom() const { return zoom_; }
  void setZoom(double zoom);

  // The toolpath drawn over the picture, in the view only.
  void setToolpath(Toolpath toolpath);
  void setToolpathShown(bool shown);
  bool toolpathShown() const { return toolpathShown_; }

  // The picture pixel under a point of the view; outside the picture when off it.
  QPoint picturePixelAt(QPointF viewPoint) const;

  const QImage& image() const { return image_; }
  // Called with the picture pixel of every mouse-button press over the picture.
  std::function<void(int x, int y)> onPress;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void fitSizeToZoom();
  QRect onScreen(QRect pictureRows) const;
  void paintToolpath(QPainter& painter, const QRectF& visible);

  QImage image_;
  double zoom_ = 1.0;
  Toolpath toolpath_;
  bool toolpathShown_ = true;
  std::vector<QLineF> visibleLines_;  // reused by every paint
};

}  // namespace talvoren
