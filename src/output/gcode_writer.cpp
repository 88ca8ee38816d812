#include "output/gcode_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/system_info.h"
#include "plot/german_number.h"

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

// The words of a prompt without the blanks it may begin with.
std::string_view operatorText(const JobEntry& prompt) {
  std::string_view text = prompt.words();
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  return text;
}

class GcodeEmitter {
 public:
  GcodeEmitter(const GcodeSettings& s, const JobScale& scale, const JobMachining& machining,
               const Levelling* levelling = nullptr)
      : s_(s),
        scale_(scale),
        feed_(machining.feed ? machining.feed->value : s.feed),
        levelling_(levelling) {}

  void line(const std::string& text) { out_ += text + '\n'; }
  void comment(std::string_view text) { line("(" + commentText(text) + ")"); }

  void lift() {
    line("G0 Z" + gcodeNumber(levelledZ(s_.safeHeight, at_)));
    took(std::abs(s_.safeHeight - z_), s_.rapidFeed);
    z_ = s_.safeHeight;
    toolDown_ = false;
  }
  void plunge(double depth) {
    line("G1 Z" + gcodeNumber(levelledZ(depth, at_)) + " F" + gcodeNumber(s_.plungeFeed));
    ++estimate_.plunges;
    took(std::abs(z_ - depth), s_.plungeFeed);
    z_ = depth;
  }
  void spindleOn() {
    if (s_.spindleSpeed > 0) line("M3 S" + gcodeNumber(s_.spindleSpeed));
    spindleStarted_ = true;
  }
  void travelTo(PlotPoint p) {
    // A rapid move only ever happens at the safe height.
    if (toolDown_) lift();
    straightTo("G0", p, s_.safeHeight, "");
    goTo(p, s_.rapidFeed, estimate_.travelMm);
  }
  // Across an entry that could not be read the tool goes up; the next move travels to its
  // point and goes down there again, to the height it worked at.
  void liftAcross() {
    if (!toolDown_) return;
    lift();
    resumeCut_ = true;
  }
  void moveTo(PlotPoint p) {
    if (resumeCut_) {
      travelTo(p);
      goDownTo(workZ_);
      resumeCut_ = false;
    } else if (toolDown_) {
      cutTo(p);
    } else {
      travelTo(p);
    }
  }
  void penUp() {
    lift();
    resumeCut_ = false;
    pathDepth_.reset();
    rampDepth_.reset();
  }
  void cutTo(PlotPoint p) {
    if (rampDepth_) return rampTo(p);
    straightTo("G1", p, workZ_, " F" + gcodeNumber(feed_));
    goTo(p, feed_, estimate_.cutMm);
    worked(p);
  }
  void penDown() { goDownTo(pathDepth_.value_or(s_.millDepth)); }
  // A height of the job: the one the next plunge goes to, or, with the tool down, the one the
  // next move ends at.
  void depth(double z) {
    if (toolDown_) {
      rampDepth_ = z;
    } else {
      pathDepth_ = z;
    }
  }
  // A drill group ends with the pen up.
  void drill(PlotPoint p) {
    travelTo(p);
    startSpindleForWork();
    plunge(pathDepth_.value_or(s_.drillDepth));
    worked(p);
    holes_.push_back(workOf(p));
    penUp();
  }
  // A job that was to start its spindle after its first pause and has none (its prompt lost
  // on the way) starts it before the tool goes into the board all the same.
  void startSpindleForWork() {
    if (!spindleStarted_) spindleOn();
  }
  void pauseFor(std::string_view text) {
    if (toolDown_) lift();
    // A job that begins with a tool to be put in has not started the spindle yet.
    if (spindleStarted_) line("M5");
    line("(MSG, " + commentText(text) + ")");
    line("M0");
    ++estimate_.pauses;
    spindleOn();
  }
  // The extent of the points the tool worked at (cuts and holes), in millimetres; 0 by 0 for
  // none. Travel, such as to the mounting point (0, 0), does not count.
  double workedWidth() const { return worked_ ? (maxX_ - minX_) * scale_.mmPerUnit() : 0; }
  double workedHeight() const { return worked_ ? (maxY_ - minY_) * scale_.mmPerUnit() : 0; }
  std::string take() { return std::move(out_); }
  MachiningEstimate estimate() const {
    MachiningEstimate e = estimate_;
    e.workedWidthMm = workedWidth();
    e.workedHeightMm = workedHeight();
    return e;
  }
  JobGeometry geometry() const {
    JobGeometry g;
    g.holes = holes_;
    if (worked_) {
      const WorkPoint a = workOf({static_cast<long long>(minX_), static_cast<long long>(minY_)});
      const WorkPoint b = workOf({static_cast<long long>(maxX_), static_cast<long long>(maxY_)});
      g.worked =
          WorkArea{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    return g;
  }
  std::size_t pointsOutside() const { return pointsOutside_; }
  double farthestOutside() const { return farthestOutside_; }

 private:
  // The time of a move of mm millimetres at feed mm/min.
  void took(double mm, double feed) { estimate_.seconds += mm / feed * 60; }
  // A move across to p at feed, its length added to length.
  void goTo(PlotPoint p, double feed, double& length) {
    const MmPoint to = scale_.mmOf(p);
    const double mm = std::hypot(to.x - atMm_.x, to.y - atMm_.y);
    took(mm, feed);
    length += mm;
    atMm_ = to;
    at_ = p;
  }

  WorkPoint workOf(PlotPoint p) const {
    const MmPoint mm = scale_.mmOf(p);
    return {mm.x, s_.flipY ? -mm.y : mm.y};
  }

  std::string xy(PlotPoint p) const {
    const WorkPoint w = workOf(p);
    return "X" + gcodeNumber(w.x) + " Y" + gcodeNumber(w.y);
  }

  bool levels(double z) const { return levelling_ != nullptr && z < levelling_->belowZ; }

  // Z with the map's height at the point added, for a Z below the levelling's bound.
  double levelledZ(double z, PlotPoint p) { return levels(z) ? z + heightAt(workOf(p)) : z; }

  double heightAt(WorkPoint w) {
    const MapHeight h = levelling_->map.heightAt(w);
    if (h.outsideBy > 1e-6) {
      ++pointsOutside_;
      farthestOutside_ = std::max(farthestOutside_, h.outsideBy);
    }
    return h.mm;
  }

  // A straight move at height z from the tool's point to p; levelled, it goes in pieces, each
  // ending at the map's height.
  void straightTo(const char* word, PlotPoint p, double z, const std::string& feed) {
    if (!levels(z)) {
      line(std::string(word) + " " + xy(p) + feed);
      return;
    }
    const WorkPoint from = workOf(at_);
    const WorkPoint to = workOf(p);
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    const int pieces =
        std::max(1, static_cast<int>(std::ceil(length / levelling_->pieceMm - 1e-9)));
    for (int k = 1; k <= pieces; ++k) {
      const double t = static_cast<double>(k) / pieces;
      const WorkPoint q =
          k == pieces ? to : WorkPoint{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)};
      line(std::string(word) + " X" + gcodeNumber(q.x) + " Y" + gcodeNumber(q.y) + " Z" +
           gcodeNumber(z + heightAt(q)) + feed);
    }
  }

  void goDownTo(double z) {
    startSpindleForWork();
    plunge(z);
    workZ_ = z;
    toolDown_ = true;
    worked(at_);
  }

  // Straight up or down where the tool stands, or along the move while it moves; going down at
  // the plunge feed.
  void rampTo(PlotPoint p) {
    const double z = *rampDepth_;
    rampDepth_.reset();
    const double feed = z < z_ ? s_.plungeFeed : feed_;
    const std::string target = p == at_ ? "" : xy(p) + " ";
    line("G1 " + target + "Z" + gcodeNumber(levelledZ(z, p)) + " F" + gcodeNumber(feed));
    const MmPoint to = scale_.mmOf(p);
    const double across = std::hypot(to.x - atMm_.x, to.y - atMm_.y);
    took(std::hypot(across, z - z_), feed);
    estimate_.cutMm += across;
    atMm_ = to;
    at_ = p;
    z_ = z;
    workZ_ = z;
    worked(p);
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
  const JobScale& scale_;
  double feed_;
  const Levelling* levelling_;
  std::string out_;
  bool toolDown_ = false;
  bool spindleStarted_ = false;
  double workZ_ = 0;                 // the height the tool worked at while down
  std::optional<double> pathDepth_;  // the path's own depth, for its plunge
  std::optional<double> rampDepth_;  // the height the next move ends at
  bool resumeCut_ = false;
  MachiningEstimate estimate_;
  PlotPoint at_{0, 0};
  // Where the tool is, for the time: it starts at the zero, at the safe height.
  MmPoint atMm_{0, 0};
  double z_ = s_.safeHeight;  // where the tool is
  bool worked_ = false;
  double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
  std::vector<WorkPoint> holes_;
  std::size_t pointsOutside_ = 0;
  double farthestOutside_ = 0;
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
  if (!(std::abs(value) < kExactlyScaled)) return shortDecimal(value, 4, '.');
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

namespace {

// The whole program: the fixed start, the job entry by entry, the fixed end.
void emitJob(GcodeEmitter& g, const PlotBuffer& buffer) {
  g.line("G21");
  g.line("G90");
  g.line("G17");
  g.lift();
  if (!buffer.machining().spindleAfterFirstPause) g.spindleOn();
  for (std::size_t i = 0; !buffer.isEnd(i); ++i) {
    const JobEntry& e = buffer.at(i);
    switch (e.kind()) {
      case EntryKind::Move:
        if (startsDrillGroup(buffer, i)) {
          g.drill(e.point());
          i += 2;
        } else {
          g.moveTo(e.point());
        }
        break;
      case EntryKind::PenUp:
        g.penUp();
        break;
      case EntryKind::PenDown:
        g.penDown();
        break;
      case EntryKind::Prompt:
        if (buffer.kind(i + 1) == EntryKind::Confirm) {
          g.pauseFor(operatorText(e));
          ++i;
        } else {
          g.comment(operatorText(e));
        }
        break;
      case EntryKind::Select:
        g.comment("Stift " + std::to_string(e.pen()));
        break;
      case EntryKind::Depth:
        g.depth(e.depth().value);
        break;
      case EntryKind::Raw:
        g.comment("Eintrag nicht lesbar: " + std::string(e.storedText()));
        g.liftAcross();
        break;
      default:
        break;
    }
  }
  g.lift();
  g.line("M5");
  g.line("M2");
}

}  // namespace

std::string gcodeFromJob(const PlotBuffer& buffer, const GcodeSettings& settings) {
  return gcodeProgramFromJob(buffer, settings).text;
}

GcodeProgram gcodeProgramFromJob(const PlotBuffer& buffer, const GcodeSettings& settings) {
  GcodeEmitter g(settings, buffer.scale(), buffer.machining());
  emitJob(g, buffer);
  const std::string head = header(buffer, g);
  return {head + g.take(), g.estimate()};
}

LevelledGcode levelledGcodeFromJob(const PlotBuffer& buffer, const GcodeSettings& settings,
                                   const Levelling& levelling) {
  GcodeEmitter g(settings, buffer.scale(), buffer.machining(), &levelling);
  emitJob(g, buffer);
  const HeightMapGrid& grid = levelling.map.grid();
  const std::string note = "(Hoehenkarte " + std::to_string(grid.columns) + " x " +
                           std::to_string(grid.rows) + " Punkte, Teilstuecke bis " +
                           gcodeNumber(levelling.pieceMm) + " mm)\n";
  return {header(buffer, g) + note + g.take(), g.pointsOutside(), g.farthestOutside()};
}

JobGeometry gcodeGeometry(const PlotBuffer& buffer, const GcodeSettings& settings) {
  GcodeEmitter g(settings, buffer.scale(), buffer.machining());
  emitJob(g, buffer);
  return g.geometry();
}

MachiningEstimate estimateMachining(const PlotBuffer& buffer, const GcodeSettings& settings) {
  GcodeEmitter g(settings, buffer.scale(), buffer.machining());
  emitJob(g, buffer);
  return g.estimate();
}

double plungeSeconds(const GcodeSettings& s, double depth) {
  const double stroke = s.safeHeight - depth;
  return 60 * (stroke / s.plungeFeed + stroke / s.rapidFeed);
}

std::string machiningTimeText(double seconds) {
  const long long total = std::llround(std::min(seconds, 1e9));
  if (total < 60) return "etwa " + std::to_string(total) + " s";
  const long long minutes = (total + 30) / 60;
  if (minutes < 60) return "etwa " + std::to_string(minutes) + " min";
  return "etwa " + std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

std::string machiningText(const MachiningEstimate& estimate) {
  auto mm = [](double length) {
    return withThousandsSeparator(static_cast<std::uint64_t>(std::llround(length))) + " mm";
  };
  return "Maschinenzeit " + machiningTimeText(estimate.seconds) + " (Fräsweg " +
         mm(estimate.cutMm) + ", Leerweg " + mm(estimate.travelMm) + ", " +
         std::to_string(estimate.plunges) + "-mal eintauchen)";
}

}  // namespace talvoren
