// talvoren-cli probing a board's blank on the simulated GRBL machine and milling it levelled: the
// whole program as the user runs it, over a blank tilted and bowed by about a millimetre.

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "grbl_program.h"
#include "platform/bmp_codec.h"
#include "platform/picture.h"
#include "support/grbl_simulator.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "warped_blank.h"

namespace talvoren {
namespace {

constexpr test::JobDepths kDepths{-0.1, -1.8};

// A board of 100 x 80 mm at 500 dpi, the resolution in its file: pads and tracks.
void writeBoard(const std::string& path) {
  constexpr double kPixelsPerMm = 500 / 25.4;
  auto px = [](double mm) { return static_cast<int>(std::lround(mm * kPixelsPerMm)); };
  Picture board(px(100), px(80));
  board.fill(clWhite);
  board.setResolution(Resolution{kPixelsPerMm, kPixelsPerMm});
  auto block = [&](double x0, double y0, double x1, double y1) {
    for (int y = px(y0); y < px(y1); ++y)
      for (int x = px(x0); x < px(x1); ++x)
        board.setPixel(x, y, clBlack);
  };
  block(8, 8, 20, 20);
  block(80, 8, 92, 20);
  block(8, 60, 20, 72);
  block(80, 60, 92, 72);
  block(20, 13, 80, 15);
  block(13, 20, 15, 60);
  block(42, 32, 58, 48);
  block(58, 39, 86, 41);
  writeBmpFile(path, board);
}

class ProbeCliTest : public ::testing::Test {
 protected:
  void SetUp() override { writeBoard(dir_.file("board.bmp")); }
  test::CommandResult cli(const test::GrblSimulator& machine, const std::string& steps) {
    dir_.write("Talvoren.ini", "[COMCNC]\nPROTOKOLL=GRBL\nANTWORTZEIT=2\nPORT=" + machine.device() +
                                   "\n[GCODE]\nSICHERE_HOEHE=3\n");
    return test::runCliIn(dir_.path(), "--ini Talvoren.ini " + steps);
  }

  test::TempDir dir_;
};

// Tilted by 0.7 mm over the board's width and 0.4 mm over its height, and bowed by 0.5 mm.
test::WarpedBlank warped() {
  test::WarpedBlank blank;
  blank.tiltX = 0.007;
  blank.tiltY = -0.005;
  blank.bow = 0.5;
  return blank;
}

TEST_F(ProbeCliTest, ProbedAndSentEveryCutKeepsItsDepthBelowTheWarpedSurface) {
  const test::WarpedBlank blank = warped();
  test::GrblSimulatorOptions options;
  options.surface = blank.surface();
  test::GrblSimulator machine(options);
  const test::CommandResult run = cli(machine, "open board.bmp isolate probe send --yes");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Höhenkarte: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Übermittlung abgeschlosen"), std::string::npos) << run.err;
  const test::GrblRecord record = machine.record();
  std::size_t cuts = 0;
  const double worst = test::worstDepthError(record.motions, blank, kDepths, cuts);
  EXPECT_GT(cuts, 200u);
  EXPECT_LE(worst, 0.03) << "of " << cuts << " cuts";
  // The blank is warped by about a millimetre over the board.
  double lowest = 1e9, highest = -1e9;
  for (const test::GrblMotion& m : record.motions)
    if (m.kind == test::GrblMotion::Feed) {
      lowest = std::min(lowest, blank(m.toX, m.toY));
      highest = std::max(highest, blank(m.toX, m.toY));
    }
  EXPECT_GT(highest - lowest, 0.9);
}

TEST_F(ProbeCliTest, AFailedProbeStopsTheRunWithoutAMapAndNothingIsMilled) {
  // A hole no file knew of, wider than the grid's spacing.
  test::WarpedBlank blank = warped();
  blank.pits.push_back({50, -40, 7, -10});
  test::GrblSimulatorOptions options;
  options.surface = blank.surface();
  test::GrblSimulator machine(options);
  const test::CommandResult run = cli(machine, "open board.bmp isolate probe send --yes");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("GRBL meldet ALARM:5"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("keine Höhenkarte"), std::string::npos) << run.err;
  const test::GrblRecord record = machine.record();
  for (const test::GrblMotion& m : record.motions)
    EXPECT_NE(m.kind, test::GrblMotion::Feed) << "nothing was cut";
  // No one at a terminal answered: the machine stays locked, the tool where it stopped.
  EXPECT_EQ(machine.state(), "Alarm");
}

TEST_F(ProbeCliTest, ASavedMapLoadedTheNextDayGivesTheSameStream) {
  test::GrblSimulatorOptions options;
  options.surface = warped().surface();
  test::GrblSimulator machine(options);
  const test::CommandResult probed =
      cli(machine, "open board.bmp isolate probe savemap board.hkarte send --yes");
  ASSERT_EQ(probed.status, 0) << probed.err;
  const test::CommandResult loaded =
      cli(machine, "open board.bmp isolate loadmap board.hkarte send --yes");
  ASSERT_EQ(loaded.status, 0) << loaded.err;
  // Each stream begins with the program's first line.
  const std::vector<std::string> lines = test::jobLines(machine.record().lines);
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].starts_with("(Talvoren G-Code: ")) starts.push_back(i);
  ASSERT_EQ(starts.size(), 2u);
  const std::vector<std::string> sentFirst(lines.begin() + static_cast<std::ptrdiff_t>(starts[0]),
                                           lines.begin() + static_cast<std::ptrdiff_t>(starts[1]));
  const std::vector<std::string> sentSecond(lines.begin() + static_cast<std::ptrdiff_t>(starts[1]),
                                            lines.end());
  EXPECT_EQ(sentFirst, sentSecond);
  EXPECT_NE(test::readFile(dir_.file("board.hkarte")).find("Talvoren-Hoehenkarte 1"),
            std::string::npos);
}

}  // namespace
}  // namespace talvoren
