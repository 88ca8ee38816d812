/*
 * Runs menu commands end to end and checks them in the window titles, the image on view and the
 * bytes on disk. A FileDialogAnswer must be installed before an action is triggered, because the
 * dialog opens and closes inside trigger(). The pictures to open are made with ImageMagick's
 * convert, so both cases stop early if that command fails.
 */
#include <QFileDialog>
#include <QLabel>

#include "gui/picture_view.h"
#include "gui/picture_window.h"
#include "gui_fixture.h"
#include "support/job_entries.h"
#include "support/test_paths.h"

namespace talvoren::test {
namespace {

// Answers every file dialog with the given filter entry and name, and counts them.
struct FileDialogAnswer {
  QString filter;
  std::string path;
  int dialogs = 0;

  void install(QtHost& host) {
    // The hook keeps a pointer to this object, so the answer has to stay alive and in place while
    // an action can still open a dialog.
    host.dialogHook = [this](QDialog& dialog) {
      ++dialogs;
      // A cast to a reference throws std::bad_cast when some other dialog, such as a message box,
      // comes up instead.
      auto& files = dynamic_cast<QFileDialog&>(dialog);
      files.selectNameFilter(filter);
      files.selectFile(QString::fromStdString(path));
      dialog.accept();
    };
  }
};

TEST_F(GuiTest, OpenABmpThenSaveAsHpglThroughTheMenuWithTheDialogsAnswered) {
  // A picture that ImageMagick made: 30 x 20, red.
  const std::string bmp = dir.file("rot.bmp");
  const CommandResult made = runCommand("convert -size 30x20 xc:red BMP3:" + shellQuote(bmp));
  ASSERT_EQ(made.status, 0) << made.err;

  FileDialogAnswer answer{"BMP (*.bmp)", bmp};
  answer.install(*host);
  action("MenuOffnen").trigger();
  EXPECT_EQ(host->mainWindow().windowTitle(), "Talvoren - rot.bmp");
  EXPECT_EQ(host->pictureWindow().windowTitle(), "Talvoren - rot.bmp");
  const QImage& shown = host->pictureWindow().view().image();
  // An assertion, since the next line reads the last pixel, (29, 19), which exists only at this
  // size.
  ASSERT_EQ(shown.size(), QSize(30, 20));
  EXPECT_EQ(shown.pixel(29, 19), qRgb(255, 0, 0));

  // Save as without an extension: the HP-GL entry adds ".plt".
  PlotBuffer& buffer = morvel().plotBuffer();
  test::setEntry(buffer, 0, "SP1;");
  test::setEntry(buffer, 1, "PU;");
  test::setEntry(buffer, 2, "ENDE");
  // Assigning the whole struct also sets dialogs back to 0, so the count checked below leaves out
  // the Open dialog.
  answer = {"HP-GL Fräse (*.plt)", dir.file("platine")};
  answer.install(*host);
  action("MenuSpeichernunter").trigger();
  // Each entry becomes a line ending in CR LF; ENDE only marks the end of the job and is not
  // written.
  EXPECT_EQ(readFile(dir.file("platine.plt")), "SP1;\r\nPU;\r\n");
  EXPECT_EQ(host->mainWindow().windowTitle(), "Talvoren - platine");

  // Save then writes to the same file without asking again.
  test::setEntry(buffer, 1, "SP0;");
  action("MenuSpeichern").trigger();
  EXPECT_EQ(answer.dialogs, 1);
  EXPECT_EQ(readFile(dir.file("platine.plt")), "SP1;\r\nSP0;\r\n");
}

// Ctrl+Z and Ctrl+Y through the menu: the picture window shows each state again.
TEST_F(GuiTest, UndoAndRedoThroughTheirShortcutsShowThePictureAsItWas) {
  const std::string bmp = dir.file("halb.bmp");
  // The rectangle includes both corners, so columns 0 to 9 of 40 are black and pixel (0, 0) shows
  // whether the colours are inverted.
  const CommandResult made =
      runCommand("convert -size 40x20 xc:white -fill black -draw 'rectangle 0,0 9,19' BMP3:" +
                 shellQuote(bmp));
  ASSERT_EQ(made.status, 0) << made.err;
  FileDialogAnswer answer{"BMP (*.bmp)", bmp};
  answer.install(*host);
  action("MenuOffnen").trigger();
  const QImage& shown = host->pictureWindow().view().image();
  ASSERT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0));
  action("MenuInvert").trigger();
  // Read through the reference taken before the command: it sees white only because image() refers
  // to the view's own image, not to a copy.
  EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(action("MenuRueckgaengig").shortcut(), QKeySequence("Ctrl+Z"));
  EXPECT_EQ(action("MenuWiederholen").shortcut(), QKeySequence("Ctrl+Y"));
  action("MenuRueckgaengig").trigger();
  EXPECT_EQ(host->pictureWindow().view().image().pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(host->mainWindow().mitteilungLabel().text(), "Rückgängig: Invertiere Farben");
  action("MenuWiederholen").trigger();
  EXPECT_EQ(host->pictureWindow().view().image().pixel(0, 0), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace talvoren::test
