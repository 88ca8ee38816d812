#include "plot/drill_reader.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/decimal.h"
#include "plot/german_number.h"
#include "plot/line_reader.h"

namespace talvoren {

namespace {

constexpr double kMmPerInch = 25.4;
// What a shown line is cut to.
constexpr std::size_t kShownLineLength = 40;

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

bool isLetter(char c) {
  return c >= 'A' && c <= 'Z';
}

// Without blanks, and without the NULs and ^Z that pad a file's last record.
std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks(" \t\x1a\0", 4);
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// A line as a message can show it: printable ASCII, anything else as '?', cut to 40 characters.
std::string shownLine(std::string_view line) {
  std::string shown;
  for (const char c : line.substr(0, kShownLineLength))
    shown += c >= 0x20 && c < 0x7F ? c : '?';
  if (line.size() > kShownLineLength) shown += "...";
  return shown;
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

// The number at the start of text; nullopt without a digit in it.
std::optional<NumberText> numberAt(std::string_view text) {
  NumberText n;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    n.negative = text[i] == '-';
    ++i;
  }
  const std::size_t start = i;
  bool digit = false;
  while (i < text.size() && (isDigit(text[i]) || (text[i] == '.' && !n.hasPoint))) {
    if (text[i] == '.') n.hasPoint = true;
    digit = digit || isDigit(text[i]);
    ++i;
  }
  if (!digit) return std::nullopt;
  n.digits = text.substr(start, i - start);
  n.length = i;
  return n;
}

// The number of a word that the next word's letter, or the line's end, follows; nullopt for
// "10,5", "1e1", "nan" and every other text.
std::optional<NumberText> wordNumber(std::string_view text) {
  const std::optional<NumberText> n = numberAt(text);
  if (!n || (n->length < text.size() && !isLetter(text[n->length]) && text[n->length] != ' '))
    return std::nullopt;
  return n;
}

std::optional<double> plainDecimal(std::string_view digits) {
  double value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (result.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The reading state of one file: what its header declared so far, where the tool stands, and
// what has been found.
class DrillFileParser {
 public:
  // One line, numbered from 1; tooLong when it held more than kMaxDrillLineLength bytes, of
  // which text has the first ones. After a fault the lines are still read for what they
  // declare, since only a declared file is held to its faults.
  void line(std::string_view text, int number, bool tooLong) {
    if (ended_) return;
    number_ = number;
    whole_ = text;
    text = trimmed(text);
    if (text.empty()) return;
    if (text[0] == ';') {
      if (result_.lines == DrillFileLines::None) result_.lines = DrillFileLines::CommentsOnly;
      return comment(text);
    }
    result_.lines = DrillFileLines::Commands;
    if (tooLong) return fail("länger als " + std::to_string(kMaxDrillLineLength) + " Zeichen");
    command(text);
  }

  DrillFile finish() {
    if (!ended_ && !fault_) {
      const int last = number_;
      whole_ = {};
      number_ = inHeader_ ? headerLine_ : 0;
      fail(inHeader_ ? "der Kopf (M48) wird nicht mit % oder M95 geschlossen"
                     : "die Datei endet nach Zeile " + std::to_string(last) +
                           " ohne ihren Endbefehl M30, sie ist unvollständig");
    }
    if (result_.declared) result_.fault = std::move(fault_);
    return std::move(result_);
  }

 private:
  void command(std::string_view text) {
    if (text == "M48") {
      inHeader_ = true;
      headerLine_ = number_;
    } else if (text == "%" || text == "M95") {
      inHeader_ = false;
    } else if (text.starts_with("M30") || text == "M00") {
      ended_ = true;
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
    } else if (text.starts_with("ICI")) {
      fail("ICI ohne ,ON oder ,OFF");
    } else if (text[0] == 'T' && text.size() > 1 && isDigit(text[1])) {
      tool(text);
    } else {
      motion(text);
    }
  }

  void fail(std::string reason) {
    if (!fault_) fault_ = DrillFault{number_, shownLine(whole_), std::move(reason)};
  }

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

  // A header says its units once: both would make every number of the file ambiguous.
  void declareInch(bool inch) {
    if (inHeader_) {
      if (headerUnits_ && *headerUnits_ != inch) return fail("METRIC und INCH im selben Kopf");
      headerUnits_ = inch;
    }
    inch_ = inch;
    unitsDeclared_ = true;
    result_.declared = true;
  }

  Digits digits() const {
    if (format_) return *format_;
    return inch_ ? Digits{2, 4} : Digits{3, 3};
  }

  // A number of the file in millimetres; nullopt (and the fault) when it is none.
  std::optional<double> millimetres(const NumberText& n) {
    std::optional<double> value = plainDecimal(n.digits);
    if (value && !n.hasPoint) {
      const Digits d = digits();
      const int length = static_cast<int>(n.digits.size());
      // Leading zeros kept: the first digits are the integer part; otherwise the last ones
      // are the decimals.
      const int decimals = zeros_ == Zeros::Leading ? length - d.integer : d.decimals;
      *value /= std::pow(10.0, decimals);
    }
    if (!value) {
      fail("Zahl nicht lesbar");
      return std::nullopt;
    }
    if (n.negative) *value = -*value;
    return inch_ ? *value * kMmPerInch : *value;
  }

  // "Tn" selects drill n, "TnC..." (also with F and S fields) gives its diameter; in the body a
  // line with a diameter selects it too. T0 puts the drill away, unless the file gives it a
  // diameter: then it is a drill like any other.
  void tool(std::string_view text) {
    std::size_t end = 1;
    while (end < text.size() && isDigit(text[end]))
      ++end;
    const std::string_view name = text.substr(1, end - 1);
    // A number past int is drill 0.
    const int number = parseDecimal<int>(name).value_or(0);
    const std::size_t c = text.find('C', end);
    if (c != std::string_view::npos) {
      const std::optional<NumberText> n = wordNumber(text.substr(c + 1));
      const std::optional<double> value = n ? plainDecimal(n->digits) : std::nullopt;
      if (!value) return fail("Zahl nicht lesbar");
      if (n->negative || *value <= 0) return fail("Bohrerdurchmesser nicht größer als 0");
      setDiameter(number, *value);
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
    const std::optional<double> diameter = diameterOf(number);
    if (diameter > kMostDrillMm)
      return fail("Bohrerdurchmesser " + germanDecimal(*diameter, 2) + " mm größer als " +
                  germanDecimal(kMostDrillMm, 0) + " mm");
    if (number == 0 && !diameter) {
      selection_ = -1;
      return;
    }
    if (selection_ >= 0 && result_.tools[static_cast<std::size_t>(selection_)].number == number)
      return;
    result_.tools.push_back(DrillTool{number, std::string(name), diameter});
    selection_ = static_cast<int>(result_.tools.size()) - 1;
  }

  // Positions, holes and the routing commands around slots.
  void motion(std::string_view text) {
    if (const std::size_t g85 = text.find("G85"); g85 != std::string_view::npos) {
      ++result_.routedSlots;
      if (!position(text.substr(0, g85))) return;
      const double x0 = x_;
      const double y0 = y_;
      if (position(text.substr(g85 + 3)))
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
    const bool route = text.starts_with("G00") || text.starts_with("G01") ||
                       text.starts_with("G02") || text.starts_with("G03");
    const bool hole = text[0] == 'X' || text[0] == 'Y';
    const bool repeat = text[0] == 'R' && text.size() > 1 && isDigit(text[1]);
    if (!route && !hole && !repeat) return;
    if (inHeader_) return fail("Bohrung im Kopf: M48 wird davor nicht mit % oder M95 geschlossen");
    if (route) {
      routing_ = true;
      const double x0 = x_;
      const double y0 = y_;
      if (position(text.substr(3), Others::Allowed) && plunged_)
        result_.slotPieces.push_back(DesignSlot{x0, y0, x_, y_, selection_});
    } else if (repeat) {
      repeatHole(text);
    } else if (position(text) && !routing_) {
      addHole();
    }
  }

  // Whether a line may hold words besides X and Y: a routed path's arcs and feeds (A, I, J, F),
  // which drill nothing and are passed over.
  enum class Others { Refused, Allowed };

  // The X and Y words of a line, blanks allowed between them; a missing one keeps its value.
  // False (and the fault) when the line holds anything else.
  bool position(std::string_view text, Others others = Others::Refused) {
    return words(
        text,
        [this](char axis, double v) {
          double& at = axis == 'X' ? x_ : y_;
          at = incremental_ ? at + v : v;
        },
        others);
  }

  // "Rn" with X and Y words: n more holes, each one step of X and Y from the one before.
  void repeatHole(std::string_view text) {
    std::size_t end = 1;
    while (end < text.size() && isDigit(text[end]))
      ++end;
    const std::optional<int> count = parseDecimal<int>(text.substr(1, end - 1));
    if (!count || static_cast<std::size_t>(*count) > kMostDrillHoles)
      return fail("Wiederholung nicht lesbar");
    double step[2] = {0, 0};
    if (!words(text.substr(end), [&step](char axis, double v) { step[axis == 'X' ? 0 : 1] = v; }))
      return;
    for (int i = 0; i < *count && !fault_; ++i) {
      x_ += step[0];
      y_ += step[1];
      addHole();
    }
  }

  // Reads the words of text, each a letter and a number, handing X and Y in millimetres to apply.
  template <typename Apply>
  bool words(std::string_view text, Apply apply, Others others = Others::Refused) {
    std::size_t i = 0;
    while (i < text.size()) {
      if (text[i] == ' ' || text[i] == '\t') {
        ++i;
        continue;
      }
      const char letter = text[i];
      const bool axis = letter == 'X' || letter == 'Y';
      const bool taken = axis || (others == Others::Allowed && isLetter(letter));
      const std::optional<NumberText> n = taken ? wordNumber(text.substr(i + 1)) : std::nullopt;
      if (!n) {
        fail("Zahl nicht lesbar");
        return false;
      }
      i += 1 + n->length;
      if (!axis) continue;
      if (n->hasPoint) result_.declared = true;
      const std::optional<double> v = millimetres(*n);
      if (!v) return false;
      apply(letter, *v);
    }
    return true;
  }

  void addHole() {
    if (std::abs(x_) > kMostDrillCoordinateMm || std::abs(y_) > kMostDrillCoordinateMm)
      return fail("weiter als " + germanDecimal(kMostDrillCoordinateMm, 0) +
                  " mm vom Nullpunkt, zu weit für eine Platine");
    if (result_.holes.size() == kMostDrillHoles)
      return fail("mehr als " + std::to_string(kMostDrillHoles) + " Bohrungen");
    result_.holes.push_back(DesignHole{x_, y_, selection_});
  }

  DrillFile result_;
  // The line being read: its number and its text as the file has it.
  int number_ = 0;
  std::string_view whole_;
  std::optional<DrillFault> fault_;
  bool ended_ = false;
  bool inHeader_ = false;
  int headerLine_ = 0;
  std::optional<bool> headerUnits_;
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

// Tells text from other data by its bytes, as they pass.
class TextCounter {
 public:
  void add(char c) {
    const auto byte = static_cast<unsigned char>(c);
    ++bytes_;
    if (byte == 0) ++nuls_;
    if (nuls_ > 0 && byte != 0 && byte != 0x1A) dataAfterNul_ = true;
    const bool blankOrLineEnd = byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' ||
                                byte == '\r' || byte == 0x1A;
    if ((byte < 0x20 && !blankOrLineEnd) || byte >= 0x7F) ++unprintable_;
  }
  // NULs after the last of the data pad a record, as ^Z does.
  bool isText() const { return !dataAfterNul_ && (unprintable_ - nuls_) * 2 <= bytes_; }

 private:
  std::size_t bytes_ = 0;
  std::size_t unprintable_ = 0;
  std::size_t nuls_ = 0;
  bool dataAfterNul_ = false;
};

}  // namespace

DrillFile readDrillFile(const ByteSource& source) {
  DrillFileParser parser;
  TextCounter counter;
  const ByteSource counted = [&](char* data, std::size_t size) {
    const std::size_t n = source(data, size);
    for (std::size_t i = 0; i < n; ++i)
      counter.add(data[i]);
    return n;
  };
  // One character more than a line may hold tells a line that is too long.
  readLines(counted, kMaxDrillLineLength + 1, [&](std::string_view line, std::size_t number) {
    parser.line(line.substr(0, kMaxDrillLineLength), static_cast<int>(number),
                line.size() > kMaxDrillLineLength);
  });
  DrillFile file = parser.finish();
  file.text = counter.isText();
  return file;
}

std::string describeDrillFault(const DrillFault& fault) {
  if (fault.line == 0) return fault.reason;
  std::string text = "Zeile " + std::to_string(fault.line);
  if (!fault.text.empty()) text += ", \"" + fault.text + "\"";
  return text + ": " + fault.reason;
}

std::optional<std::string> drillFileRefusal(const DrillFile& drill, const std::string& path) {
  if (drill.fault)
    return "Datei kann nicht gelesen werden: " + path + " (" + describeDrillFault(*drill.fault) +
           ")";
  if (!drill.text) return "Keine Bohr- oder Plotdatei: " + path;
  if (drill.lines == DrillFileLines::None) return "Die Datei ist leer: " + path;
  if (drill.lines == DrillFileLines::CommentsOnly)
    return "Die Datei enthält nur Kommentare: " + path;
  return std::nullopt;
}

}  // namespace talvoren
