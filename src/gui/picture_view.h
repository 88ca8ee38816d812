#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "platform/picture.h"

namespace talvoren {

// The picture control: shows the working picture unscaled with its top-left pixel at
// (kOrigin, kOrigin) and reports mouse presses over it in picture pixels. It keeps its own copy
// as a QImage and converts only the rows the picture reports as changed.
class PictureView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kOrigin = 40;

  explicit PictureView(QWidget* parent = nullptr);

  // Takes over the picture's changed rows; the whole picture when its size changed.
  void refresh(Picture& picture);
  // Converts the whole picture anew.
  void refreshWhole(Picture& picture);

  const QImage& image() const { return image_; }
  // Called with the picture pixel of every mouse-button press over the picture.
  std::function<void(int x, int y)> onPress;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QImage image_;
};

}  // namespace talvoren
