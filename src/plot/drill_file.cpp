#include "plot/drill_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/decimal.h"
#include "plot/buffer_usage.h"
#include "plot/german_number.h"
#include "plot/job_frame.h"
#include "plot/plot_writer.h"

namespace talvoren {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kFrameMarginMm = 2.0;
constexpr std::size_t kMaxLineLength = 256;
constexpr std::size_t kPumpEvery = 1000;

// The zeros a file keeps in its integer numbers, and so the end they are read from.
enum class Zeros { Unstated, Leading, Trailing };

// Digits before and after the decimal point of an integer number.
struct Digits {
  int integer = 0;
  int decimals = 0;
};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// "a:b" at the start of text, both of them digits; nothing for "-:-" and the like.
std::optional<Digits> digitsPair(std::string_view text) {
  if (text.size() < 3 || !isDigit(text[0]) || text[1] != ':' || !isDigit(text[2]))
    return std::nullopt;
  return Digits{text[0] - '0', text[2] - '0'};
}

// "000.000": the zeros before and after the point.
std::optional<Digits> digitsPattern(std::string_view text) {
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos || point == 0 || point + 1 == text.size() ||
      text.find_first_not_of("0.") != std::string_view::npos)
    return std::nullopt;
  return Digits{static_cast<int>(point), static_cast<int>(text.size() - point - 1)};
}

// A number as it stands after a letter: sign, digits, perhaps a point and more digits.
struct NumberText {
  bool negative = false;
  std::string_view digits;  // all digits, the point left out only when there is none
  bool hasPoint = false;
  std::size_t length = 0;  // characters taken, sign included
};

NumberText numberAt(std::string_view text) {
  NumberText n;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    n.negative = text[i] == '-';
    ++i;
  }
  const std::size_t start = i;
  while (i < text.size() && (isDigit(text[i]) || (text[i] == '.' && !n.hasPoint))) {
    if (text[i] == '.') n.hasPoint = true;
    ++i;
  }
  n.digits = text.substr(start, i - start);
  n.length = i;
  return n;
}

double plainDecimal(std::string_view digits) {
  double value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

// The reading state of one file: what its header declared so far, where the tool stands, and
// what has been found.
class DrillFileParser {
 public:
  void line(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return;
    if (text[0] == ';') return comment(text);
    if (text == "M48") {
      inHeader_ = true;
    } else if (text == "%" || text == "M95") {
      inHeader_ = false;
    } else if (text.starts_with("METRIC")) {
      units(false, text.substr(6));
    } else if (text.starts_with("INCH")) {
      units(true, text.substr(4));
    } else if (text == "M71") {
      declareInch(false);
    } else if (text == "M72") {
      declareInch(true);
    } else if (text.starts_with("FMAT")) {
      result_.declared = true;
    } else if (text == "G90" || text == "ICI,OFF") {
      incremental_ = false;
    } else if (text == "G91" || text == "ICI,ON") {
      incremental_ = true;
    } else if (text[0] == 'T' && text.size() > 1 && isDigit(text[1])) {
      tool(text);
    } else {
      motion(text);
    }
  }

  DrillFile take() { return std::move(result_); }

 private:
  void comment(std::string_view text) {
    for (std::string_view key : {std::string_view("FILE_FORMAT="), std::string_view("FORMAT={")}) {
      const std::size_t at = text.find(key);
      if (at == std::string_view::npos) continue;
      if (const std::optional<Digits> d = digitsPair(text.substr(at + key.size()))) {
        format_ = d;
        result_.declared = true;
      }
      return;
    }
  }

  // The rest of a METRIC or INCH line: ",LZ", ",TZ" and a format such as ",000.000".
  void units(bool inch, std::string_view rest) {
    declareInch(inch);
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      const std::string_view field = trimmed(rest.substr(0, comma));
      if (field == "LZ") zeros_ = Zeros::Leading;
      if (field == "TZ") zeros_ = Zeros::Trailing;
      if (const std::optional<Digits> d = digitsPattern(field)) format_ = d;
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }

  void declareInch(bool inch) {
    inch_ = inch;
    unitsDeclared_ = true;
    result_.declared = true;
  }

  Digits digits() const {
    if (format_) return *format_;
    return inch_ ? Digits{2, 4} : Digits{3, 3};
  }

  // A number of the file in millimetres.
  double millimetres(const NumberText& n) const {
    double value = 0;
    if (n.hasPoint) {
      value = plainDecimal(n.digits);
    } else if (!n.digits.empty()) {
      const Digits d = digits();
      const int length = static_cast<int>(n.digits.size());
      // Leading zeros kept: the first digits are the integer part; otherwise the last ones
      // are the decimals.
      const int decimals = zeros_ == Zeros::Leading ? length - d.integer : d.decimals;
      value = plainDecimal(n.digits) / std::pow(10.0, decimals);
    }
    if (n.negative) value = -value;
    return inch_ ? value * kMmPerInch : value;
  }

  // "Tn" selects drill n, "TnC..." (also with F and S fields) gives its diameter; in the body a
  // line with a diameter selects it too. T0 puts the drill away, unless the file gives it a
  // diameter: then it is a drill like any other.
  void tool(std::string_view text) {
    std::size_t end = 1;
    while (end < text.size() && isDigit(text[end]))
      ++end;
    const std::string_view name = text.substr(1, end - 1);
    // "T" alone, or a number past int, is drill 0.
    const int number = parseDecimal<int>(name).value_or(0);
    const std::size_t c = text.find('C', end);
    if (c != std::string_view::npos) {
      const NumberText n = numberAt(text.substr(c + 1));
      setDiameter(number, plainDecimal(n.digits));
      if (inHeader_) return;
      // A drill size among the holes: the old machine's files never have one.
      result_.declared = true;
    } else if (inHeader_) {
      return;
    }
    select(number, name);
  }

  // A diameter given before any units line is taken in the units the file declares later,
  // since some files put M71 or M72 only after their list of drills.
  void setDiameter(int number, double value) {
    const ToolSize size{number, value, unitsDeclared_ ? std::optional<bool>(inch_) : std::nullopt};
    for (ToolSize& known : diameters_)
      if (known.number == number) {
        known = size;
        return;
      }
    diameters_.push_back(size);
  }

  std::optional<double> diameterOf(int number) const {
    for (const ToolSize& known : diameters_)
      if (known.number == number)
        return known.inch.value_or(inch_) ? known.value * kMmPerInch : known.value;
    return std::nullopt;
  }

  void select(int number, std::string_view name) {
    if (number == 0 && !diameterOf(0)) {
      selection_ = -1;
      return;
    }
    if (selection_ >= 0 && result_.tools[static_cast<std::size_t>(selection_)].number == number)
      return;
    result_.tools.push_back(DrillTool{number, std::string(name), diameterOf(number)});
    selection_ = static_cast<int>(result_.tools.size()) - 1;
  }

  // Positions, holes and the routing commands around slots.
  void motion(std::string_view text) {
    if (const std::size_t g85 = text.find("G85"); g85 != std::string_view::npos) {
      ++result_.routedSlots;
      position(text.substr(0, g85));
      const double x0 = x_;
      const double y0 = y_;
      position(text.substr(g85 + 3));
      result_.slotPieces.push_back(DesignSlot{x0, y0, x_, y_, selection_});
      return;
    }
    if (text == "M15") {
      if (routing_) ++result_.routedSlots;
      plunged_ = routing_;
      return;
    }
    if (text == "M16" || text == "M17") {
      plunged_ = false;
      return;
    }
    if (text == "G05" || text == "G81") {
      routing_ = false;
      plunged_ = false;
      return;
    }
    if (text.starts_with("G00") || text.starts_with("G01") || text.starts_with("G02") ||
        text.starts_with("G03")) {
      routing_ = true;
      const double x0 = x_;
      const double y0 = y_;
      position(text.substr(3));
      if (plunged_) result_.slotPieces.push_back(DesignSlot{x0, y0, x_, y_, selection_});
      return;
    }
    if (text[0] != 'X' && text[0] != 'Y') return;
    position(text);
    if (!routing_) result_.holes.push_back(DesignHole{x_, y_, selection_});
  }

  // The X and Y words of a line; a missing one keeps its value.
  void position(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != 'X' && text[i] != 'Y') continue;
      const NumberText n = numberAt(text.substr(i + 1));
      if (n.hasPoint) result_.declared = true;
      const double v = millimetres(n);
      double& axis = text[i] == 'X' ? x_ : y_;
      axis = incremental_ ? axis + v : v;
      i += n.length;
    }
  }

  DrillFile result_;
  bool inHeader_ = false;
  bool inch_ = true;
  bool unitsDeclared_ = false;
  Zeros zeros_ = Zeros::Unstated;
  std::optional<Digits> format_;
  bool incremental_ = false;
  bool routing_ = false;
  bool plunged_ = false;
  double x_ = 0;
  double y_ = 0;
  int selection_ = -1;
  // A drill's diameter as the file gives it, and whether in inch (unknown before a units line).
  struct ToolSize {
    int number;
    double value;
    std::optional<bool> inch;
  };
  std::vector<ToolSize> diameters_;
};

// The prompt's words for a change to this drill.
std::string promptFor(const DrillTool& tool) {
  std::string words = "Bitte Bohrer: " + tool.name;
  if (tool.diameterMm) words += " (" + germanDecimal(*tool.diameterMm, 2) + " mm)";
  words += " einlegen";
  // The entry holds 40 characters, "DS" and ';' among them: a long name keeps its prompt
  // readable without the size.
  if (words.size() + 3 > JobEntry::kMaxLength)
    words = "Bitte Bohrer: " + tool.name.substr(0, 14) + " einlegen";
  return words;
}

// Tells text from other data by its bytes, as they pass.
class TextCounter {
 public:
  void add(char c) {
    const auto byte = static_cast<unsigned char>(c);
    ++bytes_;
    if (byte == 0) nul_ = true;
    const bool blankOrLineEnd = byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' ||
                                byte == '\r' || byte == 0x1A;
    if ((byte < 0x20 && !blankOrLineEnd) || byte >= 0x7F) ++unprintable_;
  }
  bool isText() const { return !nul_ && unprintable_ * 2 <= bytes_; }

 private:
  std::size_t bytes_ = 0;
  std::size_t unprintable_ = 0;
  bool nul_ = false;
};

}  // namespace

DrillFile readDrillFile(const ByteSource& source) {
  DrillFileParser parser;
  TextCounter counter;
  char chunk[1 << 16];
  char line[kMaxLineLength];
  std::size_t length = 0;
  for (;;) {
    const std::size_t n = source(chunk, sizeof chunk);
    if (n == 0) break;
    for (std::size_t i = 0; i < n; ++i) {
      const char c = chunk[i];
      counter.add(c);
      if (c == '\r' || c == '\n') {
        parser.line({line, length});
        length = 0;
      } else if (length < kMaxLineLength) {
        line[length++] = c;
      }
    }
  }
  parser.line({line, length});
  DrillFile file = parser.take();
  file.text = counter.isText();
  return file;
}

DesignFrame frameAroundHoles(const DrillFile& file) {
  double left = std::numeric_limits<double>::max();
  double top = std::numeric_limits<double>::lowest();
  for (const DesignHole& h : file.holes) {
    left = std::min(left, h.x);
    top = std::max(top, h.y);
  }
  if (file.holes.empty()) return {};
  return DesignFrame{left - kFrameMarginMm, top + kFrameMarginMm};
}

DrillExtent holeExtent(const DrillFile& file) {
  if (file.holes.empty()) return {};
  const auto [left, right] =
      std::minmax_element(file.holes.begin(), file.holes.end(),
                          [](const DesignHole& a, const DesignHole& b) { return a.x < b.x; });
  const auto [bottom, top] =
      std::minmax_element(file.holes.begin(), file.holes.end(),
                          [](const DesignHole& a, const DesignHole& b) { return a.y < b.y; });
  return DrillExtent{right->x - left->x, top->y - bottom->y};
}

int drillsUsed(const DrillFile& file) {
  std::vector<int> numbers;
  for (const DesignHole& h : file.holes) {
    if (h.tool < 0) continue;
    const int number = file.tools[static_cast<std::size_t>(h.tool)].number;
    if (std::find(numbers.begin(), numbers.end(), number) == numbers.end())
      numbers.push_back(number);
  }
  return static_cast<int>(numbers.size());
}

void writeDrillJob(Progress& progress, PlotBuffer& buffer, const JobScale& scale,
                   const DrillFile& file, const DesignFrame& frame) {
  PlotWriter writer(buffer, scale, kReadJobClosingEntries);
  writeReadJobHeader(writer);
  std::size_t nextPump = kPumpEvery;
  int loaded = -1;
  for (const DesignHole& hole : file.holes) {
    // The prompt comes with the first hole of a new drill, so that a drill without holes
    // stops nothing.
    if (hole.tool >= 0 && hole.tool != loaded) {
      const std::string words = promptFor(file.tools[static_cast<std::size_t>(hole.tool)]);
      if (!writer.putAll({JobEntry::penUp(), JobEntry::prompt(words), JobEntry::confirm()})) break;
      loaded = hole.tool;
    }
    const JobEntry move = JobEntry::move(plotOf(frame, scale, hole.x, hole.y));
    if (!writer.putAll({move, JobEntry::penDown(), JobEntry::penUp()})) break;
    if (writer.next() >= nextPump) {
      nextPump += kPumpEvery;
      progress.pump();
      ShowBufferUsage(progress, writer.buffer(), writer.next());
    }
  }
  finishReadJob(writer, progress);
}

}  // namespace talvoren
