#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/board_layers.h"

namespace talvoren {

// One file of a board folder and what it was taken for.
struct BoardFile {
  std::string path;
  std::string name;
  LayerGuess guess;
};

// The files of one board, found in its folder.
struct BoardFiles {
  std::string folder;
  std::optional<BoardFile> front;
  std::optional<BoardFile> back;
  std::optional<BoardFile> outline;
  std::vector<BoardFile> drills;
  std::vector<BoardFile> unused;   // layers Talvoren does not mill
  std::vector<BoardFile> unknown;  // design files it cannot place
  // Why no board can be made of the folder, in German; empty when one can.
  std::string error;
};

// The board of a folder, or of the folder of a file and, where the folder holds more than one
// board, the one that file belongs to. Each file's role comes from its first kilobytes and its
// name (guessLayer). A board needs a copper layer; inner layers, and two files for one side or
// for the outline, are refused with their names.
BoardFiles findBoardFiles(const std::string& path);

// "Vorderseite: a.gbr, Rückseite: b.gbr, Umriss: c.gbr, Bohrungen: d.drl, e.drl"
std::string boardFilesSummary(const BoardFiles& files);

// What the board lacks or cannot use, in German, for a notice; empty when nothing.
std::string boardFilesNotice(const BoardFiles& files);

}  // namespace talvoren
