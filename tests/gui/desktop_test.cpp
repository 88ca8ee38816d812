// The habits of a desktop program: files dropped on either window, the recent files, dialogs
// that start where the user was, the command line, and Esc in the help window.

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "gui/command_line.h"
#include "gui/help_viewer.h"
#include "gui/picture_view.h"
#include "gui/picture_window.h"
#include "gui_fixture.h"
#include "platform/bmp_codec.h"
#include "support/job_entries.h"

namespace talvoren::test {
namespace {

class DesktopTest : public GuiTest {
 protected:
  std::string writeBoard(const std::string& name, int width, int height) {
    Picture picture(width, height);
    picture.fill(clWhite);
    writeBmpFile(dir.file(name), picture);
    return dir.file(name);
  }
  std::string writeJob(const std::string& name) {
    return dir.write(name, "PU;\r\nPA300,600;\r\nPD;\r\nPA600,600;\r\nPU;\r\n");
  }
  // What a file manager sends: a drag entering the window, then the drop.
  bool drop(QWidget& window, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &dropped);
    return true;
  }
  bool dropFile(QWidget& window, const std::string& path) {
    return drop(window, {QUrl::fromLocalFile(QString::fromStdString(path))});
  }
  QStringList recentItems() {
    QStringList paths;
    for (QAction* item : host->mainWindow().recentMenu().actions())
      paths << item->data().toString();
    return paths;
  }
  // The next run of the program, with what the user's settings kept.
  void restart() {
    host.reset();
    StartOptions options;
    options.exeDir = dir.path() + "/";
    host = std::make_unique<QtHost>(options);
    host->start();
  }
};

TEST_F(DesktopTest, AFileDroppedOnEitherWindowIsOpenedAsOpenWould) {
  const std::string board = writeBoard("platine.bmp", 123, 45);
  ASSERT_TRUE(dropFile(host->pictureWindow(), board));
  EXPECT_EQ(host->pictureWindow().view().image().size(), QSize(123, 45));
  EXPECT_EQ(host->mainWindow().windowTitle(), "Talvoren - platine.bmp");
  EXPECT_EQ(morvel().documentName(), board);

  ASSERT_TRUE(dropFile(host->mainWindow(), writeJob("fraesen.plt")));
  const std::vector<std::string> job = entriesOf(morvel().plotBuffer());
  const std::vector<std::string> moves{"PA300,600;", "PD;", "PA600,600;"};
  EXPECT_NE(std::search(job.begin(), job.end(), moves.begin(), moves.end()), job.end());
  EXPECT_EQ(host->mainWindow().mitteilungLabel().text(), "geladen: fraesen.plt");

  // Text or a web address is no file to open.
  EXPECT_FALSE(drop(host->mainWindow(), {QUrl("https://example.org/platine.bmp")}));
  EXPECT_EQ(morvel().documentName(), dir.file("fraesen.plt"));
}

TEST_F(DesktopTest, RecentFilesKeepTheLastSixNewestFirstAndOpenWhenChosen) {
  std::vector<std::string> files;
  for (int i = 1; i <= 7; ++i) {
    files.push_back(writeJob("job" + std::to_string(i) + ".plt"));
    dropFile(host->mainWindow(), files.back());
  }
  const auto q = [](const std::string& s) { return QString::fromStdString(s); };
  EXPECT_EQ(recentItems(), (QStringList{q(files[6]), q(files[5]), q(files[4]), q(files[3]),
                                        q(files[2]), q(files[1])}));
  // Opened again, a file moves to the top and is not listed twice.
  dropFile(host->mainWindow(), files[3]);
  EXPECT_EQ(recentItems().first(), q(files[3]));
  EXPECT_EQ(recentItems().count(q(files[3])), 1);
  EXPECT_EQ(recentItems().size(), 6);
  // A file that cannot be opened is not remembered.
  QString box;
  host->dialogHook = [&box](QDialog& dialog) {
    box = dynamic_cast<QMessageBox&>(dialog).text();
    dialog.accept();
  };
  dropFile(host->mainWindow(), dir.file("fehlt.plt"));
  EXPECT_EQ(box.toStdString(), "Fehler beim Öffnen von: " + dir.file("fehlt.plt"));
  EXPECT_FALSE(recentItems().contains(q(dir.file("fehlt.plt"))));

  // The list outlives the program; choosing an item opens its file.
  restart();
  ASSERT_EQ(recentItems().size(), 6);
  EXPECT_TRUE(host->mainWindow().recentMenu().isEnabled());
  host->mainWindow().recentMenu().actions()[2]->trigger();
  EXPECT_EQ(morvel().documentName(), recentItems().first().toStdString());
  EXPECT_EQ(host->mainWindow().mitteilungLabel().text(),
            "geladen: " + QFileInfo(recentItems().first()).fileName());
}

// Settings that remember 200,000 files (edited by hand, or a damaged file): the menu lists the
// six newest, and the settings keep no more of them from then on.
TEST_F(DesktopTest, AHugeListOfRememberedFilesShowsItsSixNewestAndIsCut) {
  // Written in one piece, as an editor would: Qt's own writer grows its text a little at a time.
  QStringList many;
  std::string conf = "[zuletzt]\ndateien=";
  for (int i = 0; i < 200000; ++i) {
    many << QString::fromStdString(dir.file("job" + std::to_string(i) + ".plt"));
    conf += (i == 0 ? "" : ", ") + many.back().toStdString();
  }
  const std::filesystem::path file = QSettings().fileName().toStdString();
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::trunc) << conf << "\n";
  QSettings().sync();  // reads the file anew
  restart();
  EXPECT_EQ(recentItems(), many.mid(0, 6));
  EXPECT_EQ(QSettings().value("zuletzt/dateien").toStringList(), many.mid(0, 6));
}

TEST_F(DesktopTest, DialogsStartInTheLastFilesFolderAndSaveAsKeepsTheLastFilter) {
  std::filesystem::create_directory(dir.file("boards"));
  dropFile(host->mainWindow(), writeJob("boards/oben.plt"));
  host->dialogHook = [](QDialog& dialog) {
    auto& files = dynamic_cast<QFileDialog&>(dialog);
    files.selectNameFilter("G-Code (*.nc)");
    files.selectFile("oben.nc");
    dialog.accept();
  };
  const std::optional<FileChoice> saved = host->runSaveDialog("", 1);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->path, dir.file("boards/oben.nc"));

  restart();
  QString folder;
  QString filter;
  host->dialogHook = [&](QDialog& dialog) {
    auto& files = dynamic_cast<QFileDialog&>(dialog);
    folder = files.directory().absolutePath();
    filter = files.selectedNameFilter();
    files.reject();
  };
  host->runOpenDialog("");
  EXPECT_EQ(folder.toStdString(), dir.file("boards"));
  host->runSaveDialog("", 1);
  EXPECT_EQ(folder.toStdString(), dir.file("boards"));
  EXPECT_EQ(filter, "G-Code (*.nc)");
  // None of this went into the settings file of the program.
  EXPECT_EQ(readFile(dir.file("Talvoren.ini")), "[TALVOREN]\nSTARTMSG=Bereit\n");
}

TEST_F(DesktopTest, EscClosesTheHelpWindow) {
  dir.write("Talvoren.html", "<html><body><h1>Hilfe</h1></body></html>");
  action("MenuHilfeThemen").trigger();
  ASSERT_NE(host->helpViewer(), nullptr);
  ASSERT_TRUE(host->helpViewer()->isVisible());
  QTest::keyClick(host->helpViewer(), Qt::Key_Escape);
  EXPECT_FALSE(host->helpViewer()->isVisible());
}

TEST(GuiCommandLineTest, ReadsTheSettingsFileAndOneFileToOpen) {
  struct Case {
    QStringList words;
    QString ini;
    QString file;
    QString error;
  };
  for (const Case& c : {
           Case{{}, "", "", ""},
           Case{{"platine.bmp"}, "", "platine.bmp", ""},
           Case{{"--ini", "a.ini", "b.drl"}, "a.ini", "b.drl", ""},
           Case{{"b.drl", "--ini=a.ini"}, "a.ini", "b.drl", ""},
           Case{{"--", "-seltsam.plt"}, "", "-seltsam.plt", ""},
           Case{{"--ini"}, "", "", "--ini ohne Datei"},
           Case{{"--zoom"}, "", "", "Unbekannte Option: --zoom"},
           Case{{"a.bmp", "b.bmp"}, "", "a.bmp", "Nur eine Datei kann geöffnet werden: b.bmp"},
       }) {
    const GuiArguments read = parseGuiArguments(c.words);
    EXPECT_EQ(read.iniPath, c.ini) << c.words.join(' ').toStdString();
    EXPECT_EQ(read.file, c.file) << c.words.join(' ').toStdString();
    EXPECT_EQ(read.error, c.error) << c.words.join(' ').toStdString();
  }
  EXPECT_TRUE(parseGuiArguments({"--help"}).help);
}

}  // namespace
}  // namespace talvoren::test
