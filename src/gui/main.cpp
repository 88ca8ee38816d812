/*
 * Starts the program. The command line is read before the host is built, so --help and a bad line
 * end the process early, with exit codes 0 and 2. Otherwise the host is started, then given the
 * file, and the event loop's result becomes the exit code.
 */
#include <QApplication>
#include <QIcon>
#include <cstdio>

#include "gui/command_line.h"
#include "gui/german_translations.h"
#include "gui/program_icon.h"
#include "gui/qt_host.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("Talvoren");
  QApplication::setOrganizationName("Talvoren");
  QApplication::setDesktopFileName("talvoren");
  QApplication::setWindowIcon(QIcon(talvoren::programIcon()));
  const talvoren::GuiArguments arguments =
      talvoren::parseGuiArguments(QApplication::arguments().mid(1));
  if (arguments.help) {
    std::fputs(talvoren::guiUsage().toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (!arguments.error.isEmpty()) {
    std::fprintf(stderr, "%s\n\n%s", arguments.error.toLocal8Bit().constData(),
                 talvoren::guiUsage().toLocal8Bit().constData());
    return 2;
  }
  // A missing translation file does not stop the start; Qt's own texts then stay untranslated.
  talvoren::installGermanQtTranslations(application);
  talvoren::StartOptions options;
  options.iniPath = arguments.iniPath.toStdString();
  talvoren::QtHost host(options);
  host.start();
  if (!arguments.file.isEmpty()) host.openFile(arguments.file);
  return QApplication::exec();
}
