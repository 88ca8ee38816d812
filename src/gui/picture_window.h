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
  // The smallest size the window takes for a newly opened picture.
  static constexpr int kSmallestWidth = 320;
  static constexpr int kSmallestHeight = 240;

  PictureWindow();

  PictureView& view() { return *view_; }
  QScrollArea& scrollArea() { return *scrollArea_; }

  // One zoom step in or out, keeping the picture point under the viewport's centre in place.
  void zoomIn();
  void zoomOut();
  // The whole picture in the window ("Ganzes Bild"): as large as the window lets it be, at a
  // whole zoom when it is enlarged, so that every picture pixel is as wide as the next.
  void zoomToFit();
  // One screen pixel per picture pixel.
  void zoomToOriginal();
  // A newly opened picture: the window sized for it within the screen's free area (no smaller
  // than the smallest size; a maximised window keeps its size), the picture shown whole.
  void showWhole();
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
  // The zoom that shows the whole picture in room (the viewport's size).
  void fitInto(QSize room);
  QSize frameExtra() const;
  // The window size that shows the picture at 1:1, as far as the screen's free area allows.
  QSize sizeFor(QSize picture) const;
  // Moves the window back onto the screen's free area where its frame reaches beyond it.
  void keepOnScreen();

  QScrollArea* scrollArea_;
  PictureView* view_;
};

}  // namespace talvoren
