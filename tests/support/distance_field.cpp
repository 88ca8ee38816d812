#include "support/distance_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talvoren::test {

namespace {

constexpr double kInfinite = 1e30;

// One-dimensional squared distance transform of f over n samples: d[q] = min_p (q - p)^2 + f[p],
// with the minimising p in at[q] (-1 when every f is infinite).
void lowerEnvelope(const std::vector<double>& f, std::vector<double>& d, std::vector<int>& at) {
  const int n = static_cast<int>(f.size());
  std::vector<int> v(f.size());
  std::vector<double> z(f.size() + 1);
  int k = -1;
  for (int q = 0; q < n; ++q) {
    if (f[q] >= kInfinite) continue;
    double s = 0;
    while (k >= 0) {
      const int p = v[k];
      s = ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * (q - p));
      if (s > z[k]) break;
      --k;
    }
    ++k;
    v[k] = q;
    z[k] = k == 0 ? -kInfinite : s;
    z[k + 1] = kInfinite;
  }
  d.assign(f.size(), kInfinite);
  at.assign(f.size(), -1);
  if (k < 0) return;
  int j = 0;
  for (int q = 0; q < n; ++q) {
    while (z[j + 1] < q)
      ++j;
    const int p = v[j];
    d[q] = double(q - p) * (q - p) + f[p];
    at[q] = p;
  }
}

}  // namespace

DistanceField::DistanceField(int width, int height,
                             const std::function<bool(int x, int y)>& isFeature)
    : width_(width),
      height_(height),
      nearestX_(static_cast<std::size_t>(width) * height, -1),
      nearestY_(static_cast<std::size_t>(width) * height, -1) {
  // Columns first: the nearest feature row in each column.
  std::vector<double> columnDistance(nearestX_.size(), kInfinite);
  std::vector<int> columnRow(nearestX_.size(), -1);
  std::vector<double> f(height), d;
  std::vector<int> at;
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y)
      f[y] = isFeature(x, y) ? 0 : kInfinite;
    lowerEnvelope(f, d, at);
    for (int y = 0; y < height; ++y) {
      columnDistance[std::size_t(y) * width + x] = d[y];
      columnRow[std::size_t(y) * width + x] = at[y];
    }
  }
  // Then rows, over the columns' squared distances.
  f.resize(width);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      f[x] = columnDistance[std::size_t(y) * width + x];
    lowerEnvelope(f, d, at);
    for (int x = 0; x < width; ++x) {
      if (at[x] < 0) continue;
      nearestX_[std::size_t(y) * width + x] = at[x];
      nearestY_[std::size_t(y) * width + x] = columnRow[std::size_t(y) * width + at[x]];
    }
  }
}

double DistanceField::distance(double x, double y) const {
  const int cx = static_cast<int>(std::lround(x));
  const int cy = static_cast<int>(std::lround(y));
  double best = kInfinite;
  for (int gy = cy - 1; gy <= cy + 1; ++gy)
    for (int gx = cx - 1; gx <= cx + 1; ++gx) {
      if (gx < 0 || gy < 0 || gx >= width_ || gy >= height_) continue;
      const std::size_t i = std::size_t(gy) * width_ + gx;
      if (nearestX_[i] < 0) continue;
      best = std::min(best, std::hypot(x - nearestX_[i], y - nearestY_[i]));
    }
  return best;
}

std::vector<Segment> penDownSegments(const std::vector<std::string>& entries,
                                     double unitsPerPixel) {
  std::vector<Segment> segments;
  bool down = false;
  bool havePoint = false;
  double px = 0, py = 0;
  for (const std::string& e : entries) {
    if (e == "PU;") down = false;
    if (e == "PD;") down = true;
    if (!e.starts_with("PA")) continue;
    const double x = std::stod(e.substr(2)) / unitsPerPixel;
    const double y = std::stod(e.substr(e.find(',') + 1)) / unitsPerPixel;
    if (down && havePoint) segments.push_back({px, py, x, y});
    px = x;
    py = y;
    havePoint = true;
  }
  return segments;
}

void sampleSegments(const std::vector<Segment>& segments, double step,
                    const std::function<void(double x, double y)>& visit) {
  for (const Segment& s : segments) {
    const double length = std::hypot(s.x1 - s.x0, s.y1 - s.y0);
    const int n = std::max(1, static_cast<int>(std::ceil(length / step)));
    for (int i = 0; i <= n; ++i) {
      const double t = double(i) / n;
      visit(s.x0 + t * (s.x1 - s.x0), s.y0 + t * (s.y1 - s.y0));
    }
  }
}

}  // namespace talvoren::test
