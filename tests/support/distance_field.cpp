/*
 * Measures how far a job's pen path lies from the features of a picture. A DistanceField is built
 * once, by a pass over the columns and then one over the rows, and afterwards answers distance()
 * for real points without changing. penDownSegments() turns a job's entries into segments in
 * pixels, and sampleSegments() turns those into points for a visitor, which can ask the field
 * about each. Pictures to compare with are read through ImageMagick.
 */
#include "support/distance_field.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <sstream>

#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren::test {

namespace {

// A quarter of the maximum leaves room to add a squared distance without overflow; values from
// here up mean no feature.
constexpr long long kInfinite = std::numeric_limits<long long>::max() / 4;

std::size_t at(int x, int y, int width) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(x);
}

// One-dimensional squared distance transform of f: d[q] = min_p (q - p)^2 + f[p], with the
// minimising p in nearest[q] (-1 when every f is infinite). The lower envelope of the parabolas
// rooted at (p, f[p]); v and z are the caller's scratch arrays of size n and n + 1.
void lowerEnvelope(const std::vector<long long>& f, std::vector<long long>& d,
                   std::vector<int>& nearest, std::vector<int>& v, std::vector<double>& z) {
  const int n = static_cast<int>(f.size());
  auto fv = [&](int p) { return static_cast<double>(f[static_cast<std::size_t>(p)]); };
  int k = -1;
  for (int q = 0; q < n; ++q) {
    // Entries without a feature add no parabola, so k stays -1 when there is none at all.
    if (f[static_cast<std::size_t>(q)] >= kInfinite) continue;
    double s = 0;
    while (k >= 0) {
      const int p = v[static_cast<std::size_t>(k)];
      // Where the parabolas at p and q cross: with f zero at p = 0 and q = 4, s = 16 / 8 = 2.
      s = ((fv(q) + double(q) * q) - (fv(p) + double(p) * p)) / (2.0 * (q - p));
      // A crossing at or before the start of the top parabola's span hides that one completely, so
      // it is dropped; z[0] of -1e300 keeps the first from being dropped.
      if (s > z[static_cast<std::size_t>(k)]) break;
      --k;
    }
    ++k;
    v[static_cast<std::size_t>(k)] = q;
    z[static_cast<std::size_t>(k)] = k == 0 ? -1e300 : s;
    z[static_cast<std::size_t>(k) + 1] = 1e300;
  }
  std::fill(d.begin(), d.end(), kInfinite);
  std::fill(nearest.begin(), nearest.end(), -1);
  if (k < 0) return;
  std::size_t j = 0;
  for (int q = 0; q < n; ++q) {
    // j does not go back because q only rises, which makes the pass linear; a tie stays with the
    // smaller p.
    while (z[j + 1] < q)
      ++j;
    const int p = v[j];
    d[static_cast<std::size_t>(q)] = (long long)(q - p) * (q - p) + f[static_cast<std::size_t>(p)];
    nearest[static_cast<std::size_t>(q)] = p;
  }
}

}  // namespace

DistanceField::DistanceField(int width, int height,
                             const std::function<bool(int x, int y)>& isFeature)
    : width_(width), height_(height), nearest_(at(0, height, width), -1) {
  // Columns first: in each column, the squared distance to the nearest feature row and that row.
  std::vector<long long> columnDistance(nearest_.size());
  {
    const auto h = static_cast<std::size_t>(height);
    std::vector<long long> f(h), d(h);
    std::vector<int> row(h), v(h);
    std::vector<double> z(h + 1);
    for (int x = 0; x < width; ++x) {
      for (int y = 0; y < height; ++y)
        f[static_cast<std::size_t>(y)] = isFeature(x, y) ? 0 : kInfinite;
      lowerEnvelope(f, d, row, v, z);
      for (int y = 0; y < height; ++y) {
        columnDistance[at(x, y, width)] = d[static_cast<std::size_t>(y)];
        // Until the second pass, nearest_ holds row numbers, not pixel indexes.
        nearest_[at(x, y, width)] = row[static_cast<std::size_t>(y)];
      }
    }
  }
  // Then rows, over the columns' squared distances: the nearest feature of (x, y) is the column
  // feature of the column that wins.
  const auto w = static_cast<std::size_t>(width);
  std::vector<long long> f(w), d(w);
  std::vector<int> column(w), rowOfColumn(w), v(w);
  std::vector<double> z(w + 1);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      f[static_cast<std::size_t>(x)] = columnDistance[at(x, y, width)];
      // The rows are copied out first because the loop below overwrites nearest_ while it still
      // needs them.
      rowOfColumn[static_cast<std::size_t>(x)] = nearest_[at(x, y, width)];
    }
    lowerEnvelope(f, d, column, v, z);
    for (int x = 0; x < width; ++x) {
      const int c = column[static_cast<std::size_t>(x)];
      nearest_[at(x, y, width)] =
          c < 0 ? -1 : static_cast<int>(at(c, rowOfColumn[static_cast<std::size_t>(c)], width));
    }
  }
}

double DistanceField::distance(double x, double y) const {
  const int cx = static_cast<int>(std::lround(x));
  const int cy = static_cast<int>(std::lround(y));
  double best = 1e30;
  for (int gy = cy - 1; gy <= cy + 1; ++gy)
    for (int gx = cx - 1; gx <= cx + 1; ++gx) {
      // A point whose whole 3 x 3 block lies outside the grid gets 1e30 as well.
      if (gx < 0 || gy < 0 || gx >= width_ || gy >= height_) continue;
      const int feature = nearest_[at(gx, gy, width_)];
      if (feature < 0) continue;
      best = std::min(best, std::hypot(x - feature % width_, y - feature / width_));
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
    // stod stops at the comma: PA150,30; at 30 units a pixel is the point (5, 1).
    const double x = std::stod(e.substr(2)) / unitsPerPixel;
    const double y = std::stod(e.substr(e.find(',') + 1)) / unitsPerPixel;
    // The first PA just sets the starting point; moves with the pen up still carry it along.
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
    // At least one piece, so a segment of no length does not divide by zero; length 1 at step 0.3
    // gives four pieces of 0.25.
    const int n = std::max(1, static_cast<int>(std::ceil(length / step)));
    for (int i = 0; i <= n; ++i) {
      const double t = double(i) / n;
      visit(s.x0 + t * (s.x1 - s.x0), s.y0 + t * (s.y1 - s.y0));
    }
  }
}

RgbPicture readThroughImageMagick(const std::string& dir, const std::string& image) {
  const std::string ppm = dir + "/read.ppm";
  if (runCommand("convert " + shellQuote(image) + " -depth 8 ppm:" + shellQuote(ppm)).status != 0)
    return {};
  const std::string bytes = readFile(ppm);
  std::istringstream in(bytes);
  std::string magic;
  int maximum = 0;
  RgbPicture picture;
  in >> magic >> picture.width >> picture.height >> maximum;
  // Exactly one blank separates the header from the pixels; skipping more could swallow pixel
  // bytes that look like blanks.
  in.get();
  if (magic != "P6" || maximum != 255 || picture.width <= 0 || picture.height <= 0) return {};
  const auto start = static_cast<std::size_t>(in.tellg());
  const std::size_t count =
      static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  if (bytes.size() < start + 3 * count) return {};
  picture.pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto channel = [&](std::size_t c) {
      // Through unsigned char, as a byte from 0x80 up could otherwise be extended with its sign
      // into the other channels.
      return static_cast<unsigned>(static_cast<unsigned char>(bytes[start + 3 * i + c]));
    };
    picture.pixels[i] = channel(0) | channel(1) << 8 | channel(2) << 16;
  }
  return picture;
}

}  // namespace talvoren::test
