#pragma once

#include <QWidget>
#include <functional>

class QScrollArea;

namespace talvoren {

class PictureView;

// The picture window "Bild Ausgabe": a scroll area around the picture control. Closing hides
// it; Esc asks a waiting command to end.
class PictureWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 516;
  static constexpr int kHeight = 400;

  PictureWindow();

  PictureView& view() { return *view_; }
  QScrollArea& scrollArea() { return *scrollArea_; }

  std::function<void()> onShown;
  std::function<void()> onClosedByUser;
  std::function<void()> onEscape;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QScrollArea* scrollArea_;
  PictureView* view_;
};

}  // namespace talvoren
