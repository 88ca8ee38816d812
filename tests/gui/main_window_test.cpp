/*
 * Tests the main window of a running host: its menu, its start layout, how it reacts to message
 * texts and running commands, and the info box and new picture reached from its menu. The tests
 * share the fixture's host and read the real widgets after each step, so what they check is what a
 * user would see. Input goes in through menu actions, through message texts given to the host, or
 * through plot buffer entries followed by a command. Since a command blocks until it has ended,
 * anything to be seen during its run is observed by calls queued beforehand.
 */
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <vector>

#include "gui/info_box.h"
#include "gui/picture_view.h"
#include "gui/picture_window.h"
#include "gui_fixture.h"
#include "platform/color.h"
#include "support/job_entries.h"

namespace talvoren::test {
namespace {

// The menu as the user sees it: one line per item, "menu: caption [shortcut]", separators as
// "-", a check mark as " (x)".
std::vector<std::string> menuLines(QMenuBar& bar) {
  std::vector<std::string> lines;
  for (QAction* menuAction : bar.actions()) {
    const std::string menu = menuAction->text().toStdString();
    // menu() is null for an action without a submenu, so the bar may hold nothing but drop-down
    // menus here.
    for (QAction* item : menuAction->menu()->actions()) {
      std::string line = menu + ": " + (item->isSeparator() ? "-" : item->text().toStdString());
      // The suffixes come in a fixed order, shortcut, check state, then DISABLED, and the expected
      // list has to follow it: a checked item with a key reads "&Ansicht: Vorschau ein/aus [F6]
      // (x)".
      if (!item->shortcut().isEmpty())
        line += " [" + item->shortcut().toString().toStdString() + "]";
      if (item->isCheckable()) line += item->isChecked() ? " (x)" : " ( )";
      if (!item->isEnabled()) line += " DISABLED";
      lines.push_back(line);
    }
  }
  return lines;
}

TEST_F(GuiTest, MenuHasEveryItemInItsOrderWithAccessLettersShortcutsAndTheCheckMark) {
  // The lists are compared whole, so an item added, moved, renamed or given another key fails the
  // test until its line here changes too. The "&" stays in an action's text, which is how the
  // access letters get checked.
  const std::vector<std::string> expected = {
      "&Datei: &Neu [Ctrl+N]",
      "&Datei: Ö&ffnen... [Ctrl+O]",
      "&Datei: &Zuletzt geöffnet DISABLED",
      "&Datei: Bohrdatei &hinzufügen...",
      "&Datei: &Speichern [Ctrl+S]",
      "&Datei: Speichern &unter...",
      "&Datei: Pla&tine öffnen...",
      "&Datei: Alle &Aufträge speichern...",
      "&Datei: -",
      "&Datei: Ü&bermitteln CNC",
      "&Datei: &Prüflauf",
      "&Datei: &Höhenkarte abtasten",
      "&Datei: Höhenkarte spei&chern...",
      "&Datei: Höhenkarte &laden...",
      "&Datei: &Drucken [Ctrl+P]",
      "&Datei: 1:1 d&rucken",
      "&Datei: -",
      "&Datei: &Beenden",
      "&Bearbeiten: &Rückgängig [Ctrl+Z]",
      "&Bearbeiten: &Wiederholen [Ctrl+Y]",
      "&Bearbeiten: -",
      "&Bearbeiten: &Kopieren [Ctrl+C]",
      "&Bearbeiten: &Einfügen [Ctrl+V]",
      "&Ansicht: Vorschau ein/aus [F6] (x)",
      "&Ansicht: Nächster &Platinenauftrag [F7]",
      "&Ansicht: &Maschine",
      "&Ansicht: -",
      "&Ansicht: Ver&größern [Ctrl++]",
      "&Ansicht: Ver&kleinern [Ctrl+-]",
      "&Ansicht: &Ganzes Bild [Ctrl+0]",
      "&Ansicht: &Originalgröße [Ctrl+1]",
      "&Ansicht: -",
      "&Ansicht: &Fräsbahnen zeigen (x)",
      "&Ansicht: &Höhenkarte zeigen (x)",
      "&Bild: &Spiegeln",
      "&Bild: S&kalieren",
      "&Bild: to &Monochrome",
      "&Bild: &Invertiere Farben",
      "&Bild: &Konturen glätten",
      "&Bild: &Auflösung anpassen",
      "&Konvert: &Bohr. suchen",
      "&Konvert: &Out-Line Vekt.",
      "&Konvert: I&solieren",
      "&Konvert: &In-Line Vekt.",
      "&Konvert: Aussc&hneiden",
      "&Konvert: &abtasten",
      "&Konvert: abtasten &neg.",
      "&Konvert: &Grauwerte",
      "&Konvert: &Weg Optimierung",
      "&Hilfe: &Hilfe Themen [Ctrl+F1]",
      "&Hilfe: -",
      "&Hilfe: &Info",
  };
  EXPECT_EQ(menuLines(*host->mainWindow().menuBar()), expected);
}

TEST_F(GuiTest, MainWindowStartsAtItsPlaceWithItsClientSizeAndTheStartTexts) {
  MainWindow& main = host->mainWindow();
  EXPECT_EQ(main.windowTitle(), "Talvoren");
  EXPECT_EQ(main.pos(), QPoint(50, 50));
  // The central widget is measured, not the window, so the menu bar's height does not enter into
  // the expected size.
  EXPECT_EQ(main.centralWidget()->size(), QSize(330, 170));
  struct Expected {
    const char* name;
    QPoint position;
    const char* text;
  };
  for (const Expected& e : {Expected{"MitteilungText", {8, 112}, "Mitteilung:"},
                            Expected{"Mitteilung", {128, 112}, "Bereit"},
                            Expected{"BufferNutzText", {8, 136}, "Puffer Belegung:"},
                            Expected{"BuffNutz", {128, 136}, "0 %"}}) {
    auto* label = main.findChild<QLabel*>(e.name);
    // ASSERT leaves the test when the label is missing, before the pointer is used below.
    ASSERT_NE(label, nullptr) << e.name;
    EXPECT_EQ(label->pos(), e.position) << e.name;
    EXPECT_EQ(label->text().toStdString(), e.text) << e.name;
    EXPECT_TRUE(label->isVisible()) << e.name;
  }
  EXPECT_FALSE(main.progressBar().isVisible());
  const QPalette& palette = main.centralWidget()->palette();
  EXPECT_EQ(palette.color(QPalette::Window), palette.color(QPalette::Button));
}

TEST_F(GuiTest, ALongMessageWrapsAndTheMainWindowGrowsToShowItWhole) {
  MainWindow& main = host->mainWindow();
  QLabel& message = main.mitteilungLabel();
  QLabel& usage = main.buffNutzLabel();
  // Taken from the label's own font, so the expected heights follow the font in use and are not
  // tied to one pixel size.
  const int lineHeight = message.fontMetrics().height();
  const QString text =
      "Fehler beim Öffnen von: /home/benutzer/Platinen/projekt_2026/ausgabe/kupfer_600dpi.bmp";
  host->setMitteilung(text.toStdString());
  EXPECT_EQ(message.text(), text);
  // Every line fits the label's width, all lines fit its height, and the label ends inside the
  // window, above the usage line.
  const QRect needed = message.fontMetrics().boundingRect(QRect(0, 0, message.width(), 10000),
                                                          Qt::TextWordWrap, text);
  // Word wrap breaks only where the text allows it; a piece too long for the line would make the
  // needed rectangle wider than the label.
  EXPECT_LE(needed.width(), message.width());
  EXPECT_GE(message.height(), needed.height());
  EXPECT_GE(needed.height(), 3 * lineHeight) << "a path this long takes several lines";
  EXPECT_LE(message.geometry().right(), main.centralWidget()->width());
  EXPECT_GT(usage.y(), message.geometry().bottom());
  EXPECT_EQ(main.centralWidget()->height(), 170 + message.height() - lineHeight);

  // A short text must bring back the start layout exactly, so growth may not add up from one
  // message to the next.
  host->setMitteilung("Bereit");
  EXPECT_EQ(main.centralWidget()->height(), 170);
  EXPECT_EQ(usage.pos(), QPoint(128, 136));
}

TEST_F(GuiTest, TheProgressBarShowsTheFigureWhileACommandRuns) {
  MainWindow& main = host->mainWindow();
  host->setMitteilung("Abtasten 37 % erledigt");
  EXPECT_FALSE(main.progressBar().isVisible()) << "no command runs, so no bar";
  // The preview of 2,000 entries pumps twice; its first progress text carries 50 per cent
  // (y = 10920 is row 364 of 728). The bar is read in the second pump.
  PlotBuffer& buffer = morvel().plotBuffer();
  // Entries 0 to 1999 are filled first, then 999 is overwritten with the move that sets the
  // figure: 10920 / 30 = row 364, and 364 / 728 is 50 %.
  for (std::size_t i = 0; i < 2000; ++i)
    test::setEntry(buffer, i, "PU;");
  test::setEntry(buffer, 999, "PA0,10920;");
  test::setEntry(buffer, 2000, "ENDE");
  // Stays -1 if the bar is hidden when read or if the inner call does not run before the command
  // ends; either way the check for 50 fails.
  int seen = -1;
  // Both calls must be queued, and the outer one before runCommand, which returns only when the
  // bar is hidden again. The outer call runs in the first pump and posts the inner one, which is
  // thereby left for the next pump, after the progress text has been set.
  QMetaObject::invokeMethod(
      &main,
      [&] {
        QMetaObject::invokeMethod(
            &main, [&] { seen = main.progressBar().isVisible() ? main.progressBar().value() : -1; },
            Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
  host->runCommand(&TMorvel::DrawImg);
  EXPECT_EQ(main.mitteilungLabel().text(), "Zeichnen angeschlossen");
  EXPECT_EQ(seen, 50);
  EXPECT_FALSE(main.progressBar().isVisible()) << "the bar hides when the command ends";
}

TEST_F(GuiTest, InfoBoxIsNonModalShowsItsTextsAndOkHidesIt) {
  action("MenuInfo").trigger();
  InfoBox& info = host->infoBox();
  ASSERT_TRUE(info.isVisible());
  EXPECT_FALSE(info.isModal());
  EXPECT_EQ(info.windowTitle(), "Talvoren Infos");
  EXPECT_EQ(info.size(), QSize(298, 213));
  EXPECT_EQ(info.findChild<QLabel*>("ProduktName")->text(), "Talvoren");
  EXPECT_EQ(info.findChild<QLabel*>("Version")->text(), "V0.01 vom Sept 1999");
  // The notice and the contact lines are shown whole, not cut at the panel's edge.
  const QLabel* notice = info.findChild<QLabel*>("Notice");
  EXPECT_FALSE(notice->text().isEmpty());
  // The notice has to fit on one line, so its unwrapped width is measured; the comments may wrap,
  // so for them the height needed at the present width counts.
  EXPECT_LE(notice->fontMetrics().horizontalAdvance(notice->text()), notice->width());
  const QLabel* comments = info.findChild<QLabel*>("Comments");
  EXPECT_FALSE(comments->text().isEmpty());
  EXPECT_LE(comments->heightForWidth(comments->width()), comments->height());
  // Only the start and the end of the text are compared, because the amount between them depends
  // on the machine.
  EXPECT_TRUE(
      info.findChild<QLabel*>("MemoryText")->text().startsWith("Arbeitsspeicher gesamt:  "));
  EXPECT_TRUE(info.findChild<QLabel*>("MemoryText")->text().endsWith(" KB"));
  EXPECT_FALSE(info.findChild<QLabel*>("ProgramIcon")->pixmap().isNull());
  // The button sits in the middle of the 298 wide box: 111 pixels to its left, 298 - 111 - 77 =
  // 110 to its right.
  EXPECT_EQ(info.okButton().geometry(), QRect(111, 178, 77, 27));

  info.okButton().click();
  EXPECT_FALSE(info.isVisible());
  // The box is hidden by OK, not destroyed: the same reference is used again here and must show
  // the texts once more.
  action("MenuInfo").trigger();
  EXPECT_TRUE(info.isVisible());
  EXPECT_EQ(info.findChild<QLabel*>("ProduktName")->text(), "Talvoren");
}

TEST_F(GuiTest, NewThroughItsMenuItemShowsAWhite800x600PictureAndTheNewTexts) {
  // A job is put in first, so that "ENDE" in entry 0 afterwards proves that the command emptied
  // it.
  test::setEntry(morvel().plotBuffer(), 0, "PU;");
  test::setEntry(morvel().plotBuffer(), 1, "ENDE");
  action("MenuNeu").trigger();
  EXPECT_EQ(host->mainWindow().windowTitle(), "Talvoren - [Namenlos]");
  EXPECT_EQ(host->pictureWindow().windowTitle(), "Talvoren - [Namenlos]");
  EXPECT_EQ(host->mainWindow().mitteilungLabel().text(), "Bereit");
  EXPECT_EQ(host->mainWindow().buffNutzLabel().text(), "0 %");
  EXPECT_EQ(test::entryText(morvel().plotBuffer(), 0), "ENDE");
  const QImage& shown = host->pictureWindow().view().image();
  // The size must hold before pixels are read, since (799, 599) is the last valid one of an 800 x
  // 600 image.
  ASSERT_EQ(shown.size(), QSize(800, 600));
  EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(shown.pixel(799, 599), qRgb(255, 255, 255));
  // A new picture is shown whole, as an opened one is.
  const QSize room = host->pictureWindow().scrollArea().maximumViewportSize();
  EXPECT_LE(host->pictureWindow().view().width(), room.width());
  EXPECT_LE(host->pictureWindow().view().height(), room.height());
}

}  // namespace
}  // namespace talvoren::test
