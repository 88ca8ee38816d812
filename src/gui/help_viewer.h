#pragma once

#include <QTextBrowser>

namespace talvoren {

// The help window: the program's HTML help document in a browser of its own.
class HelpViewer : public QTextBrowser {
  Q_OBJECT

 public:
  HelpViewer();

  // Opens the document at its start and brings the window forward.
  void showDocument(const QString& path);

 protected:
  // Esc closes the window.
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace talvoren
