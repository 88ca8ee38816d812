/*
 * Reads and writes the user's settings through short-lived QSettings objects and holds no state of
 * its own, so what one instance stores another in the program sees at once. The default QSettings
 * finds its place by the application's organisation and name, which must be set before.
 */
#include "gui/remembered_files.h"

#include <QFileInfo>
#include <QSettings>

namespace talvoren {

namespace {

constexpr const char* kRecentKey = "zuletzt/dateien";
constexpr const char* kFolderKey = "zuletzt/ordner";
constexpr const char* kSaveFilterKey = "zuletzt/speichernFilter";

}  // namespace

QStringList RememberedFiles::recent() const {
  // A list grown long elsewhere (edited by hand, or by another program) shows its newest alone.
  return QSettings().value(kRecentKey).toStringList().mid(0, kMaxRecent);
}

void RememberedFiles::forgetAllButRecent() {
  QSettings settings;
  if (settings.value(kRecentKey).toStringList().size() > kMaxRecent)
    settings.setValue(kRecentKey, recent());
}

void RememberedFiles::opened(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QStringList files = recent();
  // Moves a known file up instead of listing it twice: with A to F kept, opening C gives C A B D E
  // F, and opening G drops F.
  files.removeAll(absolute);
  files.prepend(absolute);
  while (files.size() > kMaxRecent)
    files.removeLast();
  QSettings().setValue(kRecentKey, files);
  setLastFolderOf(absolute);
}

QString RememberedFiles::lastFolder() const {
  return QSettings().value(kFolderKey).toString();
}

void RememberedFiles::setLastFolderOf(const QString& path) {
  QSettings().setValue(kFolderKey, QFileInfo(path).absolutePath());
}

int RememberedFiles::saveFilter() const {
  return QSettings().value(kSaveFilterKey, 0).toInt();
}

void RememberedFiles::setSaveFilter(int filterIndex) {
  QSettings().setValue(kSaveFilterKey, filterIndex);
}

}  // namespace talvoren
