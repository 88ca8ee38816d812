#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/morvel.h"

namespace talvoren {

// One command of the program, as the main menu, talvoren-cli and its --help show it. A caption
// of "-" is a separator (no handler); '&' marks the access letter. The shortcut is written as
// Qt's key sequences read it ("Ctrl+N"), empty for none.
struct Command {
  const char* name;
  const char* caption;
  const char* shortcut;
  TMorvel::Handler handler;
  // Its step in talvoren-cli: the word (nullptr: the command line has no step of its own for
  // it), what follows the word (for --help) and one German line on what it does.
  const char* step = nullptr;
  const char* usage = "";
  const char* help = "";
};

struct Menu {
  const char* name;
  const char* caption;
  std::span<const Command> items;
};

namespace command_table {

using M = TMorvel;

inline constexpr Command kDatei[] = {
    {"MenuNeu", "&Neu", "Ctrl+N", &M::MenuNeuClick, "new", "",
     "Neu: leerer Auftrag, weißes Bild 800 x 600"},
    {"MenuOffnen", "Ö&ffnen...", "Ctrl+O", &M::MenuOffnenClick, "open", "DATEI",
     "Öffnen: BMP-Bild, Gerber-Lage, HP-GL- oder Excellon-Datei"},
    {"MenuBohrdateiHinzufugen", "Bohrdatei &hinzufügen...", "", &M::MenuBohrdateiHinzufugenClick,
     "open-add", "DATEI",
     "Bohrdatei hinzufügen: eine weitere Excellon-Datei (etwa NPTH) in denselben Bohrauftrag"},
    {"MenuSpeichern", "&Speichern", "Ctrl+S", &M::MenuSpeichernClick, "save",
     "[plt|bmp|dxf|nc DATEI]", "Speichern, oder Speichern unter in der gewählten Art"},
    // On the command line "save KIND FILE".
    {"MenuSpeichernunter", "Speichern &unter...", "", &M::MenuSpeichernunterClick},
    {"MenuPlatineOffnen", "Pla&tine öffnen...", "", &M::MenuPlatineOffnenClick, "board",
     "ORDNER|DATEI",
     "Platine öffnen: Vorder-, Rückseite, Umriss und Bohrdateien eines Ordners in einem Rahmen "
     "(nach X2-Attribut oder Dateinamen), ihre Aufträge isoliert und gebohrt"},
    {"MenuAlleAuftraege", "Alle &Aufträge speichern...", "", &M::MenuAlleAuftraegeClick,
     "save-board", "ORDNER",
     "Alle Aufträge speichern: vorderseite.nc, rueckseite.nc, bohren.nc, passloecher.nc, "
     "ausschneiden.nc und platine.txt in ORDNER"},
    {"MenuLeer1", "-", "", nullptr},
    {"MenuUbermittelnCNC", "Ü&bermitteln CNC", "", &M::MenuUbermittelnCNCClick, "send",
     "[--check] [--yes] [PORT]",
     "Übermitteln CNC; PORT: Gerät statt PORT aus Talvoren.ini; bei GRBL: --check Prüflauf, "
     "--yes bestätigt Bohrerwechsel, Strg+C hält sicher an"},
    // On the command line "send --check".
    {"MenuPruflauf", "&Prüflauf", "", &M::MenuPruflaufClick},
    {"MenuHoehenkarte", "&Höhenkarte abtasten", "", &M::MenuHoehenkarteClick, "probe", "[PORT]",
     "Höhenkarte abtasten (nur GRBL): Raster über dem Auftrag, Nullpunkt am ersten Punkt; "
     "PORT: Gerät statt PORT aus Talvoren.ini, Strg+C hält sicher an"},
    {"MenuKarteSpeichern", "Höhenkarte spei&chern...", "", &M::MenuKarteSpeichernClick, "savemap",
     "DATEI", "Höhenkarte als Textdatei speichern"},
    {"MenuKarteLaden", "Höhenkarte &laden...", "", &M::MenuKarteLadenClick, "loadmap", "DATEI",
     "Höhenkarte laden; sie muss den Auftrag abdecken"},
    {"MenuDrucken", "&Drucken", "Ctrl+P", &M::MenuDruckenClick, "print", "DATEI.pdf",
     "Drucken: das Bild als Seite in eine PDF-Datei"},
    {"MenuDrucken1zu1", "1:1 d&rucken", "", &M::MenuDrucken1zu1Click, "print-1to1", "DATEI.pdf",
     "1:1 drucken: das Bild in wahrer Größe schwarz auf weiß in eine PDF-Datei, für "
     "Tonertransfer gespiegelt mit SPIEGELN=1 in [DRUCK]"},
    {"MenuLeer2", "-", "", nullptr},
    {"MenuBeenden", "&Beenden", "", &M::MenuBeendenClick},
};
inline constexpr Command kBearbeiten[] = {
    {"MenuRueckgaengig", "&Rückgängig", "Ctrl+Z", &M::MenuRueckgaengigClick, "undo", "",
     "Rückgängig: den letzten Schritt an Bild, Auftrag oder Rahmen zurücknehmen"},
    {"MenuWiederholen", "&Wiederholen", "Ctrl+Y", &M::MenuWiederholenClick, "redo", "",
     "Wiederholen: den zurückgenommenen Schritt wieder ausführen"},
    {"MenuLeer4", "-", "", nullptr},
    {"MenuKopieren", "&Kopieren", "Ctrl+C", &M::MenuKopierenClick},
    {"MenuEinfgen", "&Einfügen", "Ctrl+V", &M::MenuEinfgenClick},
};
inline constexpr Command kAnsicht[] = {
    {"MenuVorschau", "Vorschau ein/aus", "F6", &M::MenuVorschauClick},
    {"MenuPlatinenauftrag", "Nächster &Platinenauftrag", "F7", &M::MenuPlatinenauftragClick,
     "board-job", "",
     "Nächster Platinenauftrag: Bild und Auftrag des nächsten Auftrags der Platine"},
    {"MenuMaschine", "&Maschine", "", &M::MenuMaschineClick},
};
inline constexpr Command kBild[] = {
    {"MenuSpiegeln", "&Spiegeln", "", &M::MenuSpiegelnClick, "mirror", "", "Bild spiegeln"},
    {"MenuSkalier", "S&kalieren", "", &M::MenuSkalierClick, "scale", "X1 Y1 X2 Y2",
     "Skalieren: zwei Klickpunkte 100 mm auseinander"},
    {"MenuToMono", "to &Monochrome", "", &M::MenuToMonoClick, "mono", "", "Bild nach Schwarz-Weiß"},
    {"MenuInvert", "&Invertiere Farben", "", &M::MenuInvertClick, "invert", "",
     "Farben invertieren"},
    {"MenuGlaten", "&Konturen glätten", "", &M::MenuGlatenClick, "smooth", "", "Konturen glätten"},
    {"MenuAufloesung", "&Auflösung anpassen", "", &M::MenuAufloesungClick, "resolution", "",
     "Auflösung anpassen: Bild auf einen ganzen Faktor umrechnen"},
};
inline constexpr Command kKonvert[] = {
    {"MenuBMPBohrsuchen", "&Bohr. suchen", "", &M::MenuBMPBohrsuchenClick, "drill", "",
     "Bohrungen suchen"},
    {"MenuBMPOutLineVekt", "&Out-Line Vekt.", "", &M::MenuBMPOutLineVektClick, "outline", "",
     "Out-Line-Vektorisierung"},
    {"MenuBMPIsolieren", "I&solieren", "", &M::MenuBMPIsolierenClick, "isolate", "",
     "Isolieren: Bahnen im Abstand des Werkzeugs um das Kupfer"},
    {"MenuBMPInLineVekt", "&In-Line Vekt.", "", &M::MenuBMPInLineVektClick, "inline", "",
     "In-Line-Vektorisierung"},
    {"MenuAusschneiden", "Aussc&hneiden", "", &M::MenuAusschneidenClick, "cutout", "",
     "Ausschneiden: Umriss mit halbem Fräser Abstand, Stegen und Zustellungen"},
    {"Menuabtasten", "&abtasten", "", &M::MenuabtastenClick, "scan", "",
     "Abtasten der dunklen Flächen"},
    {"Menuabtastenneg", "abtasten &neg.", "", &M::MenuabtastennegClick, "scan-neg", "",
     "Abtasten der hellen Flächen"},
    {"MneuGrauWert", "&Grauwerte", "", &M::MenuGrauWertClick, "grey", "", "Grauwerte fräsen"},
    {"MenuWegOpt", "&Weg Optimierung", "", &M::MenuWegOptClick, "optimise", "", "Weg-Optimierung"},
};
inline constexpr Command kHilfe[] = {
    {"MenuHilfeThemen", "&Hilfe Themen", "Ctrl+F1", &M::MenuHilfeThemenClick},
    {"MenuLeer3", "-", "", nullptr},
    {"MenuInfo", "&Info", "", &M::MenuInfoClick, "info", "",
     "Die Texte der Info-Box; mit einem Auftrag seine Maschinenzeit"},
};

}  // namespace command_table

// The main menu in its order. No item is ever disabled; "Vorschau ein/aus" carries a check mark.
inline constexpr Menu kMainMenu[] = {
    {"Datei", "&Datei", command_table::kDatei},
    {"Bearbeiten", "&Bearbeiten", command_table::kBearbeiten},
    {"Ansicht", "&Ansicht", command_table::kAnsicht},
    {"MenuBild", "&Bild", command_table::kBild},
    {"MenuKonvert", "&Konvert", command_table::kKonvert},
    {"Hilfe1", "&Hilfe", command_table::kHilfe},
};

// The commands of the table that change neither the picture, nor the job, nor the frame: Undo
// has nothing of theirs to take back, and they are spared the copy it would keep.
inline constexpr TMorvel::Handler kLeaveTheWorkAlone[] = {
    &TMorvel::MenuSpeichernClick,      &TMorvel::MenuSpeichernunterClick,
    &TMorvel::MenuAlleAuftraegeClick,  &TMorvel::MenuUbermittelnCNCClick,
    &TMorvel::MenuPruflaufClick,       &TMorvel::MenuHoehenkarteClick,
    &TMorvel::MenuKarteSpeichernClick, &TMorvel::MenuKarteLadenClick,
    &TMorvel::MenuMaschineClick,       &TMorvel::MenuDruckenClick,
    &TMorvel::MenuDrucken1zu1Click,    &TMorvel::MenuBeendenClick,
    &TMorvel::MenuRueckgaengigClick,   &TMorvel::MenuWiederholenClick,
    &TMorvel::MenuKopierenClick,       &TMorvel::MenuVorschauClick,
    &TMorvel::MenuHilfeThemenClick,    &TMorvel::MenuInfoClick};

// What Undo calls a step of this command: its caption without the access mark ("Out-Line
// Vekt."); empty for a command that leaves the work alone or is no command of the table.
inline std::string undoLabelOf(TMorvel::Handler handler) {
  for (const TMorvel::Handler spared : kLeaveTheWorkAlone)
    if (spared == handler) return {};
  for (const Menu& menu : kMainMenu)
    for (const Command& command : menu.items)
      if (command.handler == handler) {
        std::string label;
        for (const char* c = command.caption; *c != 0; ++c)
          if (*c != '&') label += *c;
        return label;
      }
  return {};
}

// The command whose step on the command line is this word; an unknown word does not compile.
consteval const Command& commandWithStep(std::string_view word) {
  for (const Menu& menu : kMainMenu)
    for (const Command& command : menu.items)
      if (command.step != nullptr && word == command.step) return command;
  throw std::logic_error("no command of the table has this step");
}

}  // namespace talvoren
