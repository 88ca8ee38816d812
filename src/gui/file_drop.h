#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace talvoren {

// Lets files be dropped on windows: the first local file of a drop is handed on, as if it had
// been chosen in the Open dialog.
class FileDrop : public QObject {
  Q_OBJECT

 public:
  explicit FileDrop(std::function<void(const QString& path)> onDrop);

  // Makes the window take drops.
  void watch(QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(const QString& path)> onDrop_;
};

}  // namespace talvoren
