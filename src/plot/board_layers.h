#pragma once

#include <string>
#include <string_view>

namespace talvoren {

// What a file of a board is for Talvoren.
enum class LayerRole {
  None,     // no layer of a board (a text, a picture, a project file)
  Front,    // the top copper
  Back,     // the bottom copper
  Outline,  // the board's edge
  Drill,    // an Excellon drill file
  Inner,    // an inner copper layer, which a mill cannot make
  Unused,   // a layer Talvoren does not mill (legend, mask, paste, drawings)
  Unknown,  // a Gerber or Excellon file whose purpose it cannot tell
};

// A file's role and how it was told: by the Gerber X2 attribute %TF.FileFunction (or KiCad's
// comment "#@! TF.FileFunction" in drill files) when the file carries one, else by the names
// design programs give their layers.
struct LayerGuess {
  LayerRole role = LayerRole::None;
  // "X2 Copper,L1,Top", "Name -F_Cu", "Name .GTL"; empty for None.
  std::string reason;
  // For Unused: what the layer is, in German ("Bestückungsdruck").
  std::string what;
};

// The role of the file of this name whose text starts with head (its first few kilobytes). The
// names (case does not matter):
//   KiCad   NAME-F_Cu, NAME-B_Cu, NAME-Edge_Cuts, NAME-In1_Cu ..., NAME-PTH.drl, NAME-NPTH.drl,
//           NAME.drl, and the unused layers (-F_SilkS, -F_Mask, -F_Paste, -F_Fab, ...)
//   Protel  .GTL, .GBL, .GKO or .GM1, .TXT or .DRL, .G1 ... inner, .GTO .GBO .GTS .GBS .GTP .GBP
//   EAGLE   .cmp, .sol, .dim, .drd or .xln, and .plc .pls .stc .sts .crc .crs
// A copper layer or outline must hold Gerber, a drill file Excellon; a file that holds either
// but is named none of these is Unknown.
LayerGuess guessLayer(std::string_view fileName, std::string_view head);

// The name of the board a file belongs to: its name without the extension and without a KiCad
// layer suffix ("pic_programmer" for "pic_programmer-F_Cu.gbr").
std::string boardNameOf(std::string_view fileName);

// "Vorderseite", "Rückseite", "Umriss", "Bohrungen", ...
const char* roleName(LayerRole role);

}  // namespace talvoren
