#pragma once

#include <cmath>

namespace talvoren {

// Keeps the straight line (the chord) from an anchor pixel to the current pixel within a set
// distance d of the pixels passed since the anchor. While the pixels passed stay within 2d of the
// anchor, a chord of at most 2d is kept: every point of it lies within d of one of its ends (so
// the trace of a lone dark pixel stays one segment). Any other chord must pass within d of every
// pixel passed, so its points lie within sqrt(d^2 + 1/2) of the chain of passed pixels, whose
// steps are at most one diagonal long.
//
// Constant work per pixel, no allocation, all inline as it runs for every pixel followed: it keeps
// the cone of directions from the anchor whose lines pass within d of each pixel passed so far, and
// the farthest distance reached. A chord whose direction lies in the cone and which reaches at
// least that far passes every pixel within d, beside it rather than beyond its end.
//
//   DeviationBound bound(1.0);
//   bound.restart(ax, ay);
//   if (bound.admits(x, y)) { bound.pass(x, y); ... } else { /* bend at the last pixel */ }
class DeviationBound {
 public:
  // d in pixels; 0 or less switches the bound off: every chord is kept.
  explicit DeviationBound(double maxDeviation)
      : active_(maxDeviation > 0), d_(maxDeviation), d2_(maxDeviation * maxDeviation) {}

  bool active() const { return active_; }

  // Starts again from the anchor (x, y), with nothing passed.
  void restart(int x, int y) {
    ax_ = x;
    ay_ = y;
    open_ = true;
    empty_ = false;
    reach2_ = 0;
  }

  // True when the chord from the anchor to (x, y) keeps the bound for every pixel passed.
  bool admits(int x, int y) const {
    if (!active_ || open_) return true;
    const Direction v{double(x - ax_), double(y - ay_)};
    const double length2 = v.x * v.x + v.y * v.y;
    // Near the anchor the pixels themselves are the coarse part: a short chord that has not been
    // farther than 2d lies within d of its own ends.
    if (length2 <= 4 * d2_ && reach2_ <= 4 * d2_) return true;
    return !empty_ && length2 >= reach2_ && inArc(lo_, hi_, v);
  }

  // (x, y) has been passed: later chords must keep the bound for it too.
  void pass(int x, int y) {
    if (!active_ || empty_) return;
    const Direction q{double(x - ax_), double(y - ay_)};
    const double r2 = q.x * q.x + q.y * q.y;
    if (r2 <= d2_) return;
    if (r2 > reach2_) reach2_ = r2;
    // Mostly the pixel lies close beside both edges of the cone, so its own arc holds the cone
    // and leaves it as it is.
    if (!open_ && beside(lo_, q) && beside(hi_, q)) return;
    // The two tangents from the anchor to the circle of radius d around the pixel: q turned by
    // -a and +a, where sin a = d / r and cos a = w / r; made unit vectors by dividing by r^2.
    const double w = std::sqrt(r2 - d2_);
    const double unit = 1 / r2;
    const Direction lo{(q.x * w + q.y * d_) * unit, (q.y * w - q.x * d_) * unit};
    const Direction hi{(q.x * w - q.y * d_) * unit, (q.y * w + q.x * d_) * unit};
    if (open_) {
      lo_ = lo;
      hi_ = hi;
      open_ = false;
      return;
    }
    // Two arcs of less than 180 degrees meet in one arc or not at all; it begins at whichever
    // start lies in the other arc and ends at whichever end does.
    const bool loInside = inArc(lo_, hi_, lo);
    if (!loInside && !inArc(lo, hi, lo_)) {
      empty_ = true;
      return;
    }
    const bool hiInside = inArc(lo_, hi_, hi);
    if (loInside) lo_ = lo;
    if (hiInside) hi_ = hi;
  }

 private:
  struct Direction {
    double x;
    double y;
  };

  // True when v lies in the arc from the unit vector lo counter-clockwise to the unit vector hi,
  // an arc of less than 180 degrees. The cross products get a tolerance relative to the length
  // of v, so that a pixel at exactly d from a chord is within the bound whatever the rounding of
  // the square root.
  static bool inArc(Direction lo, Direction hi, Direction v) {
    constexpr double kSlack = 1e-9;
    const double tolerance = -kSlack * (std::abs(v.x) + std::abs(v.y));
    return lo.x * v.y - lo.y * v.x >= tolerance && v.x * hi.y - v.y * hi.x >= tolerance;
  }

  // True when the ray from the anchor along the unit vector e passes within d of q, ahead.
  bool beside(Direction e, Direction q) const {
    return std::abs(e.x * q.y - e.y * q.x) <= d_ && e.x * q.x + e.y * q.y > 0;
  }

  bool active_;
  double d_;
  double d2_;
  int ax_ = 0;
  int ay_ = 0;
  // No pixel farther than d passed yet: every direction is open.
  bool open_ = true;
  // The pixels passed leave no direction at all.
  bool empty_ = false;
  Direction lo_{0, 0};
  Direction hi_{0, 0};
  double reach2_ = 0;  // the farthest squared distance from the anchor of a pixel passed
};

}  // namespace talvoren
