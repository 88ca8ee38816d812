#include "plot/gcode_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/io_error.h"
#include "plot/job_frame.h"
#include "plot/line_reader.h"
#include "plot/plot_writer.h"

namespace talvoren {

namespace {

constexpr std::size_t kMaxLineLength = 256;
constexpr double kMmPerInch = 25.4;
// How far a chord may stray from its arc, in millimetres.
constexpr double kArcTolerance = 0.01;
// No G-code program of a board has moves farther out than this, in millimetres.
constexpr double kFarthestMm = 100'000;

struct Word {
  char letter = 0;
  double value = 0;
};

// One line: its words and its comment, or unreadable.
struct Line {
  std::array<Word, 32> words{};
  std::size_t count = 0;
  std::string_view comment;
  bool readable = true;
};

bool isNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The number from text[i] on, blanks inside it allowed as G-code allows them; nullopt for none.
std::optional<double> numberAt(std::string_view text, std::size_t& i) {
  char digits[32];
  std::size_t n = 0;
  for (; i < text.size() && (isNumberChar(text[i]) || text[i] == ' ' || text[i] == '\t'); ++i)
    if (text[i] != ' ' && text[i] != '\t' && n < sizeof digits) digits[n++] = text[i];
  const char* begin = digits + (n > 0 && digits[0] == '+' ? 1 : 0);
  double value = 0;
  const auto result = std::from_chars(begin, digits + n, value);
  if (n == 0 || result.ec != std::errc() || result.ptr != digits + n || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Splits a line into its letter-number words and its comment ("(...)" or from ';' on).
Line split(std::string_view text) {
  Line line;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '%') {
      ++i;
    } else if (c == '(') {
      const std::size_t close = text.find(')', i);
      line.comment = text.substr(i + 1, close == std::string_view::npos ? close : close - i - 1);
      i = close == std::string_view::npos ? text.size() : close + 1;
    } else if (c == ';') {
      line.comment = text.substr(i + 1);
      break;
    } else if (std::isalpha(static_cast<unsigned char>(c)) != 0 && line.count < line.words.size()) {
      ++i;
      const std::optional<double> value = numberAt(text, i);
      if (!value) {
        line.readable = false;
        return line;
      }
      line.words[line.count++] = {static_cast<char>(std::toupper(static_cast<unsigned char>(c))),
                                  *value};
    } else {
      line.readable = false;
      return line;
    }
  }
  line.comment = trimmed(line.comment);
  return line;
}

bool isWhole(double v, int n) {
  return v == n;
}

// A position in the file's millimetres.
struct Position {
  double x = 0, y = 0, z = 0;
};

// Carries the program's modes from line to line and writes the job.
class Interpreter {
 public:
  Interpreter(Progress& progress, PlotWriter& writer, bool flipY, GcodeReading& reading)
      : progress_(progress), writer_(writer), flipY_(flipY), reading_(reading) {}

  // False once the job is full.
  bool line(std::string_view text, std::size_t number) {
    const Line line = split(text);
    if (!line.readable || !understood(line)) return keepAsItStood(text, number);
    if (!line.comment.empty() && !comment(line.comment)) return false;
    if (!execute(line)) return false;
    writer_.pumpWhenDue(progress_);
    return true;
  }

 private:
  // Whether every word of the line is one this reader knows what to do with.
  static bool understood(const Line& line) {
    for (std::size_t i = 0; i < line.count; ++i) {
      const Word& w = line.words[i];
      if (w.letter == 'G' && !knownG(w.value)) return false;
      if (w.letter == 'M' && !knownM(w.value)) return false;
      if (std::string_view("GMXYZIJRFSTNP").find(w.letter) == std::string_view::npos) return false;
    }
    return true;
  }
  static bool knownG(double g) {
    // Moves, the XY plane, inches and millimetres, absolute and relative, feed per minute, the
    // cancels, work offsets and a dwell: none of them moves the tool elsewhere.
    for (int known : {0, 1, 2, 3, 4, 17, 20, 21, 40, 49, 54, 55, 56, 57, 58, 59, 80, 90, 91, 94})
      if (isWhole(g, known)) return true;
    return false;
  }
  static bool knownM(double m) {
    for (int known : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 30})
      if (isWhole(m, known)) return true;
    return false;
  }

  bool keepAsItStood(std::string_view text, std::size_t number) {
    const JobEntry entry = JobEntry::raw(trimmed(text));
    reading_.unreadable.add(entry, number);
    return writer_.put(entry);
  }

  // "(MSG, ...)" is the text of the next pause, "(Stift n)" a pen, this writer's own first line
  // nothing; any other comment stays in the job as a prompt without confirmation.
  bool comment(std::string_view text) {
    if (text.starts_with("MSG,")) {
      message_ = trimmed(text.substr(4));
      return true;
    }
    if (text.starts_with("Talvoren G-Code:")) return true;
    if (text.size() == 7 && text.starts_with("Stift ") && text[6] >= '0' && text[6] <= '9')
      return writer_.put(JobEntry::select(text[6] - '0'));
    return writer_.put(JobEntry::prompt(text));
  }

  bool execute(const Line& line) {
    std::optional<Position> target;
    std::optional<double> i, j, r, tool;
    bool pause = false;
    bool change = false;
    for (std::size_t k = 0; k < line.count; ++k) {
      const Word& w = line.words[k];
      switch (w.letter) {
        case 'G':
          setMode(w.value);
          break;
        case 'M':
          pause = pause || isWhole(w.value, 0) || isWhole(w.value, 1);
          change = change || isWhole(w.value, 6);
          break;
        case 'T':
          tool = w.value;
          break;
        case 'X':
        case 'Y':
        case 'Z':
          target = axis(target.value_or(at_), w);
          break;
        case 'I':
          i = w.value * unit_;
          break;
        case 'J':
          j = w.value * unit_;
          break;
        case 'R':
          r = w.value * unit_;
          break;
        default:
          break;
      }
    }
    if (tool) {
      tool_ = *tool;
      toolPending_ = true;
    }
    // A tool chosen without M6 is asked for before the next move.
    if ((change || (target && toolPending_)) && !toolPrompt()) return false;
    if (target && !moveTo(*target, i, j, r)) return false;
    if (pause && !prompt(message_.empty() ? std::string("Pause") : message_)) return false;
    if (pause) message_.clear();
    return true;
  }

  bool toolPrompt() {
    toolPending_ = false;
    return prompt("Werkzeug T" + std::to_string(static_cast<long long>(tool_)) + " einsetzen");
  }

  void setMode(double g) {
    if (isWhole(g, 0) || isWhole(g, 1) || isWhole(g, 2) || isWhole(g, 3))
      motion_ = static_cast<int>(g);
    if (isWhole(g, 20)) unit_ = kMmPerInch;
    if (isWhole(g, 21)) unit_ = 1;
    if (isWhole(g, 90)) absolute_ = true;
    if (isWhole(g, 91)) absolute_ = false;
  }

  Position axis(Position p, const Word& w) const {
    const double mm = std::clamp(w.value * unit_, -kFarthestMm, kFarthestMm);
    double& value = w.letter == 'X' ? p.x : w.letter == 'Y' ? p.y : p.z;
    const double from = w.letter == 'X' ? at_.x : w.letter == 'Y' ? at_.y : at_.z;
    value = absolute_ ? mm : from + mm;
    return p;
  }

  // A pause for the operator: the pen goes up for it, as the G-code writer lifts the tool.
  bool prompt(const std::string& words) {
    if (!writer_.putAll({JobEntry::penUp(), JobEntry::prompt(words), JobEntry::confirm()}))
      return false;
    cutting_ = false;
    lastMove_.reset();
    return true;
  }

  // The tool goes down before a move that ends below the surface and up after one that ends
  // above it, so that every stretch the program cuts is cut.
  bool moveTo(const Position& to, std::optional<double> i, std::optional<double> j,
              std::optional<double> r) {
    if (to.z < 0 && !cutting_ && !plunge()) return false;
    const bool arc = motion_ == 2 || motion_ == 3;
    if (arc ? !arcTo(to, i.value_or(0), j.value_or(0), r) : !lineTo(to)) return false;
    at_ = to;
    if (to.z >= 0 && cutting_) {
      cutting_ = false;
      return writer_.put(JobEntry::penUp());
    }
    return true;
  }

  bool plunge() {
    if ((!lastMove_ || !(*lastMove_ == plotOf(at_))) && !putMove(at_)) return false;
    cutting_ = true;
    return writer_.put(JobEntry::penDown());
  }

  bool lineTo(const Position& to) {
    if (to.x == at_.x && to.y == at_.y) return true;
    return putMove(to);
  }

  // The arc from here to `to` about the centre (i, j) from here, or of radius r (negative: the
  // long way), as chords.
  bool arcTo(const Position& to, double i, double j, std::optional<double> r) {
    const bool clockwise = motion_ == 2;
    double cx = at_.x + i;
    double cy = at_.y + j;
    if (r) {
      const double dx = to.x - at_.x;
      const double dy = to.y - at_.y;
      const double chord = std::hypot(dx, dy);
      if (chord == 0 || chord > 2 * std::abs(*r)) return lineTo(to);
      // The centre lies right of the chord for a clockwise arc of positive radius, left of it
      // for a counter-clockwise one; a negative radius takes the other side, the long way.
      const double h = std::sqrt(*r * *r - chord * chord / 4) * (clockwise == (*r > 0) ? 1 : -1);
      cx = at_.x + dx / 2 + h * dy / chord;
      cy = at_.y + dy / 2 - h * dx / chord;
    }
    const double radius = std::hypot(at_.x - cx, at_.y - cy);
    const double start = std::atan2(at_.y - cy, at_.x - cx);
    double sweep = std::atan2(to.y - cy, to.x - cx) - start;
    if (clockwise && sweep >= 0) sweep -= 2 * std::numbers::pi;
    if (!clockwise && sweep <= 0) sweep += 2 * std::numbers::pi;
    const double step = radius > kArcTolerance ? 2 * std::acos(1 - kArcTolerance / radius) : 1;
    const int pieces = std::clamp(static_cast<int>(std::ceil(std::abs(sweep) / step)), 1, 100000);
    for (int k = 1; k < pieces; ++k) {
      const double a = start + sweep * k / pieces;
      const double z = at_.z + (to.z - at_.z) * k / pieces;
      if (!putMove({cx + radius * std::cos(a), cy + radius * std::sin(a), z})) return false;
    }
    return putMove(to);
  }

  PlotPoint plotOf(const Position& p) const {
    const JobScale& scale = writer_.scale();
    return {scale.unitsOf(p.x), scale.unitsOf(flipY_ ? -p.y : p.y)};
  }

  bool putMove(const Position& p) {
    const PlotPoint point = plotOf(p);
    if (!writer_.put(JobEntry::move(point))) return false;
    lastMove_ = point;
    ++reading_.moves;
    return true;
  }

  Progress& progress_;
  PlotWriter& writer_;
  bool flipY_;
  GcodeReading& reading_;
  int motion_ = 0;
  bool absolute_ = true;
  double unit_ = 1;
  // Where the program starts: above the work, at its zero.
  Position at_{0, 0, 1};
  bool cutting_ = false;
  std::optional<PlotPoint> lastMove_;
  double tool_ = 0;
  bool toolPending_ = false;
  std::string message_;
};

}  // namespace

GcodeReading readGcodeFile(Progress& progress, PlotBuffer& buffer, const JobScale& scale,
                           bool flipY, const ByteSource& source) {
  GcodeReading reading;
  PlotWriter writer(buffer, scale, kReadJobClosingEntries);
  writeReadJobHeader(writer);
  Interpreter interpreter(progress, writer, flipY, reading);
  bool room = true;
  try {
    readLines(source, kMaxLineLength, [&](std::string_view line, std::size_t number) {
      room = room && interpreter.line(line, number);
    });
  } catch (const IoError&) {
    finishReadJob(writer, progress);
    throw;
  }
  finishReadJob(writer, progress);
  return reading;
}

}  // namespace talvoren
