// A board from bitmap to G-code through talvoren-cli, read back by the strict reader.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gcode_checker.h"
#include "output/gcode_settings.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

using XY = std::pair<double, double>;

test::CommandResult cliIn(const test::TempDir& dir, const std::string& steps) {
  return test::runCliIn(dir.path(), steps);
}

// The points a dumped job cuts to, and those it travels to, in plot units.
struct JobPoints {
  std::vector<XY> cuts;
  std::vector<XY> travels;
};

// Replays the pen state over the entries: PU and PD set it, and each PA is sorted by the state it
// finds. Other lines change nothing, and reading stops at "ENDE".
JobPoints pointsOf(const std::string& dump) {
  std::vector<std::string> entries;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line) && line != "ENDE";)
    entries.push_back(line);
  JobPoints points;
  bool down = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& e = entries[i];
    if (e.starts_with("PU")) down = false;
    if (e.starts_with("PD")) down = true;
    if (!e.starts_with("PA")) continue;
    const auto comma = e.find(',');
    // The number after the comma still has its ";", at which stod stops: "PA300,150;" gives 300
    // and 150.
    const XY p{std::stod(e.substr(2, comma - 2)), std::stod(e.substr(comma + 1))};
    // A point followed by "PD;" and "PU;" is a hole. The G-code goes there with a rapid move even
    // if the pen was down before, so it belongs to the travels; the hole itself is a move in Z
    // alone and gives no cut point.
    const bool drill = i + 2 < entries.size() && entries[i + 1] == "PD;" && entries[i + 2] == "PU;";
    (down && !drill ? points.cuts : points.travels).push_back(p);
  }
  return points;
}

// Undoes the default scale and the flipped Y of the G-code, so that (100, -100) mm becomes (3939,
// 3939).
std::vector<XY> backToPlotUnits(const std::vector<XY>& millimetres) {
  // 3939 plot units are 100 mm.
  const double mmPerUnit = 100.0 / 3939;
  std::vector<XY> units;
  for (const XY& p : millimetres)
    units.push_back({p.first / mmPerUnit, -p.second / mmPerUnit});
  return units;
}

void expectSamePoints(const std::vector<XY>& actual, const std::vector<XY>& expected) {
  // The loop indexes both lists by one counter, so unequal lengths must end here. The assertion
  // leaves only this helper; the calling test goes on to its next check.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    // Four decimals of a millimetre are well under a hundredth of a plot unit.
    EXPECT_NEAR(actual[i].first, expected[i].first, 0.01) << i;
    EXPECT_NEAR(actual[i].second, expected[i].second, 0.01) << i;
  }
}

TEST(GcodeCliTest, AnOutlinedOptimisedBoardBecomesGcodeThatCutsTheJobsPoints) {
  test::TempDir dir;
  ASSERT_EQ(
      test::runCommand("convert -size 60x40 xc:white -fill black -draw 'rectangle 5,5 20,15' "
                       "-draw 'rectangle 30,8 52,30' -draw 'circle 15,28 15,33' -type bilevel "
                       "BMP3:" +
                       test::shellQuote(dir.file("board.bmp")))
          .status,
      0);
  // The dump comes from the same run as the saved file, so both sides of the comparison stem from
  // one job.
  const auto saved = cliIn(dir, "open board.bmp outline optimise save nc board.nc dump");
  ASSERT_EQ(saved.status, 0) << saved.err;
  const test::GcodeCheck check = test::checkGcode(test::readFile(dir.file("board.nc")));
  EXPECT_TRUE(check.problems.empty()) << check.problems.front();
  const JobPoints job = pointsOf(saved.out);
  // Without this, a job with no cuts would match a program with no cuts, and the test would pass
  // on nothing.
  ASSERT_FALSE(job.cuts.empty());
  expectSamePoints(backToPlotUnits(check.cutPoints), job.cuts);
  expectSamePoints(backToPlotUnits(check.travelPoints), job.travels);
}

TEST(GcodeCliTest, ADrillJobsDrillChangesBecomePausesWithTheirTexts) {
  test::TempDir dir;
  const std::string drl = dir.write("board.drl",
                                    "M48\nT01C0.800\nT02C1.000\n%\nT01\nX012500Y006250\n"
                                    "X013000Y006250\nT02\nX014000Y007000\nM30\n");
  const auto saved = cliIn(dir, "open board.drl save nc board.nc");
  ASSERT_EQ(saved.status, 0) << saved.err;
  const test::GcodeCheck check = test::checkGcode(test::readFile(dir.file("board.nc")));
  EXPECT_TRUE(check.problems.empty()) << check.problems.front();
  EXPECT_EQ(check.messages,
            (std::vector<std::string>{"Bitte Bohrer: 01 einlegen", "Bitte Bohrer: 02 einlegen"}));
  // The first drill is asked for like a later one, so T01 and T02 make two pauses. The travels are
  // the holes, two for T01 and one for T02.
  EXPECT_EQ(check.pauses, 2);
  EXPECT_EQ(check.travelPoints.size(), 3u);
}

TEST(GcodeCliTest, AnUnusableSettingIsNamedAndNothingIsWritten) {
  test::TempDir dir;
  // Depths are negative, from -10 up to but not including 0, so a 2 without its sign is refused.
  const std::string ini = dir.write("t.ini", "[GCODE]\nBOHRTIEFE=2\n");
  const auto saved = cliIn(dir, "--ini t.ini new save nc board");
  EXPECT_EQ(saved.status, 1);
  EXPECT_NE(saved.err.find("MessageBox: Ungültige Einstellung BOHRTIEFE = 2"), std::string::npos)
      << saved.err;
  // The exit status alone would not show a file left behind by a save that failed halfway.
  EXPECT_FALSE(std::filesystem::exists(dir.file("board.nc")));
}

}  // namespace
}  // namespace talvoren
