#include "output/gcode_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "plot/move_entry.h"

namespace talvoren {

namespace {

// Comments hold plain ASCII without parentheses and without GRBL's real-time characters, which
// act wherever they stand (a '!' in a comment would hold the machine); German letters are
// spelt out.
std::string commentText(std::string_view text) {
  std::string out;
  for (const char character : text) {
    const auto c = static_cast<unsigned char>(character);
    switch (c) {
      case 0xE4:
        out += "ae";
        break;
      case 0xF6:
        out += "oe";
        break;
      case 0xFC:
        out += "ue";
        break;
      case 0xC4:
        out += "Ae";
        break;
      case 0xD6:
        out += "Oe";
        break;
      case 0xDC:
        out += "Ue";
        break;
      case 0xDF:
        out += "ss";
        break;
      case '(':
      case ')':
      case '!':
      case '~':
      case '?':
        out += ' ';
        break;
      default:
        out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '_';
    }
  }
  return out;
}

// The operator text of a "DS" entry, without its mnemonic and final ';'.
std::string_view operatorText(std::string_view entry) {
  std::string_view text = entry.substr(2);
  if (!text.empty() && text.back() == ';') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  return text;
}

class GcodeEmitter {
 public:
  explicit GcodeEmitter(const GcodeSettings& s) : s_(s) {}

  void line(const std::string& text) { out_ += text + '\n'; }
  void comment(std::string_view text) { line("(" + commentText(text) + ")"); }

  void lift() {
    line("G0 Z" + gcodeNumber(s_.safeHeight));
    toolDown_ = false;
  }
  void plunge(double depth) {
    line("G1 Z" + gcodeNumber(depth) + " F" + gcodeNumber(s_.plungeFeed));
  }
  void spindleOn() {
    if (s_.spindleSpeed > 0) line("M3 S" + gcodeNumber(s_.spindleSpeed));
  }
  void travelTo(PlotPoint p) {
    // A rapid move only ever happens at the safe height.
    if (toolDown_) lift();
    line("G0 " + xy(p));
    at_ = p;
  }
  void cutTo(PlotPoint p) {
    line("G1 " + xy(p) + " F" + gcodeNumber(s_.feed));
    at_ = p;
    worked(p);
  }
  void penDown() {
    plunge(s_.millDepth);
    toolDown_ = true;
    worked(at_);
  }
  void drill(PlotPoint p) {
    travelTo(p);
    plunge(s_.drillDepth);
    worked(p);
    lift();
  }
  void pauseFor(std::string_view text) {
    if (toolDown_) lift();
    line("M5");
    line("(MSG, " + commentText(text) + ")");
    line("M0");
    spindleOn();
  }
  bool toolDown() const { return toolDown_; }
  // The extent of the points the tool worked at (cuts and holes), in millimetres; 0 by 0 for
  // none. Travel, such as to the mounting point (0, 0), does not count.
  double workedWidth() const { return worked_ ? (maxX_ - minX_) * s_.mmPerUnit : 0; }
  double workedHeight() const { return worked_ ? (maxY_ - minY_) * s_.mmPerUnit : 0; }
  std::string take() { return std::move(out_); }

 private:
  std::string xy(PlotPoint p) const {
    const double x = static_cast<double>(p.x) * s_.mmPerUnit;
    const double y = static_cast<double>(s_.flipY ? -p.y : p.y) * s_.mmPerUnit;
    return "X" + gcodeNumber(x) + " Y" + gcodeNumber(y);
  }

  void worked(PlotPoint p) {
    const auto x = static_cast<double>(p.x);
    const auto y = static_cast<double>(p.y);
    minX_ = worked_ ? std::min(minX_, x) : x;
    maxX_ = worked_ ? std::max(maxX_, x) : x;
    minY_ = worked_ ? std::min(minY_, y) : y;
    maxY_ = worked_ ? std::max(maxY_, y) : y;
    worked_ = true;
  }

  const GcodeSettings& s_;
  std::string out_;
  bool toolDown_ = false;
  PlotPoint at_{0, 0};
  bool worked_ = false;
  double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

std::string header(const PlotBuffer& buffer, const GcodeEmitter& g) {
  return "(Talvoren G-Code: " + std::to_string(buffer.endIndex()) + " Eintraege, " +
         gcodeNumber(g.workedWidth()) + " x " + gcodeNumber(g.workedHeight()) + " mm)\n";
}

}  // namespace

std::string gcodeNumber(double value) {
  // Below this, value x 10^4 is a whole number that a double holds exactly and llround is
  // exact. Beyond it (and for nan and inf) llround would overflow, so the library writes the
  // four decimals itself.
  constexpr double kExactlyScaled = 1e11;
  if (!(std::abs(value) < kExactlyScaled)) {
    char digits[330];
    const auto written =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 4);
    std::string text(digits, written.ptr);
    if (text.find('.') != std::string::npos) {
      while (text.back() == '0')
        text.pop_back();
      if (text.back() == '.') text.pop_back();
    }
    return text;
  }
  long long scaled = std::llround(value * 10000.0);
  const bool negative = scaled < 0;
  scaled = std::llabs(scaled);
  std::string text = std::to_string(scaled / 10000);
  std::string fraction = std::to_string(scaled % 10000);
  fraction.insert(0, 4 - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0')
    fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return (negative ? "-" : "") + text;
}

std::string gcodeFromJob(const PlotBuffer& buffer, const GcodeSettings& settings) {
  GcodeEmitter g(settings);
  g.line("G21");
  g.line("G90");
  g.line("G17");
  g.lift();
  g.spindleOn();
  for (std::size_t i = 0; !buffer.isEnd(i); ++i) {
    const std::string_view e = buffer.at(i);
    if (e.empty()) continue;
    if (isMoveEntry(e)) {
      const auto p = readMoveEntry(e);
      if (!p) {
        g.comment("Bewegung nicht lesbar: " + std::string(e));
        continue;
      }
      const bool drillGroup = startsDrillGroup(buffer, i);
      if (drillGroup) {
        g.drill(*p);
        i += 2;
      } else if (g.toolDown()) {
        g.cutTo(*p);
      } else {
        g.travelTo(*p);
      }
    } else if (e.starts_with("PU")) {
      g.lift();
    } else if (e.starts_with("PD")) {
      g.penDown();
    } else if (e.starts_with("DS")) {
      const bool prompt = !buffer.isEnd(i + 1) && buffer.at(i + 1) == "WK;";
      if (prompt) {
        g.pauseFor(operatorText(e));
        ++i;
      } else {
        g.comment(operatorText(e));
      }
    } else if (e.starts_with("SP")) {
      g.comment("Stift " + std::string(e.substr(2, e.size() > 3 ? 1 : 0)));
    } else if (e != "WK;") {
      g.comment("uebergangen: " + std::string(e));
    }
  }
  g.lift();
  g.line("M5");
  g.line("M2");
  return header(buffer, g) + g.take();
}

}  // namespace talvoren
