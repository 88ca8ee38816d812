// Isolation of a board of known size through the whole program, with the settings a user may
// have: the G-code's passes lie at the tool's distance from the copper in millimetres, and the
// job is as large as the board, whichever settings say how large a pixel is. Where the settings
// contradict each other, a notice says so and the job keeps one scale.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bmp_codec.h"
#include "platform/picture.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

// Three pads of a 10.2 x 7.6 mm board, in millimetres from its top-left corner: x0, y0, x1, y1.
using Pad = std::array<double, 4>;
constexpr Pad kPads[] = {{2.0, 2.0, 3.0, 3.5}, {5.0, 3.0, 8.0, 4.0}, {3.5, 5.0, 4.5, 6.0}};
constexpr double kBoardWidth = 10.2;
constexpr double kBoardHeight = 7.6;

// The board drawn at pixelsPerMm: a pixel is copper when its centre lies on a pad.
Picture boardAt(double pixelsPerMm, bool withResolution) {
  const int w = static_cast<int>(std::lround(kBoardWidth * pixelsPerMm));
  const int h = static_cast<int>(std::lround(kBoardHeight * pixelsPerMm));
  Picture picture(w, h);
  picture.fill(clWhite);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double mx = (x + 0.5) / pixelsPerMm;
      const double my = (y + 0.5) / pixelsPerMm;
      for (const Pad& p : kPads)
        if (mx >= p[0] && mx < p[2] && my >= p[1] && my < p[3]) picture.setPixel(x, y, clBlack);
    }
  if (withResolution) picture.setResolution(Resolution{pixelsPerMm, pixelsPerMm});
  return picture;
}

// The XY of every move below the surface, in the G-code's millimetres with Y = -y undone.
std::vector<std::pair<double, double>> cutPoints(const std::string& program) {
  std::vector<std::pair<double, double>> points;
  double x = 0, y = 0, z = 1;
  std::istringstream in(program);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '(') continue;
    std::istringstream words(line);
    bool moved = false;
    for (std::string word; words >> word;) {
      if (word[0] == 'X') x = std::stod(word.substr(1)), moved = true;
      if (word[0] == 'Y') y = -std::stod(word.substr(1)), moved = true;
      if (word[0] == 'Z') z = std::stod(word.substr(1));
    }
    if (moved && z < 0) points.emplace_back(x, y);
  }
  return points;
}

double distanceToPads(double x, double y, double mmPerBoardMm) {
  double best = std::numeric_limits<double>::max();
  for (const Pad& p : kPads) {
    const double dx = std::max({p[0] * mmPerBoardMm - x, 0.0, x - p[2] * mmPerBoardMm});
    const double dy = std::max({p[1] * mmPerBoardMm - y, 0.0, y - p[3] * mmPerBoardMm});
    best = std::min(best, std::hypot(dx, dy));
  }
  return best;
}

struct ScaleCase {
  const char* name;
  std::string ini;  // "shipped" for the INI the program comes with
  double pixelsPerMm;
  bool withResolution;
  double toolMm;
  // The job's millimetres per millimetre of the board: 1 where the settings agree with the
  // picture, else what the job's scale makes of it.
  double jobMmPerBoardMm;
  const char* notice;  // expected on stderr, or ""
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << c.name;
}

class IsolationScaleTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(IsolationScaleTest, PassesLieAtTheToolsDistanceInTheJobsMillimetres) {
  const ScaleCase& c = GetParam();
  test::TempDir dir;
  writeBmpFile(dir.file("board.bmp"), boardAt(c.pixelsPerMm, c.withResolution));
  const std::string ini =
      c.ini == "shipped" ? test::sourceDir() + "/data/Talvoren.ini" : dir.write("board.ini", c.ini);
  const auto r = test::runCliIn(
      dir.path(), "--ini " + test::shellQuote(ini) + " open board.bmp isolate save nc board.nc");
  ASSERT_EQ(r.status, 0) << r.err;
  if (*c.notice != '\0') {
    EXPECT_NE(r.err.find(c.notice), std::string::npos) << r.err;
  } else {
    EXPECT_EQ(r.err.find("MessageBox"), std::string::npos) << r.err;
  }

  const auto points = cutPoints(test::readFile(dir.file("board.nc")));
  ASSERT_GT(points.size(), 20u);
  // A pixel of the job, in its millimetres: the tolerance of where a pass can lie.
  const double pixel = c.jobMmPerBoardMm / c.pixelsPerMm;
  const double outer = c.toolMm / 2;
  const double last = outer + c.toolMm * 0.75;  // two passes, 25 % overlap
  double nearest = std::numeric_limits<double>::max();
  double minX = nearest, minY = nearest, maxX = -nearest, maxY = -nearest;
  for (const auto& [x, y] : points) {
    nearest = std::min(nearest, distanceToPads(x, y, c.jobMmPerBoardMm));
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  EXPECT_NEAR(nearest, outer, 1.5 * pixel);
  // The passes span the pads' box (2 to 8 by 2 to 6 mm) and the last pass on every side.
  EXPECT_NEAR(maxX - minX, 6 * c.jobMmPerBoardMm + 2 * last, 2 * pixel);
  EXPECT_NEAR(maxY - minY, 4 * c.jobMmPerBoardMm + 2 * last, 2 * pixel);
  EXPECT_NEAR(minX, 2 * c.jobMmPerBoardMm - last, 2 * pixel);
}

constexpr double k1000Dpi = 1000 / 25.4;
constexpr double kFactor30 = 30 * 100.0 / 3939 * k1000Dpi;  // a pixel 30 plot units wide

INSTANTIATE_TEST_SUITE_P(
    Settings, IsolationScaleTest,
    testing::Values(
        ScaleCase{"BuiltIn1000Dpi", "[TALVOREN]\nPUFFERGROESSE=50000\n", k1000Dpi, true, 0.2, 1,
                  ""},
        ScaleCase{"Shipped1000Dpi", "shipped", k1000Dpi, true, 0.2, 1, ""},
        ScaleCase{"NoResolutionFactor2", "[BMPCONVERT]\nPIXPROMM=20\nBMPXFAKTOR=2\nBMPYFAKTOR=2\n",
                  500 / 25.4, false, 0.2, 1, ""},
        // AUFLOESUNG_NUTZEN=0 keeps factor 30: the job is 30 times the board, and its passes lie
        // at the tool's distance there.
        ScaleCase{"ResolutionLeftAside",
                  "[BMPCONVERT]\nAUFLOESUNG_NUTZEN=0\n[ISOLATION]\nWERKZEUG_MM=10\n", k1000Dpi,
                  true, 10, kFactor30,
                  "Maßstab widersprüchlich: das Bild hat 1000 dpi, der Auftrag 33,4 dpi "
                  "(BMPXFAKTOR 30); Werkzeug und Bahnen folgen dem Auftrag"}),
    [](const testing::TestParamInfo<ScaleCase>& p) { return std::string(p.param.name); });

// PIXPROMM says 20 pixels a millimetre, BMPXFAKTOR 30 says 1.3: the tool is too small for the
// job's scale, and both are said; the run stops there, before the next step.
TEST(IsolationScaleConflictTest, PixProMmAgainstTheFactorIsToldAndNothingIsWritten) {
  test::TempDir dir;
  writeBmpFile(dir.file("board.bmp"), boardAt(20, false));
  dir.write("board.ini", "[BMPCONVERT]\nPIXPROMM=20\nBMPXFAKTOR=30\nBMPYFAKTOR=30\n");
  const auto r = test::runCliIn(dir.path(), "--ini board.ini open board.bmp isolate dump");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("MessageBox: Maßstab widersprüchlich: PIXPROMM 20 sind 508 dpi, der "
                       "Auftrag 33,4 dpi (BMPXFAKTOR 30); Werkzeug und Bahnen folgen dem Auftrag"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("MessageBox: Werkzeug zu klein für das Bild: WERKZEUG_MM = 0,200 sind 0,3 "
                       "Bildpunkte bei 1,3 Bildpunkten je mm"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace talvoren
