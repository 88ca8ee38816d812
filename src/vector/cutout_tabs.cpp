#include "vector/cutout_tabs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talvoren {

namespace {

constexpr double kStraightMm = 0.01;       // the most a straight stretch strays from its line
constexpr double kSharpCorner = 0.5;       // radians of turn at one corner of a curve
constexpr double kCandidateStepMm = 0.05;  // the spacing of the places a tab is tried at
constexpr int kTrialOffsets = 48;

// An interval of lengths along the path, lo <= hi; hi may pass the whole length (it wraps).
struct Span {
  double lo;
  double hi;
};

double distanceFromLine(DesignPoint p, DesignPoint a, DesignPoint b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length = std::hypot(dx, dy);
  if (length == 0) return std::hypot(p.x - a.x, p.y - a.y);
  return std::abs(dx * (p.y - a.y) - dy * (p.x - a.x)) / length;
}

// How far the path turns at corner i, in radians.
double turnAt(const Contour& path, std::size_t i) {
  const std::size_t n = path.size();
  const DesignPoint& a = path[(i + n - 1) % n];
  const DesignPoint& b = path[i];
  const DesignPoint& c = path[(i + 1) % n];
  const double in = std::atan2(b.y - a.y, b.x - a.x);
  const double out = std::atan2(c.y - b.y, c.x - b.x);
  return std::abs(std::remainder(out - in, 2 * std::acos(-1.0)));
}

class PathLengths {
 public:
  explicit PathLengths(const Contour& path) : path_(path), lengths_(lengthsAlong(path)) {}
  double whole() const { return lengths_.back(); }
  // The length at corner i, counting on past the first corner for i beyond the last.
  double at(std::size_t i) const {
    const std::size_t n = path_.size();
    const std::size_t laps = i / n;
    return lengths_[i % n] + whole() * static_cast<double>(laps);
  }
  const std::vector<double>& lengths() const { return lengths_; }

 private:
  const Contour& path_;
  std::vector<double> lengths_;
};

// The straight stretches of the path, from a corner where it turns, so that no stretch is cut in
// two by the path's first corner.
std::vector<Span> straightStretches(const Contour& path, const PathLengths& lengths) {
  const std::size_t n = path.size();
  std::size_t first = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (turnAt(path, i) > turnAt(path, first)) first = i;
  std::vector<Span> stretches;
  for (std::size_t i = first; i < first + n;) {
    std::size_t j = i + 1;
    // Grow the stretch while every corner on it stays near the line from its start to its end.
    while (j < first + n) {
      bool straight = true;
      for (std::size_t k = i + 1; k <= j && straight; ++k)
        straight = distanceFromLine(path[k % n], path[i % n], path[(j + 1) % n]) <= kStraightMm;
      if (!straight) break;
      ++j;
    }
    stretches.push_back({lengths.at(i), lengths.at(j)});
    i = j;
  }
  return stretches;
}

// Where a tab's middle may lie: inside a straight stretch with room for its ramps and the corner
// clearance on both sides, or, on a path without straight stretches, anywhere that far from a
// sharp corner.
std::vector<Span> allowedMiddles(const Contour& path, const PathLengths& lengths,
                                 const TabShape& shape, bool& straight) {
  const double margin = shape.footprint() / 2 + shape.cornerClearanceMm;
  std::vector<Span> allowed;
  for (const Span& s : straightStretches(path, lengths))
    if (s.hi - s.lo >= 2 * margin) allowed.push_back({s.lo + margin, s.hi - margin});
  straight = !allowed.empty();
  if (straight) return allowed;
  std::vector<double> sharp;
  for (std::size_t i = 0; i < path.size(); ++i)
    if (turnAt(path, i) > kSharpCorner) sharp.push_back(lengths.at(i));
  if (sharp.empty()) return {{0, lengths.whole()}};
  for (std::size_t k = 0; k < sharp.size(); ++k) {
    const double next = k + 1 < sharp.size() ? sharp[k + 1] : sharp[0] + lengths.whole();
    if (next - sharp[k] >= 2 * margin) allowed.push_back({sharp[k] + margin, next - margin});
  }
  return allowed;
}

double cyclicDistance(double a, double b, double whole) {
  const double d = std::fmod(std::abs(a - b), whole);
  return std::min(d, whole - d);
}

struct Trial {
  std::vector<double> middles;
  double smallestGap = 0;
  double strayed = 0;
  bool betterThan(const Trial& other) const {
    if (middles.size() != other.middles.size()) return middles.size() > other.middles.size();
    if (std::abs(smallestGap - other.smallestGap) > 1e-6) return smallestGap > other.smallestGap;
    return strayed < other.strayed;
  }
};

double smallestGap(std::vector<double> middles, double whole) {
  if (middles.size() < 2) return whole;
  std::sort(middles.begin(), middles.end());
  double gap = middles.front() + whole - middles.back();
  for (std::size_t k = 1; k < middles.size(); ++k)
    gap = std::min(gap, middles[k] - middles[k - 1]);
  return gap;
}

}  // namespace

TabPlaces placeTabs(const Contour& path, int count, const TabShape& shape) {
  TabPlaces places;
  if (count <= 0 || path.size() < 2) return places;
  const PathLengths lengths(path);
  const double whole = lengths.whole();
  const std::vector<Span> allowed =
      allowedMiddles(path, lengths, shape, places.onStraightStretches);
  std::vector<double> candidates;
  for (const Span& s : allowed) {
    const int steps = static_cast<int>(std::floor((s.hi - s.lo) / kCandidateStepMm + 1e-9));
    for (int k = 0; k <= steps; ++k)
      candidates.push_back(std::fmod(s.lo + kCandidateStepMm * k, whole));
  }
  // Two tabs keep their ramps and a clearance apart.
  const double apart = shape.footprint() + shape.cornerClearanceMm;

  // Even spacing from several starting points; of the tabs each gives, the most, then the most
  // evenly spread.
  Trial best;
  for (int t = 0; t < kTrialOffsets; ++t) {
    Trial trial;
    const double offset = whole / count * t / kTrialOffsets;
    for (int k = 0; k < count; ++k) {
      const double target = offset + whole * k / count;
      double nearest = std::numeric_limits<double>::max();
      double chosen = 0;
      for (const double c : candidates) {
        const double d = cyclicDistance(c, target, whole);
        if (d >= nearest) continue;
        const bool free = std::all_of(trial.middles.begin(), trial.middles.end(), [&](double m) {
          return cyclicDistance(m, c, whole) >= apart;
        });
        if (!free) continue;
        nearest = d;
        chosen = c;
      }
      if (nearest == std::numeric_limits<double>::max()) continue;
      trial.middles.push_back(chosen);
      trial.strayed += nearest;
    }
    trial.smallestGap = smallestGap(trial.middles, whole);
    if (t == 0 || trial.betterThan(best)) best = trial;
  }
  places.middles = best.middles;
  std::sort(places.middles.begin(), places.middles.end());
  return places;
}

double startBetweenTabs(const Contour& path, const std::vector<double>& tabMiddles) {
  if (tabMiddles.empty()) return 0;
  const double whole = lengthsAlong(path).back();
  double start = 0;
  double longest = -1;
  for (std::size_t k = 0; k < tabMiddles.size(); ++k) {
    const double from = tabMiddles[k];
    const double to = k + 1 < tabMiddles.size() ? tabMiddles[k + 1] : tabMiddles[0] + whole;
    if (to - from > longest) {
      longest = to - from;
      start = std::fmod((from + to) / 2, whole);
    }
  }
  return start;
}

std::vector<PathPoint3> passesOverTabs(const Contour& path, double start,
                                       const std::vector<double>& tabMiddles, const TabShape& shape,
                                       const std::vector<double>& depths, double tabTop) {
  const PathLengths lengths(path);
  const double whole = lengths.whole();
  // The lengths from the start where the path has a corner or a tab's ramp begins or ends.
  std::vector<double> marks;
  for (std::size_t i = 0; i < path.size(); ++i)
    marks.push_back(std::fmod(lengths.at(i) - start + whole, whole));
  const double half = shape.raisedMm / 2;
  for (const double m : tabMiddles)
    for (const double offset : {-half - shape.rampMm, -half, half, half + shape.rampMm})
      marks.push_back(std::fmod(m + offset - start + 2 * whole, whole));
  // Each pass runs from the start round to the start, where the next steps down.
  marks.push_back(0);
  marks.push_back(whole);
  std::sort(marks.begin(), marks.end());

  // The height over the path at length s in a pass at depth z: the tab's top over a tab, a
  // straight ramp to it from z on either side.
  auto heightAt = [&](double s, double z) {
    double height = z;
    if (z >= tabTop) return height;
    for (const double m : tabMiddles) {
      const double beyond = cyclicDistance(s, m, whole) - half;
      const double t =
          shape.rampMm > 0 ? std::clamp(beyond / shape.rampMm, 0.0, 1.0) : (beyond > 0 ? 1.0 : 0.0);
      height = std::max(height, tabTop + (z - tabTop) * t);
    }
    return height;
  };

  std::vector<PathPoint3> points;
  for (const double z : depths)
    for (const double m : marks) {
      const double s = std::fmod(start + m, whole);
      points.push_back({pointAlong(path, lengths.lengths(), s), heightAt(s, z)});
    }
  return points;
}

}  // namespace talvoren
