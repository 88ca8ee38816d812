/*
 * Walks a G-code program line by line and gathers its problems, pauses and message texts, and the
 * XY points where the tool travels, plunges and cuts. parseWords splits a line into letters and
 * numbers; checkGcode then holds the first word against the allowed set and the rest against that
 * command's parameters. Z carries over from line to line, so a G1 in XY counts as a cut only once
 * Z is below 0. A problem is noted with its line number and the reading goes on, so one run can
 * report several.
 */
#include "gcode_checker.h"

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace talvoren::test {

namespace {

// The words of one line: letter -> number; false when a word is malformed.
bool parseWords(const std::string& line, std::map<char, double>& words, std::string& order) {
  std::istringstream in(line);
  std::string word;
  while (in >> word) {
    if (word.size() < 2 || !std::isupper(static_cast<unsigned char>(word[0]))) return false;
    char* end = nullptr;
    const double v = std::strtod(word.c_str() + 1, &end);
    if (end == nullptr || *end != '\0') return false;
    // A second X in one line would leave the position open, so a repeated letter makes the line
    // malformed; G and M are exempt.
    if (words.count(word[0]) != 0 && word[0] != 'G' && word[0] != 'M') return false;
    words[word[0]] = v;
    order += word[0];
  }
  return true;
}

}  // namespace

GcodeCheck checkGcode(const std::string& program) {
  GcodeCheck check;
  std::istringstream in(program);
  std::string line;
  double z = 0;
  bool zKnown = false;
  std::pair<double, double> at{0, 0};
  int number = 0;
  const std::set<std::string> allowed = {"G0", "G1", "G17", "G21", "G90", "M0", "M2", "M3", "M5"};
  while (std::getline(in, line)) {
    ++number;
    auto problem = [&](const std::string& what) {
      check.problems.push_back("line " + std::to_string(number) + ": " + what + ": " + line);
    };
    if (line.empty()) continue;
    if (line.front() == '(') {
      if (line.back() != ')' || line.find_first_of("()", 1) != line.size() - 1)
        problem("bad comment");
      // The 7 characters dropped are "(MSG, " and the closing bracket: "(MSG, Hi)" has 9, which
      // leaves the 2 of "Hi".
      if (line.rfind("(MSG, ", 0) == 0) check.messages.push_back(line.substr(6, line.size() - 7));
      continue;
    }
    std::map<char, double> words;
    std::string order;
    if (!parseWords(line, words, order)) {
      problem("malformed");
      continue;
    }
    const std::string command = line.substr(0, line.find(' '));
    if (allowed.count(command) == 0) {
      problem("word not allowed");
      continue;
    }
    const bool moves = command == "G0" || command == "G1";
    for (const auto& [letter, value] : words) {
      (void)value;
      const bool ok =
          letter == command[0] ||
          (moves && (letter == 'X' || letter == 'Y' || letter == 'Z' || letter == 'F')) ||
          (command == "M3" && letter == 'S');
      if (!ok) problem(std::string("parameter ") + letter + " not allowed");
    }
    if (command == "M0") ++check.pauses;
    if (!moves) continue;
    const bool movesXY = words.count('X') != 0 || words.count('Y') != 0;
    if (words.count('Z') != 0) {
      // A ramp is a cut; a rapid move goes up or down, or sideways, never both.
      if (movesXY && command == "G0") problem("XY and Z in one rapid move");
      // Only the step from above to below counts: after G0 X1 Y0, G1 Z-0.1 records (1, 0) and a
      // following G1 Z-0.9 records nothing. This stands before the XY update, so a ramp is
      // recorded where it starts.
      if (words['Z'] < 0 && !(zKnown && z < 0)) check.plungePoints.push_back(at);
      z = words['Z'];
      zKnown = true;
    }
    if (!movesXY) continue;
    if (!zKnown) problem("XY move before any Z");
    const std::pair<double, double> xy{words['X'], words['Y']};
    at = xy;
    if (command == "G0") {
      // The Z of this same line has already been taken over, and a height of exactly 0 is reported
      // too.
      if (z <= 0) problem("rapid move below the surface");
      check.travelPoints.push_back(xy);
    } else if (z < 0) {
      check.cutPoints.push_back(xy);
    }
  }
  return check;
}

}  // namespace talvoren::test
