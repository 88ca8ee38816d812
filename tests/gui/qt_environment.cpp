#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "gui/german_translations.h"
#include "support/temp_dir.h"

namespace {

// One QApplication for every case, made as the program makes its own.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's settings of these runs (recent files, the dialogs' folder, a Talvoren.ini in
    // the settings folder) stay in a folder of their own, never in the real user's.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config_.path()));
    application_ = std::make_unique<QApplication>(argc_, argv_);
    QApplication::setApplicationName("Talvoren");
    ASSERT_TRUE(talvoren::installGermanQtTranslations(*application_));
  }
  void TearDown() override { application_.reset(); }

 private:
  int argc_ = 1;
  char name_[9] = "gui_test";
  char* argv_[2] = {name_, nullptr};
  talvoren::test::TempDir config_;
  std::unique_ptr<QApplication> application_;
};

[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
