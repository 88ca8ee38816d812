#pragma once

#include <span>
#include <stdexcept>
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
    {"MenuLeer1", "-", "", nullptr},
    {"MenuUbermittelnCNC", "Ü&bermitteln CNC", "", &M::MenuUbermittelnCNCClick, "send",
     "[--check] [--yes] [PORT]",
     "Übermitteln CNC; PORT: Gerät statt PORT aus Talvoren.ini; bei GRBL: --check Prüflauf, "
     "--yes bestätigt Bohrerwechsel, Strg+C hält sicher an"},
    // On the command line "send --check".
    {"MenuPruflauf", "&Prüflauf", "", &M::MenuPruflaufClick},
    {"MenuDrucken", "&Drucken", "Ctrl+P", &M::MenuDruckenClick, "print", "DATEI.pdf",
     "Drucken: das Bild als Seite in eine PDF-Datei"},
    {"MenuLeer2", "-", "", nullptr},
    {"MenuBeenden", "&Beenden", "", &M::MenuBeendenClick},
};
inline constexpr Command kBearbeiten[] = {
    {"MenuKopieren", "&Kopieren", "Ctrl+C", &M::MenuKopierenClick},
    {"MenuEinfgen", "&Einfügen", "Ctrl+V", &M::MenuEinfgenClick},
};
inline constexpr Command kAnsicht[] = {
    {"MenuVorschau", "Vorschau ein/aus", "F6", &M::MenuVorschauClick},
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
    {"MenuInfo", "&Info", "", &M::MenuInfoClick, "info", "", "Die Texte der Info-Box"},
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

// The command whose step on the command line is this word; an unknown word does not compile.
consteval const Command& commandWithStep(std::string_view word) {
  for (const Menu& menu : kMainMenu)
    for (const Command& command : menu.items)
      if (command.step != nullptr && word == command.step) return command;
  throw std::logic_error("no command of the table has this step");
}

}  // namespace talvoren
