#pragma once

#include <QWidget>
#include <functional>

class QScrollArea;

namespace talvoren {

class PictureView;

// The picture window "Bild Ausgabe": a scroll area around the picture control, zoomed by
// Ctrl+wheel and the view items of the menu. Closing hides it; Esc asks a waiting command to end.
class PictureWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 516;
  static constexpr int kHeight = 400;

  PictureWindow();

  PictureView& view() { return *view_; }
  QScrollArea& scrollArea() { return *scrollArea_; }

  // One zoom step in or out, keeping the picture point under the viewport's centre in place.
  void zoomIn();
  void zoomOut();
  // The whole picture in the window, and one screen pixel per picture pixel.
  void zoomToFit();
  void zoomToOriginal();
  // The given zoom, keeping the picture point under anchor (viewport coordinates) in place.
  void zoomAround(double zoom, QPoint anchor);

  std::function<void()> onShown;
  std::function<void()> onClosedByUser;
  std::function<void()> onEscape;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPoint viewportCentre() const;

  QScrollArea* scrollArea_;
  PictureView* view_;
};

}  // namespace talvoren
