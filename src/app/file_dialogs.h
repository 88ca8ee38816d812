#pragma once

namespace talvoren {

// The main window's dialogs; the filter lists read "text|pattern|text|pattern|...".
inline constexpr const char* kOpenDialogTitle = "Talvoren öffnen";
inline constexpr const char* kOpenDialogFilter =
    "BMP (*.bmp)|*.bmp|HP-GL (*.plt)|*.plt|Excellon (*.drl)|*.drl|"
    "Gerber|*.gbr *.gbx *.grb *.gtl *.gbl *.gto *.gbo *.gts *.gbs *.gko *.gm1 *.art *.pho|"
    "G-Code|*.nc *.ngc *.gcode *.tap|Alle Dateien|*";
inline constexpr const char* kSaveDialogTitle = "Talvoren Speichern";
inline constexpr const char* kSaveDialogFilter =
    "HP-GL Fräse (*.plt)|*.plt|BMP (*.bmp)|*.bmp|DXF (*.dxf)|*.dxf|G-Code (*.nc)|*.nc";

// The board's dialogs: any file of the board's folder, and the folder its jobs go to.
inline constexpr const char* kBoardDialogTitle = "Platine öffnen";
inline constexpr const char* kBoardDialogFilter =
    "Platinendateien|*.gbr *.gbx *.gtl *.gbl *.gko *.gm1 *.drl *.txt *.cmp *.sol *.dim *.drd "
    "*.xln|Alle Dateien|*";
inline constexpr const char* kJobFolderDialogTitle = "Alle Aufträge speichern";

// The dialogs of a height map's file, a text file of its own kind.
inline constexpr const char* kHeightMapSaveTitle = "Höhenkarte speichern";
inline constexpr const char* kHeightMapOpenTitle = "Höhenkarte laden";
inline constexpr const char* kHeightMapFilter = "Höhenkarte (*.hkarte)|*.hkarte|Alle Dateien|*";
inline constexpr const char* kHeightMapExtension = ".hkarte";

// The Save dialog's filter entries: what SaveData writes.
enum SaveKind : int { kSaveHpgl = 1, kSaveBmp = 2, kSaveDxf = 3, kSaveGcode = 4 };

}  // namespace talvoren
