#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "gui/height_map_layer.h"
#include "gui/toolpath_tiles.h"
#include "platform/picture.h"
#include "plot/toolpath.h"

namespace talvoren {

// The picture control: shows the working picture at a zoom with its top-left pixel at
// (kOrigin, kOrigin), the job's toolpath over it, and reports mouse presses over it in picture
// pixels. It keeps its own copy as a QImage, converts only the rows the picture reports as
// changed, and scales only the part that is painted; the toolpath comes from its tiles.
class PictureView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kOrigin = 40;
  static constexpr QRgb kToolpathColor = talvoren::kToolpathColor;

  explicit PictureView(QWidget* parent = nullptr);

  // Takes over the picture's changed rows; the whole picture when its size changed.
  void refresh(Picture& picture);
  // Converts the whole picture anew.
  void refreshWhole(Picture& picture);

  // Screen pixels per picture pixel.
  double zoom() const { return zoom_; }
  void setZoom(double zoom);

  // The toolpath drawn over the picture, in the view only. A big job is drawn over several
  // paints, each of which keeps to a few milliseconds.
  void setToolpath(Toolpath toolpath);
  void setToolpathShown(bool shown);
  bool toolpathShown() const { return toolpathShown_; }
  // True while a part of the toolpath that was painted is still undrawn; later paints draw it.
  bool toolpathPending() const { return toolpathPending_ || restScheduled_; }

  // The height map under the job, in the view only; nullopt for none.
  void setHeightMap(std::optional<HeightMapPicture> map);
  void setHeightMapShown(bool shown);
  const HeightMapLayer& heightMap() const { return heightMap_; }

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
  void paintPicture(QPainter& painter, const QRect& exposed);
  // Asks for another paint of area once the events waiting now are done.
  void paintRestLater(const QRect& area);

  QImage image_;
  double zoom_ = 1.0;
  ToolpathTiles toolpath_{kOrigin};
  HeightMapLayer heightMap_;
  bool heightMapShown_ = true;
  bool toolpathShown_ = true;
  bool toolpathPending_ = false;
  QRect rest_;
  bool restScheduled_ = false;
};

}  // namespace talvoren
