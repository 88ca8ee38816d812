#pragma once

#include <QString>
#include <QStringList>

namespace talvoren {

// The program's command line: talvoren [--ini DATEI] [DATEI].
struct GuiArguments {
  QString iniPath;  // empty: the settings file is searched for
  QString file;     // empty: nothing to open
  bool help = false;
  QString error;  // German, empty when the line was understood
};

// Reads the arguments after the program's name (Qt's own options already taken out).
GuiArguments parseGuiArguments(const QStringList& arguments);

// The usage text that --help prints and a bad command line ends with.
QString guiUsage();

}  // namespace talvoren
