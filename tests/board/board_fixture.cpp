/*
 * Builds the small Gerber and Excellon files of a hand-made board as strings, so that tests know
 * each pad, hole and outline to the millimetre. The layer builders put one shared header before
 * their apertures and draws; the drill builder writes its own. At the end the fixed point sets are
 * run through these builders and written into a folder under the names the board tests use.
 */
#include "board_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace talvoren::test {

namespace {

// Format 4.6: millionths of a millimetre.
std::string coordinate(double mm) {
  // Rounded, not cut off: a product such as 37.15 * 1e6 may fall just below 37150000 in binary.
  return std::to_string(std::llround(mm * 1e6));
}

std::string decimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

std::string header(const std::string& fileFunction) {
  std::string out;
  if (!fileFunction.empty()) out += "%TF.FileFunction," + fileFunction + "*%\n";
  return out + "%FSLAX46Y46*%\n%MOMM*%\n%LPD*%\nG01*\n";
}

std::string at(double x, double y) {
  return "X" + coordinate(x) + "Y" + coordinate(y);
}

}  // namespace

std::string padLayer(const std::vector<Pad>& pads, const std::string& fileFunction) {
  std::string out = header(fileFunction);
  std::vector<double> sizes;
  // Exact comparison is enough, as equal pads carry the same literal. Apertures number from D10 in
  // order of first use: sizes 2, 1, 2 give D10 and D11.
  for (const Pad& p : pads)
    if (std::find(sizes.begin(), sizes.end(), p.diameter) == sizes.end())
      sizes.push_back(p.diameter);
  for (std::size_t i = 0; i < sizes.size(); ++i)
    out += "%ADD" + std::to_string(10 + i) + "C," + decimal(sizes[i]) + "*%\n";
  for (const Pad& p : pads) {
    const auto d = std::find(sizes.begin(), sizes.end(), p.diameter) - sizes.begin();
    out += "D" + std::to_string(10 + d) + "*\n" + at(p.x, p.y) + "D03*\n";
  }
  return out + "M02*\n";
}

std::string outlineLayer(double minX, double minY, double maxX, double maxY, double width,
                         const std::string& fileFunction) {
  // The stroke's centre line runs on the given box, so its ink reaches width / 2 beyond. The
  // fourth draw returns to the start and closes the outline.
  return header(fileFunction) + "%ADD10C," + decimal(width) + "*%\nD10*\n" + at(minX, minY) +
         "D02*\n" + at(maxX, minY) + "D01*\n" + at(maxX, maxY) + "D01*\n" + at(minX, maxY) +
         "D01*\n" + at(minX, minY) + "D01*\nM02*\n";
}

std::string drillFile(const std::vector<Pad>& holes) {
  std::string out = "M48\n; FORMAT={-:-/ absolute / metric / decimal}\nFMAT,2\nMETRIC\n";
  std::vector<double> sizes;
  for (const Pad& h : holes)
    if (std::find(sizes.begin(), sizes.end(), h.diameter) == sizes.end())
      sizes.push_back(h.diameter);
  for (std::size_t i = 0; i < sizes.size(); ++i)
    out += "T" + std::to_string(i + 1) + "C" + decimal(sizes[i]) + "\n";
  out += "%\nG90\nG05\n";
  // Holes come out grouped by tool, not in the order given. Tests that compare hole by hole need
  // holes() to list equal diameters together, as it does.
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    out += "T" + std::to_string(i + 1) + "\n";
    for (const Pad& h : holes)
      if (h.diameter == sizes[i]) out += "X" + decimal(h.x) + "Y" + decimal(h.y) + "\n";
  }
  // A test inserts its slot before this T0 and its tool before the percent line, so both texts
  // must stay.
  return out + "T0\nM30\n";
}

std::vector<Pad> joined(std::vector<Pad> a, const std::vector<Pad>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

namespace hand_board {

// Pads on the four corners and the middle of the outline put one at (0, 0) for each zero rule
// tested.
std::vector<Pad> marks() {
  return {{kLeft, kBottom, kPad},
          {kRight, kBottom, kPad},
          {kLeft, kTop, kPad},
          {kRight, kTop, kPad},
          {30, 25, kPad}};
}
std::vector<Pad> through() {
  return {{15, 15, kPad}, {45, 20, kPad}, {30, 35, kPad}};
}
std::vector<Pad> holes() {
  return {{15, 15, 0.8}, {45, 20, 0.8}, {30, 35, 1.0}};
}
// Off both middle lines, so turning the board over moves it: about x = 30 it goes from x = 20 to
// 40.
Pad backOnly() {
  return {20, 30, kPad};
}

void write(const std::string& folder) {
  std::filesystem::create_directories(folder);
  const auto put = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
  };
  put("hand-F_Cu.gbr", padLayer(joined(marks(), through()), "Copper,L1,Top"));
  put("hand-B_Cu.gbr", padLayer(joined(joined(marks(), through()), {backOnly()}), "Copper,L2,Bot"));
  put("hand-Edge_Cuts.gbr", outlineLayer(kLeft, kBottom, kRight, kTop, 0.15, "Profile,NP"));
  put("hand-PTH.drl", drillFile(holes()));
}

}  // namespace hand_board

}  // namespace talvoren::test
