// talvoren-cli's cut-out through the real helper: Gerber outlines the test writes (arcs both
// ways round, an outline with a gap), a picture's outer contour, and unusable settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "job_path3.h"
#include "support/job_entries.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

// A 40 x 30 mm board with corners of 3 mm radius, drawn as KiCad draws it (4.6 mm format) but
// with its right corners anticlockwise (G03) and its left ones clockwise (G02).
const char* const kRoundedBoard =
    "%FSLAX46Y46*%\n%MOMM*%\n%ADD10C,0.100000*%\nD10*\nG01*\n"
    "X3000000Y0D02*\nX37000000Y0D01*\nG75*\nG03*\nX40000000Y3000000I0J3000000D01*\nG01*\n"
    "X40000000Y27000000D01*\nG03*\nX37000000Y30000000I-3000000J0D01*\nG01*\n"
    "X3000000Y30000000D01*\n"
    "X3000000Y0D02*\nG02*\nX0Y3000000I0J3000000D01*\nG01*\nX0Y27000000D01*\nG02*\n"
    "X3000000Y30000000I3000000J0D01*\nM02*\n";

// Three sides of a rectangle.
const char* const kOpenBoard =
    "%FSLAX46Y46*%\n%MOMM*%\n%ADD10C,0.100000*%\nD10*\nG01*\n"
    "X0Y0D02*\nX50000000Y0D01*\nX50000000Y30000000D01*\nX0Y30000000D01*\nM02*\n";

// A hole far up left sets the board's frame, so that the test knows where the job lies:
// 2 mm left of and above it.
const char* const kFrameHole = "M48\nMETRIC\nT1C0.8\n%\nT1\nX-5.0Y35.0\nM30\n";
constexpr double kFrameX = -7;
constexpr double kFrameY = 37;

double distanceToRoundedBoard(double x, double y) {
  // The distance to a rounded rectangle: to its inner rectangle, less the radius.
  const double dx = std::max(std::abs(x - 20) - 17, 0.0);
  const double dy = std::max(std::abs(y - 15) - 12, 0.0);
  const double outside = std::hypot(dx, dy);
  const double inside = std::min(17 - std::abs(x - 20), 12 - std::abs(y - 15));
  return std::abs(outside > 0 ? outside - 3 : -inside - 3);
}

class CutoutCliTest : public testing::Test {
 protected:
  test::CommandResult cli(const std::string& steps) {
    return test::runCliIn(dir_.path(), "--trace --ini t.ini " + steps);
  }
  std::vector<std::vector<test::Point3>> pathsOf(const std::string& dump) {
    std::vector<std::string> lines = test::linesOf(dump);
    lines.pop_back();
    return test::cutPaths(test::bufferOf(lines), DesignFrame{kFrameX, kFrameY});
  }
  void SetUp() override {
    dir_.write("t.ini", "[TALVOREN]\nSTARTMSG=Bereit\n");
    dir_.write("frame.drl", kFrameHole);
  }
  test::TempDir dir_;
};

TEST_F(CutoutCliTest, ArcsEitherWayRoundAreFollowedHalfTheToolOutside) {
  dir_.write("board.gbr", kRoundedBoard);
  const auto r = cli("open frame.drl open board.gbr cutout dump");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Mitteilung: Ausschneiden beendet: 1 Außenkontur, 0 Ausschnitte, 4 Stege, "
                       "4 Durchgänge\n"),
            std::string::npos)
      << r.err;
  const auto paths = pathsOf(r.out);
  ASSERT_EQ(paths.size(), 1u);
  double worst = 0;
  std::size_t onArcs = 0;
  for (const test::Point3& p : test::densePoints(paths[0], 0.05)) {
    worst = std::max(worst, std::abs(distanceToRoundedBoard(p.x, p.y) - 0.5));
    if (std::abs(p.x - 20) > 17 && std::abs(p.y - 15) > 12) ++onArcs;
  }
  EXPECT_LE(worst, 0.02);
  EXPECT_GT(onArcs, 100u);
  // The job: the end mill's prompt, the passes, the end text.
  const std::vector<std::string> job = test::linesOf(r.out);
  EXPECT_EQ(std::vector<std::string>(job.begin(), job.begin() + 5),
            (std::vector<std::string>{"PU;", "SP1;", "PU;", "DSFraeser 1,0 mm einlegen;", "WK;"}));
  EXPECT_EQ(std::vector<std::string>(job.end() - 4, job.end()),
            (std::vector<std::string>{"PU;", "DSAusschneiden ist beendet;", "SP0;", "ENDE"}));
}

// Saved as a plot file and opened again, the job cuts the same passes at the same depths.
TEST_F(CutoutCliTest, ASavedCutOutReopensWithItsPassesAtTheirDepths) {
  dir_.write("board.gbr", kRoundedBoard);
  const auto made = cli("open frame.drl open board.gbr cutout save plt cut.plt dump");
  ASSERT_EQ(made.status, 0) << made.err;
  const auto reopened = cli("open cut.plt dump");
  ASSERT_EQ(reopened.status, 0) << reopened.err;
  const auto want = pathsOf(made.out);
  const auto got = pathsOf(reopened.out);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(got[i].size(), want[i].size()) << i;
    for (std::size_t k = 0; k < want[i].size(); ++k) {
      EXPECT_DOUBLE_EQ(got[i][k].x, want[i][k].x) << i << " " << k;
      EXPECT_DOUBLE_EQ(got[i][k].y, want[i][k].y) << i << " " << k;
      EXPECT_DOUBLE_EQ(got[i][k].z, want[i][k].z) << i << " " << k;
    }
  }
  EXPECT_LT(want[0].back().z, -1.7) << "the last pass goes through the board";
}

TEST_F(CutoutCliTest, AFilledRegionsEdgeIsAnOutlineTooAndItsMovesAreNoLines) {
  dir_.write("region.gbr",
             "%FSLAX46Y46*%\n%MOMM*%\n%ADD10C,0.100000*%\nD10*\nG01*\nG36*\nX0Y0D02*\n"
             "X40000000Y0D01*\nX40000000Y30000000D01*\nX0Y30000000D01*\nX0Y0D01*\nG37*\n"
             "X5000000Y5000000D02*\nM02*\n");
  const auto r = cli("open frame.drl open region.gbr cutout dump");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto paths = pathsOf(r.out);
  ASSERT_EQ(paths.size(), 1u);
  for (const test::Point3& p : paths[0]) {
    // Half the tool from the rectangle 40 x 30 at the origin.
    const double away =
        std::hypot(std::max(std::abs(p.x - 20) - 20, 0.0), std::max(std::abs(p.y - 15) - 15, 0.0));
    EXPECT_NEAR(away, 0.5, 0.02) << p.x << " " << p.y;
  }
}

TEST_F(CutoutCliTest, AnOpenOutlineNamesItsGapAndEndsTheRun) {
  dir_.write("open.gbr", kOpenBoard);
  const auto r = cli("open frame.drl open open.gbr cutout dump");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("MessageBox: Der Umriss ist nicht geschlossen: Lücke von X 0,000 / Y "
                       "0,000 bis X 0,000 / Y 30,000 mm (30,000 mm breit) (open.gbr); kein "
                       "Auftrag\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("Ausschneiden beendet"), std::string::npos);
}

TEST_F(CutoutCliTest, APicturesOuterContourIsCutHalfTheToolOutsideItsDarkArea) {
  const std::string bmp = dir_.file("board.bmp");
  const auto made = test::runCommand(
      "convert -size 100x80 xc:white -fill black -draw "
      "'rectangle 20,10 59,49' -fill white -draw 'rectangle "
      "30,20 40,30' -type truecolor BMP3:" +
      test::shellQuote(bmp));
  ASSERT_EQ(made.status, 0) << made.err;
  const auto r = cli("open board.bmp cutout dump");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = test::linesOf(r.out);
  lines.pop_back();
  const auto paths = test::cutPaths(test::bufferOf(lines), DesignFrame{});
  // The white hole inside is no contour of its own: one path, round the outside.
  ASSERT_EQ(paths.size(), 1u);
  double left = 1e9, right = -1e9, top = -1e9, bottom = 1e9;
  for (const test::Point3& p : paths[0]) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::max(top, p.y);
    bottom = std::min(bottom, p.y);
  }
  // 30 plot units a pixel; the dark area's edges half a pixel outside its pixels' centres.
  const double mmPerPixel = 30 * 100.0 / 3939;
  EXPECT_NEAR(left, 19.5 * mmPerPixel - 0.5, 0.03);
  EXPECT_NEAR(right, 59.5 * mmPerPixel + 0.5, 0.03);
  EXPECT_NEAR(top, -9.5 * mmPerPixel + 0.5, 0.03);
  EXPECT_NEAR(bottom, -49.5 * mmPerPixel - 0.5, 0.03);
}

TEST_F(CutoutCliTest, UnusableSettingsAreNamedAndNothingIsCut) {
  dir_.write("board.gbr", kRoundedBoard);
  struct Row {
    const char* ini;
    const char* message;
  };
  const Row rows[] = {
      {"[AUSSCHNEIDEN]\nSTEG_HOEHE_MM=2\n",
       "Ungültige Einstellung STEG_HOEHE_MM in [AUSSCHNEIDEN]: ein Steg muss niedriger als "
       "TIEFE_MM sein"},
      {"[AUSSCHNEIDEN]\nWERKZEUG_MM=0\n",
       "Ungültige Einstellung WERKZEUG_MM = 0 in [AUSSCHNEIDEN] (Millimeter, > 0 und <= 10)"},
      {"[AUSSCHNEIDEN]\nSTEGE=-1\n",
       "Ungültige Einstellung STEGE = -1 in [AUSSCHNEIDEN] (ganze Zahl von 0 bis 20)"},
  };
  for (const Row& row : rows) {
    dir_.write("t.ini", row.ini);
    const auto r = cli("open board.gbr cutout dump");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(std::string("MessageBox: ") + row.message + "\n"), std::string::npos)
        << r.err;
  }
  dir_.write("t.ini", "[BOHREN]\nBOHRER_MM=0.8;x\n");
  const auto drill = cli("open frame.drl dump");
  EXPECT_NE(drill.err.find("MessageBox: Ungültige Einstellung BOHRER_MM = 0.8;x in [BOHREN] "
                           "(Millimeter durch ; getrennt, jeder > 0 und <= 10)\n"),
            std::string::npos)
      << drill.err;
}

}  // namespace
}  // namespace talvoren
