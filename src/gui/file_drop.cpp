/*
 * Filters the events of watched windows and passes one dropped path to a callback. Drag-enter and
 * drop both ask firstLocalFile(), so a drag is accepted on the same terms as the drop that
 * follows.
 */
#include "gui/file_drop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace talvoren {

namespace {

QString firstLocalFile(const QMimeData* data) {
  if (data == nullptr) return {};
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return url.toLocalFile();
  return {};
}

}  // namespace

FileDrop::FileDrop(std::function<void(const QString& path)> onDrop) : onDrop_(std::move(onDrop)) {}

void FileDrop::watch(QWidget& window) {
  window.setAcceptDrops(true);
  window.installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::DragEnter) {
    auto* enter = static_cast<QDragEnterEvent*>(event);
    if (!firstLocalFile(enter->mimeData()).isEmpty()) enter->acceptProposedAction();
    // Returning true keeps the event from the window's own handlers, also when the drag holds no
    // local file.
    return true;
  }
  if (event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    const QString path = firstLocalFile(drop->mimeData());
    if (path.isEmpty()) return true;
    drop->acceptProposedAction();
    onDrop_(path);
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace talvoren
