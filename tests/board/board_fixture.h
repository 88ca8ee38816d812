#pragma once

#include <string>
#include <vector>

namespace talvoren::test {

// A round pad (or hole) of a hand-made board, in design millimetres (y up).
struct Pad {
  double x = 0;
  double y = 0;
  double diameter = 0;
};

// A Gerber layer (RS-274X, mm, format 4.6) flashing the pads; with a file function
// ("Copper,L1,Top") it carries the X2 attribute, without one it has none.
std::string padLayer(const std::vector<Pad>& pads, const std::string& fileFunction = "");

// A Gerber outline: the rectangle from (minX, minY) to (maxX, maxY) drawn with a round pen of
// the width, its lines' centres on the rectangle.
std::string outlineLayer(double minX, double minY, double maxX, double maxY, double width,
                         const std::string& fileFunction = "");

// The hand-made board of the tests: a 40 x 30 mm outline from (10, 10) to (50, 40), its line
// 0.15 mm wide; a pad of 2 mm at each corner of the outline and in its middle on both sides
// (marks), three through pads with holes, and on the back alone a pad at (20, 30), which turned
// over lies elsewhere. Written into folder as KiCad names the files, with X2 attributes.
namespace hand_board {
constexpr double kLeft = 10;
constexpr double kBottom = 10;
constexpr double kRight = 50;
constexpr double kTop = 40;
constexpr double kPad = 2;
std::vector<Pad> marks();
std::vector<Pad> through();
std::vector<Pad> holes();
Pad backOnly();
void write(const std::string& folder);
}  // namespace hand_board

std::vector<Pad> joined(std::vector<Pad> a, const std::vector<Pad>& b);

// An Excellon drill file as KiCad writes it (decimal millimetres, its format declared), one
// drill for each diameter in the order the holes first use it.
std::string drillFile(const std::vector<Pad>& holes);

}  // namespace talvoren::test
