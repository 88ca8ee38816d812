/*
 * Turns a bar-separated filter list into Qt's form, so "Bilder|*.bmp" becomes "Bilder (*.bmp)".
 */
#include "gui/file_filters.h"

namespace talvoren {

QStringList qtNameFilters(const char* filterList) {
  const QStringList parts = QString::fromUtf8(filterList).split(u'|');
  QStringList filters;
  // Steps through whole pairs; a last text without a pattern is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& text = parts[i];
    const QString& pattern = parts[i + 1];
    const QString bracketed = "(" + pattern + ")";
    filters << (text.endsWith(bracketed) ? text : text + " " + bracketed);
  }
  return filters;
}

}  // namespace talvoren
