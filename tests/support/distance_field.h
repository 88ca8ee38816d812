#pragma once

#include <functional>
#include <string>
#include <vector>

namespace talvoren::test {

// For every pixel of a width x height grid, the nearest pixel of a set (the features), by exact
// Euclidean distance between pixel centres; built by the two one-dimensional passes of the
// lower-envelope method. Works on the test's own description of a picture, so that the program's
// results are judged by distances it did not compute.
class DistanceField {
 public:
  DistanceField(int width, int height, const std::function<bool(int x, int y)>& isFeature);

  // The distance from the real point (x, y) to the nearest feature, taken over the nearest
  // features of the 3 x 3 pixels around it (never less than the true distance); a large value
  // when there is no feature.
  double distance(double x, double y) const;

 private:
  int width_;
  int height_;
  std::vector<int> nearest_;  // y * width + x of the nearest feature; -1: no feature
};

// A straight pen-down move of a job, in picture pixels.
struct Segment {
  double x0, y0, x1, y1;
};

// The pen-down moves of a job (one entry a line: "PU;", "PD;", "PAx,y;"), plot units divided by
// unitsPerPixel.
std::vector<Segment> penDownSegments(const std::vector<std::string>& entries, double unitsPerPixel);

// A picture as ImageMagick writes it in binary PPM (P6, 8 bits a channel): 0x00BBGGRR values.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<unsigned> pixels;
  unsigned at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};
// Converts an image file to PPM with ImageMagick inside dir and reads it; an empty picture when
// that failed.
RgbPicture readThroughImageMagick(const std::string& dir, const std::string& image);

// Calls visit(x, y) at points along every segment, at most step apart, both ends included.
void sampleSegments(const std::vector<Segment>& segments, double step,
                    const std::function<void(double x, double y)>& visit);

}  // namespace talvoren::test
