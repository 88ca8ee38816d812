#pragma once

#include <optional>
#include <string>

#include "platform/ini_file.h"
#include "plot/board_geometry.h"

namespace talvoren {

// Section "PLATINE" of the INI file, read each time a board is opened.
struct BoardSettings {
  // "NULLPUNKT": UNTEN_LINKS (the default), OBEN_LINKS or MITTE of the board's box.
  BoardZero zero = BoardZero::LowerLeft;
  // "SPIEGELACHSE": Y (the default), the vertical line through the middle of the box, or X, the
  // horizontal one; after the letter, optionally, where the line lies instead: its X (for Y) or
  // its Y (for X) in millimetres from the front's zero ("Y 40" or "Y 40,5").
  MirrorLine::Direction mirror = MirrorLine::Direction::Vertical;
  std::optional<double> mirrorAtMm;
  AlignmentHoles alignment;
};

// The settings, or the German message that names the first unusable key.
struct BoardSettingsResult {
  std::optional<BoardSettings> settings;
  std::string error;
};
BoardSettingsResult readBoardSettings(const IniFile& ini);

// The board's geometry for its box under these settings: the mirror line where they put it.
BoardGeometry boardGeometry(const DesignBox& box, const BoardSettings& settings);

}  // namespace talvoren
