/*
 * Turns the argument words into a GuiArguments in one pass from left to right. The loop stops at
 * the first error, so the message names the first offending word and later ones stay unread. The
 * German usage text sits beside the parser.
 */
#include "gui/command_line.h"

namespace talvoren {

GuiArguments parseGuiArguments(const QStringList& arguments) {
  GuiArguments result;
  bool optionsEnded = false;
  for (qsizetype i = 0; i < arguments.size() && result.error.isEmpty(); ++i) {
    const QString& word = arguments[i];
    if (!optionsEnded && word == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (word == "--help" || word == "-h")) {
      result.help = true;
    } else if (!optionsEnded && word == "--ini") {
      if (i + 1 == arguments.size()) {
        result.error = "--ini ohne Datei";
      } else {
        // The increment consumes the next word whatever it looks like, so even a name beginning
        // with a dash is taken as the settings file.
        result.iniPath = arguments[++i];
      }
    } else if (!optionsEnded && word.startsWith("--ini=")) {
      result.iniPath = word.mid(6);
    } else if (!optionsEnded && word.startsWith('-') && word.size() > 1) {
      result.error = "Unbekannte Option: " + word;
    } else if (!result.file.isEmpty()) {
      result.error = "Nur eine Datei kann geöffnet werden: " + word;
    } else {
      result.file = word;
    }
  }
  return result;
}

QString guiUsage() {
  return QString::fromUtf8(
      "Aufruf: talvoren [--ini DATEI] [DATEI]\n"
      "Öffnet DATEI (BMP-Bild, HP-GL- oder Excellon-Datei) wie Öffnen im Menü Datei.\n\n"
      "  --ini DATEI  Einstellungen aus DATEI statt aus der gesuchten Talvoren.ini\n"
      "  --help       diese Hilfe\n");
}

}  // namespace talvoren
