#pragma once

#include <QStringList>

namespace talvoren {

// The "text|pattern|text|pattern" filter list of a file dialog as Qt's name filters, one
// "text (pattern)" per entry; a text that already ends in its pattern in brackets stays as it is.
QStringList qtNameFilters(const char* filterList);

}  // namespace talvoren
