// The drill job with the bits one owns: which bit each size goes to (at the edges of the
// tolerance), every hole once, one stop per tool, and the milled holes and slots.

#include "vector/bit_drill_job.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "gcode_checker.h"
#include "job_path3.h"
#include "output/gcode_writer.h"
#include "support/job_entries.h"
#include "support/recording_host.h"

namespace talvoren {
namespace {

DrillBitSettings twoBits() {
  DrillBitSettings s;
  s.bitsMm = {0.8, 1.0};
  return s;
}

// A file with one tool of this diameter and one hole of it at (10 + 5 k, 10).
DrillFile fileOfSizes(const std::vector<double>& sizes) {
  DrillFile f;
  f.declared = true;
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    f.tools.push_back({static_cast<int>(k + 1), std::to_string(k + 1), sizes[k]});
    f.holes.push_back({10.0 + 5.0 * static_cast<double>(k), 10.0, static_cast<int>(k)});
  }
  return f;
}

struct SizeRow {
  double hole;
  const char* made;  // "0.8", "1.0", "milled" or "left out"
};

TEST(BitDrillPlanTest, EachSizeGoesToTheBitTheRuleGives) {
  const SizeRow rows[] = {
      {0.8, "0.8"},    {0.7, "0.8"},      {0.699, "left out"},
      {0.85, "0.8"},   {0.9, "1.0"},  // as near to both: the larger
      {0.95, "1.0"},   {1.1, "1.0"},      {1.101, "milled"},
      {3.2, "milled"}, {0.3, "left out"}, {0.5, "left out"},
  };
  for (const SizeRow& row : rows) {
    SCOPED_TRACE(row.hole);
    const DrillFile file = fileOfSizes({row.hole});
    const DrillPlan plan = planDrilling({{&file, ""}}, twoBits());
    std::string made = "left out";
    if (!plan.milled.empty()) made = "milled";
    for (const BitWork& w : plan.bits)
      if (!w.holes.empty()) made = std::abs(*w.bitMm - 0.8) < 1e-9 ? "0.8" : "1.0";
    EXPECT_EQ(made, row.made);
    EXPECT_EQ(plan.notices.empty(), std::string(row.made) != "left out");
  }
}

class BitDrillJobTest : public testing::Test {
 protected:
  void write(const std::vector<NamedDrillFile>& files) {
    plan_ = planDrilling(files, settings_);
    writeBitDrillJob(host_, buffer_, JobScale(), frame_, plan_, settings_);
  }
  test::RecordingHost host_;
  PlotBuffer buffer_;
  DesignFrame frame_{0, 40};
  DrillBitSettings settings_ = twoBits();
  DrillPlan plan_;
};

TEST_F(BitDrillJobTest, TwoFilesMakeOneJobWithOneStopPerToolAndEveryHoleOnce) {
  const DrillFile plated = fileOfSizes({0.6, 0.75, 0.8, 0.9, 1.0, 1.1, 1.2, 1.27, 1.3});
  DrillFile unplated = fileOfSizes({3.2});
  // A mounting hole drawn twice in the file is milled once all the same; a hole of the plated
  // file listed twice is drilled once.
  DrillFile twice = fileOfSizes({0.8});
  twice.holes.push_back(twice.holes.front());
  write({{&plated, "1/"}, {&unplated, "2/"}, {&twice, "3/"}});

  const std::vector<std::string> job = test::entriesOf(buffer_);
  std::vector<std::string> prompts;
  for (const std::string& e : job)
    if (e.starts_with("DS")) prompts.push_back(e);
  // 0.6 mm is left out; 0.75 and 0.8 go to the 0.8 mm bit, 0.9 to 1.1 to the 1.0 mm one, and
  // 1.2 mm and more are milled.
  EXPECT_EQ(prompts, (std::vector<std::string>{"DSBohrer 0,80 mm: 1/T2 1/T3 3/T1;",
                                               "DSBohrer 1,00 mm: 1/T4 1/T5 1/T6;",
                                               "DSFraeser 1,0 mm einlegen;"}));
  // Every hole of a bit once: the drill groups.
  std::multiset<std::pair<long long, long long>> drilled;
  for (std::size_t i = 0; !buffer_.isEnd(i); ++i)
    if (startsDrillGroup(buffer_, i))
      drilled.insert({buffer_.at(i).point().x, buffer_.at(i).point().y});
  EXPECT_EQ(drilled.size(), 6u);
  for (const auto& p : drilled)
    EXPECT_EQ(drilled.count(p), 1u);
  EXPECT_EQ(plan_.milled.size(), 4u);  // 1.2, 1.27, 1.3 and 3.2 mm
  EXPECT_EQ(plan_.notices.size(), 2u);

  // The G-code stops once per tool, the spindle off until the first change.
  const std::string gcode = gcodeFromJob(buffer_, GcodeSettings{});
  EXPECT_LT(gcode.find("(MSG, Bohrer 0,80 mm"), gcode.find("M3 S"));
  std::size_t pauses = 0;
  for (std::size_t at = gcode.find("\nM0\n"); at != std::string::npos;
       at = gcode.find("\nM0\n", at + 1))
    ++pauses;
  EXPECT_EQ(pauses, 3u);
  // Only words GRBL takes (no canned cycle, no tool change), and no rapid move below the surface.
  const test::GcodeCheck check = test::checkGcode(gcode);
  EXPECT_TRUE(check.problems.empty()) << check.problems.front();
}

TEST_F(BitDrillJobTest, ALargeHoleIsMilledAsACircleOfItsRadiusLessTheToolsInSteps) {
  const DrillFile file = fileOfSizes({3.2});
  write({{&file, ""}});
  const auto paths = test::cutPaths(buffer_, frame_);
  ASSERT_EQ(paths.size(), 1u);
  double deepest = 0;
  for (const test::Point3& p : paths[0]) {
    EXPECT_NEAR(std::hypot(p.x - 10, p.y - 10), (3.2 - 1.0) / 2, 0.02);
    deepest = std::min(deepest, p.z);
  }
  EXPECT_DOUBLE_EQ(deepest, -1.8);
  // Down in four turns of 0.45 mm, none steeper than the step per turn, then once round level.
  for (std::size_t i = 1; i < paths[0].size(); ++i)
    EXPECT_LE(paths[0][i - 1].z - paths[0][i].z, 0.45 / 8);
}

TEST_F(BitDrillJobTest, ASlotIsMilledAsAStadiumAndANarrowOneIsReported) {
  DrillFile file = fileOfSizes({2.0, 0.8});
  file.holes.clear();
  file.slotPieces.push_back({5, 5, 15, 5, 0});
  file.slotPieces.push_back({5, 20, 15, 20, 1});
  write({{&file, ""}});
  const auto paths = test::cutPaths(buffer_, frame_);
  ASSERT_EQ(paths.size(), 1u);
  for (const test::Point3& p : paths[0]) {
    const double along = std::clamp(p.x, 5.0, 15.0);
    EXPECT_NEAR(std::hypot(p.x - along, p.y - 5), (2.0 - 1.0) / 2, 0.02);
  }
  ASSERT_EQ(plan_.notices.size(), 1u);
  EXPECT_EQ(plan_.notices[0], "1 Langlöcher schmaler als der Fräser (1,0 mm): nicht gefräst");
}

}  // namespace
}  // namespace talvoren
