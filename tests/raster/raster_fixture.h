#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/morvel.h"
#include "app/scripted_host.h"
#include "platform/picture.h"
#include "plot/plot_buffer.h"
#include "support/temp_dir.h"

namespace talvoren::test {

// A picture drawn as text, one string a row: '.' white, '#' black, 'r' red, 'g' mid grey
// (128, 128, 128), 's' a grey so light (254, 254, 254) that only the eye takes it for white.
Picture pictureOf(std::initializer_list<std::string_view> rows);

// Row y of a picture in the same letters; '?' for any other colour.
std::string rowText(const Picture& picture, int y);

// The entries of the job from entry 0 up to and including "ENDE".
std::vector<std::string> jobOf(const PlotBuffer& buffer);

// The entries from index `from` up to, not including, the four-entry trailer, joined by blanks.
std::string bodyOf(const PlotBuffer& buffer, std::size_t from);

// A started program whose labels, captions and boxes are recorded line by line from the end of
// its start-up on.
struct StartedProgram {
  TempDir dir;
  std::vector<std::string> lines;
  ScriptedHost host{[this](const std::string& line) { lines.push_back(line); }};
  std::unique_ptr<TMorvel> morvel;

  // ini: the text of Talvoren.ini beside the program; empty for none.
  explicit StartedProgram(const std::string& ini = "");
};

}  // namespace talvoren::test
