/*
 * A browser window that loads a local file, or reloads it when it is already the source, and then
 * comes to the front. Esc closes it; other keys keep the browser's own meaning.
 */
#include "gui/help_viewer.h"

#include <QKeyEvent>
#include <QUrl>

namespace talvoren {

HelpViewer::HelpViewer() {
  setObjectName("Hilfe");
  setWindowTitle("Talvoren Hilfe");
  setOpenExternalLinks(true);
  resize(640, 520);
}

void HelpViewer::showDocument(const QString& path) {
  const QUrl url = QUrl::fromLocalFile(path);
  // The file may have changed since it was last shown.
  if (source() == url) {
    reload();
  } else {
    setSource(url);
  }
  show();
  raise();
  activateWindow();
}

void HelpViewer::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QTextBrowser::keyPressEvent(event);
}

}  // namespace talvoren
