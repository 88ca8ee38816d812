/*
 * Answers the host's file dialogs, notice boxes and help messages from dialogHook and checks what
 * they offered. Each hook copies texts and filters into locals of the test, then accepts or
 * rejects the dialog, and the comparisons follow once the call has returned. Filter entries are
 * numbered from 1 in both directions: as the entry to preselect when saving and as the entry
 * reported in FileChoice.
 */
#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTextBrowser>
#include <fstream>

#include "gui/help_viewer.h"
#include "gui_fixture.h"
#include "support/test_paths.h"

namespace talvoren::test {
namespace {

// What a file dialog offered when the test answered it.
struct SeenDialog {
  QString title;
  QStringList filters;
  QString selectedFilter;
};

TEST_F(GuiTest, OpenDialogOffersTheProgramsFiltersAndReportsTheChosenEntry) {
  const std::string plt = dir.write("platine.plt", "PU;\r\n");
  SeenDialog seen;
  host->dialogHook = [&](QDialog& dialog) {
    auto& files = dynamic_cast<QFileDialog&>(dialog);
    // Noted before the hook selects anything, so selectedFilter is the entry the program
    // preselected, not the test's answer.
    seen = {files.windowTitle(), files.nameFilters(), files.selectedNameFilter()};
    files.selectNameFilter("HP-GL (*.plt)");
    files.selectFile(QString::fromStdString(plt));
    dialog.accept();
  };
  const std::optional<FileChoice> choice = host->runOpenDialog("");
  EXPECT_EQ(seen.title, "Talvoren öffnen");
  EXPECT_EQ(seen.filters,
            (QStringList{"BMP (*.bmp)", "HP-GL (*.plt)", "Excellon (*.drl)",
                         "Gerber (*.gbr *.gbx *.grb *.gtl *.gbl *.gto *.gbo *.gts *.gbs *.gko "
                         "*.gm1 *.art *.pho)",
                         "G-Code (*.nc *.ngc *.gcode *.tap)", "Alle Dateien (*)"}));
  EXPECT_EQ(seen.selectedFilter, "BMP (*.bmp)");
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(choice->path, plt);
  // HP-GL is the second of the six entries, and counting starts at 1.
  EXPECT_EQ(choice->filterIndex, 2);
}

TEST_F(GuiTest, SaveDialogOpensOnTheGivenNameAndEntryAndCancelGivesNothing) {
  const std::string name = dir.file("job.dxf");
  SeenDialog seen;
  QString offeredFile;
  host->dialogHook = [&](QDialog& dialog) {
    auto& files = dynamic_cast<QFileDialog&>(dialog);
    seen = {files.windowTitle(), files.nameFilters(), files.selectedNameFilter()};
    // value(0) gives an empty string if no file is selected, where indexing an empty list would be
    // an error.
    offeredFile = files.selectedFiles().value(0);
    files.reject();
  };
  // Entry 3 is DXF in the save list, which has its own order: HP-GL is first here but second when
  // opening.
  EXPECT_FALSE(host->runSaveDialog(name, 3).has_value());
  EXPECT_EQ(seen.title, "Talvoren Speichern");
  EXPECT_EQ(seen.filters,
            (QStringList{"HP-GL Fräse (*.plt)", "BMP (*.bmp)", "DXF (*.dxf)", "G-Code (*.nc)"}));
  EXPECT_EQ(seen.selectedFilter, "DXF (*.dxf)");
  EXPECT_EQ(offeredFile.toStdString(), name);

  // Replaces the rejecting hook; this one accepts, and it changes the entry from the preselected 1
  // to 2 to show that the result follows the user's choice.
  host->dialogHook = [&](QDialog& dialog) {
    auto& files = dynamic_cast<QFileDialog&>(dialog);
    seen.selectedFilter = files.selectedNameFilter();
    files.selectNameFilter("BMP (*.bmp)");
    files.selectFile(QString::fromStdString(dir.file("bild.bmp")));
    dialog.accept();
  };
  const std::optional<FileChoice> choice = host->runSaveDialog("", 1);
  EXPECT_EQ(seen.selectedFilter, "HP-GL Fräse (*.plt)");
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(choice->path, dir.file("bild.bmp"));
  EXPECT_EQ(choice->filterIndex, 2);
}

TEST_F(GuiTest, HelpWithoutItsFileSaysSoInAMessageBoxWithGermanButtons) {
  QString text;
  QString button;
  host->dialogHook = [&](QDialog& dialog) {
    auto& box = dynamic_cast<QMessageBox&>(dialog);
    text = box.text();
    button = box.button(QMessageBox::Ok)->text();
    box.accept();
  };
  // The fixture's directory holds just the INI file at this point, so the help document is
  // missing.
  action("MenuHilfeThemen").trigger();
  EXPECT_EQ(text.toStdString(), "Hilfedatei nicht gefunden: " + dir.path() + "/Talvoren.html");
  EXPECT_EQ(button, "OK");
  EXPECT_EQ(host->helpViewer(), nullptr);
  // This text comes from Qt's own translations, so it shows that they are loaded in German as well
  // as the program's texts.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
}

// A notice listing many places shows its first twelve lines and all of them under the details;
// a short one shows itself whole.
TEST_F(GuiTest, ALongNoticeShowsItsFirstLinesAndTheWholeTextUnderTheDetails) {
  QString text;
  QString details;
  host->dialogHook = [&](QDialog& dialog) {
    auto& box = dynamic_cast<QMessageBox&>(dialog);
    text = box.text();
    details = box.detailedText();
    box.accept();
  };
  std::string longNotice = "Kurzschluss bleibt: 20 Stellen (Abstand kleiner als das Werkzeug)";
  std::string firstLines = longNotice;
  for (int i = 1; i <= 20; ++i) {
    const std::string line = "\nbei x = " + std::to_string(i) + ",00 mm, y = 1,00 mm";
    longNotice += line;
    if (i < 12) firstLines += line;
  }
  host->noticeBox(longNotice);
  EXPECT_EQ(text.toStdString(), firstLines + "\n…");
  EXPECT_EQ(details.toStdString(), longNotice);

  host->noticeBox(
      "Kurzschluss bleibt: 1 Stelle (Abstand kleiner als das Werkzeug)\nbei x = 1,00 "
      "mm, y = 1,00 mm");
  EXPECT_EQ(text.toStdString(),
            "Kurzschluss bleibt: 1 Stelle (Abstand kleiner als das Werkzeug)\nbei x = 1,00 mm, y "
            "= 1,00 mm");
  // The same hook is still installed and overwrites details, so an empty string here means that
  // the short notice set none.
  EXPECT_EQ(details.toStdString(), "");
}

TEST_F(GuiTest, HelpOpensTheDocumentInTheHelpWindow) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the help window reads it.
  std::ofstream(dir.file("Talvoren.html")) << readFile(sourceDir() + "/data/Talvoren.html");
  action("MenuHilfeThemen").trigger();
  HelpViewer* help = host->helpViewer();
  // The pointer stays null when help could not be opened, so this has to stop the case before the
  // pointer is used.
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->documentTitle(), "Talvoren Hilfe");
  EXPECT_TRUE(help->toPlainText().contains("Speichern unter"));
}

}  // namespace
}  // namespace talvoren::test
