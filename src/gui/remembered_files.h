#pragma once

#include <QString>
#include <QStringList>

namespace talvoren {

// What the program keeps between runs in the user's settings (never in Talvoren.ini): the files
// opened last, the folder the file dialogs start in, and the filter last chosen in Save as.
class RememberedFiles {
 public:
  static constexpr int kMaxRecent = 6;

  // The recent files, the newest first, at most kMaxRecent.
  QStringList recent() const;
  // Cuts a longer list kept from elsewhere to the recent files, so that it is read no more.
  void forgetAllButRecent();
  // Puts path first among the recent files and makes its folder the dialogs' start.
  void opened(const QString& path);

  QString lastFolder() const;
  void setLastFolderOf(const QString& path);

  // The Save dialog's filter entry (1-based) last chosen; 0 when none was.
  int saveFilter() const;
  void setSaveFilter(int filterIndex);
};

}  // namespace talvoren
