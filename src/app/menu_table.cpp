/*
 * Holds the main menu as constant tables that tie each item's texts to the TMorvel method it runs.
 * A window system walks mainMenu() and hands the chosen handler to TMorvel::run, which calls it,
 * catches its errors and looks up its undo label by the same pointer. The tables keep no state.
 */
#include "app/menu_table.h"

namespace talvoren {

namespace {

using M = TMorvel;

// The separators' handlers are null and must not reach TMorvel::run, which calls through the
// pointer without a test.
constexpr MenuItem kDatei[] = {
    {"MenuNeu", "&Neu", "Ctrl+N", &M::MenuNeuClick},
    {"MenuOffnen", "Ö&ffnen...", "Ctrl+O", &M::MenuOffnenClick},
    {"MenuSpeichern", "&Speichern", "Ctrl+S", &M::MenuSpeichernClick},
    {"MenuSpeichernunter", "Speichern &unter...", "", &M::MenuSpeichernunterClick},
    {"MenuLeer1", "-", "", nullptr},
    {"MenuUbermittelnCNC", "Ü&bermitteln CNC", "", &M::MenuUbermittelnCNCClick},
    {"MenuPruflauf", "&Prüflauf", "", &M::MenuPruflaufClick},
    {"MenuDrucken", "&Drucken", "Ctrl+P", &M::MenuDruckenClick},
    {"MenuLeer2", "-", "", nullptr},
    {"MenuBeenden", "&Beenden", "", &M::MenuBeendenClick},
};
constexpr MenuItem kBearbeiten[] = {
    {"MenuKopieren", "&Kopieren", "Ctrl+C", &M::MenuKopierenClick},
    {"MenuEinfgen", "&Einfügen", "Ctrl+V", &M::MenuEinfgenClick},
};
// The handler flips the preview, and closing the picture window clears the same flag, so the check
// mark has to follow TMorvel's state and not a count of clicks.
constexpr MenuItem kAnsicht[] = {
    {"MenuVorschau", "Vorschau ein/aus", "F6", &M::MenuVorschauClick},
};
constexpr MenuItem kBild[] = {
    {"MenuSpiegeln", "&Spiegeln", "", &M::MenuSpiegelnClick},
    {"MenuSkalier", "S&kalieren", "", &M::MenuSkalierClick},
    {"MenuToMono", "to &Monochrome", "", &M::MenuToMonoClick},
    {"MenuInvert", "&Invertiere Farben", "", &M::MenuInvertClick},
    {"MenuGlaten", "&Konturen glätten", "", &M::MenuGlatenClick},
    {"MenuAufloesung", "&Auflösung anpassen", "", &M::MenuAufloesungClick},
};
// The pointer alone ties an item to its method: "MneuGrauWert" runs MenuGrauWertClick, so a
// handler cannot be worked out from a name. The access letters B, O, s, I, a, n, G and W all
// differ; a new item needs a free one.
constexpr MenuItem kKonvert[] = {
    {"MenuBMPBohrsuchen", "&Bohr. suchen", "", &M::MenuBMPBohrsuchenClick},
    {"MenuBMPOutLineVekt", "&Out-Line Vekt.", "", &M::MenuBMPOutLineVektClick},
    {"MenuBMPIsolieren", "I&solieren", "", &M::MenuBMPIsolierenClick},
    {"MenuBMPInLineVekt", "&In-Line Vekt.", "", &M::MenuBMPInLineVektClick},
    {"Menuabtasten", "&abtasten", "", &M::MenuabtastenClick},
    {"Menuabtastenneg", "abtasten &neg.", "", &M::MenuabtastennegClick},
    {"MneuGrauWert", "&Grauwerte", "", &M::MenuGrauWertClick},
    {"MenuWegOpt", "&Weg Optimierung", "", &M::MenuWegOptClick},
};
constexpr MenuItem kHilfe[] = {
    {"MenuHilfeThemen", "&Hilfe Themen", "Ctrl+F1", &M::MenuHilfeThemenClick},
    {"MenuLeer3", "-", "", nullptr},
    {"MenuInfo", "&Info", "", &M::MenuInfoClick},
};

// Each span takes its length from its array, so an item added above shows up without a count to
// change here.
constexpr Menu kMainMenu[] = {
    {"Datei", "&Datei", kDatei},           {"Bearbeiten", "&Bearbeiten", kBearbeiten},
    {"Ansicht", "&Ansicht", kAnsicht},     {"MenuBild", "&Bild", kBild},
    {"MenuKonvert", "&Konvert", kKonvert}, {"Hilfe1", "&Hilfe", kHilfe},
};

}  // namespace

// The span points at static data, so it stays valid for the whole run and may be kept by the
// caller.
std::span<const Menu> mainMenu() {
  return kMainMenu;
}

}  // namespace talvoren
