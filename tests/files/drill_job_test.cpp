// Opening drill files that declare their format: the job at true size in the board's frame,
// the drill prompts, the message and the notice of slots.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/started_program.h"

namespace talvoren {
namespace {

using Lines = std::vector<std::string>;

// A started program that opens drill files written into its directory.
struct DrillFileProgram : test::StartedProgram {
  void openWritten(const std::string& name, const std::string& text) {
    open(dir.write(name, text));
  }
  // The drill prompts of the job.
  Lines prompts() const {
    Lines found;
    for (const std::string& e : entries())
      if (e.starts_with("DS")) found.push_back(e);
    return found;
  }
};

TEST(DrillJobTest, HolesLieAtTrueSizeInTheFrameAroundThemWithOnePromptPerDrill) {
  DrillFileProgram p;
  p.openWritten("platine.drl",
                "M48\nFMAT,2\nMETRIC\nT1C0.800\n%\nG90\nG05\nT1\nX10.0Y20.0\nX30.0Y5.0\nM30\n");
  // The frame's corner lies 2 mm left of and above the holes: (8, 22). 39.39 units a mm:
  // (10 - 8) * 39.39 = 78.78, (22 - 20) * 39.39 = 78.78, (30 - 8) * 39.39 = 866.58,
  // (22 - 5) * 39.39 = 669.63.
  EXPECT_EQ(p.entries(),
            (Lines{"PU;", "SP1;", "PU;", "DSBitte Bohrer: 1 (0,80 mm) einlegen;", "WK;", "PA79,79;",
                   "PD;", "PU;", "PA867,670;", "PD;", "PU;", "PU;", "SP0;", "ENDE"}));
  EXPECT_EQ(p.host.mitteilung, "geladen: platine.drl (2 Bohrungen, 1 Bohrer, 20,0 × 15,0 mm)");
  EXPECT_TRUE(p.host.boxes.empty());
  EXPECT_TRUE(p.host.notices.empty());
}

struct ToolCase {
  const char* name;
  std::string body;  // after a metric header that defines drills 1 and 2
  Lines prompts;
};

class DrillToolTest : public testing::TestWithParam<ToolCase> {};

TEST_P(DrillToolTest, PromptsForEveryChangeOfDrill) {
  DrillFileProgram p;
  p.openWritten("t.drl",
                "M48\n;TYPE=PLATED\nMETRIC\nT1C0.800\nT02C1.000\n%\n" + GetParam().body + "M30\n");
  EXPECT_EQ(p.prompts(), GetParam().prompts);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, DrillToolTest,
    testing::Values(
        ToolCase{
            "OneAndZeroOneAreOneDrill",
            "T1\nX1.0Y1.0\nT01\nX2.0Y1.0\nT2\nX3.0Y1.0\n",
            {"DSBitte Bohrer: 1 (0,80 mm) einlegen;", "DSBitte Bohrer: 2 (1,00 mm) einlegen;"}},
        // The prompt names the drill as the line that selects it writes it.
        ToolCase{"NamedAsWritten", "T02\nX1.0Y1.0\n", {"DSBitte Bohrer: 02 (1,00 mm) einlegen;"}},
        ToolCase{
            "ZeroPutsTheDrillAwayWithoutAPrompt",
            "T1\nX1.0Y1.0\nT0\nX2.0Y2.0\nT1\nX3.0Y3.0\n",
            {"DSBitte Bohrer: 1 (0,80 mm) einlegen;", "DSBitte Bohrer: 1 (0,80 mm) einlegen;"}},
        // T0 with a diameter is a drill like any other; only an undefined T0 puts it away.
        ToolCase{"ZeroWithADiameterIsADrill",
                 "T0C0.150\nX1.0Y1.0\nT1\nX2.0Y2.0\nT0\nX3.0Y3.0\n",
                 {"DSBitte Bohrer: 0 (0,15 mm) einlegen;", "DSBitte Bohrer: 1 (0,80 mm) einlegen;",
                  "DSBitte Bohrer: 0 (0,15 mm) einlegen;"}},
        ToolCase{"ADrillWithoutHolesStopsNothing",
                 "T1\nT2\nX1.0Y1.0\n",
                 {"DSBitte Bohrer: 2 (1,00 mm) einlegen;"}},
        ToolCase{"DefinedInTheBody",
                 "T3C0.5F200S100\nX1.0Y1.0\n",
                 {"DSBitte Bohrer: 3 (0,50 mm) einlegen;"}},
        ToolCase{"WithoutADiameter", "T7\nX1.0Y1.0\n", {"DSBitte Bohrer: 7 einlegen;"}},
        ToolCase{"NoDrillSelected", "X1.0Y1.0\n", {}}),
    [](const testing::TestParamInfo<ToolCase>& c) { return std::string(c.param.name); });

TEST(DrillJobTest, SlotsAreLeftOutWithANotice) {
  DrillFileProgram p;
  p.openWritten("slots.drl",
                "M48\nMETRIC\nT1C0.800\n%\nT1\nX1.0Y1.0\nG00X5.0Y1.0\nM15\nG01X8.0Y1.0\nM16\nG05\n"
                "X2.0Y3.0G85X2.0Y6.0\nM30\n");
  EXPECT_EQ(p.host.notices,
            (Lines{"MessageBox: 2 gefräste Langlöcher nicht übernommen: Talvoren bohrt nur die "
                   "runden Löcher der Datei."}));
  EXPECT_TRUE(p.host.boxes.empty());
  EXPECT_EQ(p.host.mitteilung, "geladen: slots.drl (1 Bohrung, 1 Bohrer, 0,0 × 0,0 mm)");
}

// Plated and unplated holes of one board come in two files; the second uses the first's frame.
TEST(DrillFrameTest, TheFilesOfOneBoardLineUpAndNewStartsAFreshFrame) {
  DrillFileProgram p;
  const std::string plated = "M48\nMETRIC\nT1C0.800\n%\nT1\nX100.0Y-50.0\nX140.0Y-80.0\nM30\n";
  const std::string unplated = "M48\nMETRIC\nT1C3.200\n%\nT1\nX110.0Y-60.0\nM30\n";
  p.openWritten("pth.drl", plated);
  ASSERT_TRUE(p.morvel->designFrame().has_value());
  EXPECT_EQ(*p.morvel->designFrame(), (DesignFrame{98.0, -48.0}));
  p.openWritten("npth.drl", unplated);
  // (110 - 98) * 39.39 = 472.68, (-48 + 60) * 39.39 = 472.68.
  EXPECT_EQ(p.entries().at(5), "PA473,473;");

  p.morvel->run(&TMorvel::MenuNeuClick);
  p.openWritten("npth.drl", unplated);
  // Alone, its frame is its own hole with the margin: 2 mm, 78.78 units.
  EXPECT_EQ(p.entries().at(5), "PA79,79;");
}

TEST(DrillFrameTest, AFileThatDeclaresNothingLeavesTheFrameAlone) {
  DrillFileProgram p;
  p.openWritten("alt.drl", "M48\nT01C0.8\n%\nT01\nX012500Y006250\nM30\n");
  EXPECT_FALSE(p.morvel->designFrame().has_value());
  EXPECT_EQ(p.entries(),
            (Lines{"PU;", "SP1;", "PU;", "DSBohrer Liste;", "PU;", "DSBitte Bohrer: 01 einlegen;",
                   "WK;", "PA37000,22500;", "PD;", "PU;", "PU;", "SP0;", "ENDE"}));
  EXPECT_EQ(p.host.mitteilung, "geladen: alt.drl");
}

}  // namespace
}  // namespace talvoren
