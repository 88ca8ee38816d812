/*
 * Starts the Qt program: application name, icon and German texts are set before the host is
 * created, then the event loop runs until the program quits.
 */
#include <QApplication>
#include <QIcon>

#include "gui/german_translations.h"
#include "gui/program_icon.h"
#include "gui/qt_host.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("Talvoren");
  QApplication::setWindowIcon(QIcon(talvoren::programIcon()));
  talvoren::installGermanQtTranslations(application);
  // Declared after the application so that it is destroyed before it.
  talvoren::QtHost host;
  host.start();
  return QApplication::exec();
}
