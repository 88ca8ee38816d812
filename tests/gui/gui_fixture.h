#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QSettings>
#include <memory>
#include <string>

#include "gui/main_window.h"
#include "gui/qt_host.h"
#include "support/temp_dir.h"

namespace talvoren::test {

// The program started in a directory of its own, holding the given INI file (none when empty).
class GuiTest : public ::testing::Test {
 protected:
  void startWithIni(const std::string& ini) {
    // Every case starts as on a first run: nothing remembered from an earlier one.
    QSettings().clear();
    if (!ini.empty()) dir.write("Talvoren.ini", ini);
    StartOptions options;
    options.exeDir = dir.path() + "/";
    host = std::make_unique<QtHost>(options);
    host->start();
  }
  void SetUp() override { startWithIni("[TALVOREN]\nSTARTMSG=Bereit\n"); }

  QAction& action(const char* name) {
    QAction* a = host->mainWindow().menuAction(name);
    if (a == nullptr) throw std::runtime_error(std::string("no menu item ") + name);
    return *a;
  }
  TMorvel& morvel() { return host->morvel(); }

  TempDir dir;
  std::unique_ptr<QtHost> host;
};

}  // namespace talvoren::test
