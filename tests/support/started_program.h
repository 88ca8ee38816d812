#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/morvel.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace talvoren::test {

// The program after start-up on the given INI file (which need not exist), its files beside it
// in dir, reporting to host.
std::unique_ptr<TMorvel> startedProgram(RecordingHost& host, const std::string& dir,
                                        const std::string& iniPath);

// A started program whose labels, captions and boxes are recorded line by line: those of its
// start-up in startLines, every later one in lines.
struct StartedProgram {
  TempDir dir;
  std::vector<std::string> lines;
  std::vector<std::string> startLines;
  RecordingHost host{[this](const std::string& line) { lines.push_back(line); }};
  std::unique_ptr<TMorvel> morvel;

  // ini: the text of Talvoren.ini beside the program; empty for none.
  explicit StartedProgram(const std::string& ini = "");

  // The Open command, the user choosing path in its dialog.
  void open(const std::string& path);
  // The Save as command, the user choosing path and the kind of file (kSaveHpgl, ...).
  void saveAs(const std::string& path, int kind);
  // The entries of the job up to and including its "ENDE".
  std::vector<std::string> entries() const;
};

}  // namespace talvoren::test
