// V-bits in "Isolieren": WERKZEUG=V with VWINKEL and VSPITZE_MM in [ISOLATION] and FRAESTIEFE
// in [GCODE] give the width the passes and the narrow places are made for.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>

#include "app/morvel.h"
#include "app/v_bit.h"
#include "job_lines.h"
#include "support/started_program.h"

namespace talvoren {
namespace {

// The cutting width of a V-bit as the geometry of its point gives it: the flanks meet the
// surface depth · tan(angle / 2) either side of the tip's flat.
double expectedWidth(double angleDegrees, double tipMm, double depthMm) {
  return tipMm + 2 * depthMm * std::tan(angleDegrees * std::numbers::pi / 360);
}

TEST(VBitTest, TheWidthTableForTheCommonAnglesAndDepths) {
  for (const double angle : {20.0, 30.0, 45.0, 60.0})
    for (const double tip : {0.05, 0.1, 0.2})
      for (const double depth : {0.02, 0.05, 0.1, 0.15, 0.2, 0.3})
        EXPECT_NEAR(vBitWidthMm(VBit{angle, tip}, depth), expectedWidth(angle, tip, depth), 1e-12)
            << angle << "°, tip " << tip << " mm, " << depth << " mm deep";
  // Figures that need no trigonometry: a 90° point is twice as wide as deep, a 60° one's flanks
  // lie 1/√3 of the depth either side; 30° adds 0.054 mm for every 0.1 mm of depth.
  EXPECT_NEAR(vBitWidthMm(VBit{90, 0.1}, 0.25), 0.6, 1e-12);
  EXPECT_NEAR(vBitWidthMm(VBit{60, 0}, 0.3), 0.6 / std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(vBitWidthMm(VBit{30, 0.1}, 0.2) - vBitWidthMm(VBit{30, 0.1}, 0.1), 0.054, 0.0005);
}

// Two 30 x 30 pads 12 pixels (0.24 mm at 50 pixels per mm) apart.
Picture twoPads() {
  Picture picture(140, 100);
  test::paintRect(picture, 30, 35, 59, 64, clBlack);
  test::paintRect(picture, 72, 35, 101, 64, clBlack);
  return picture;
}

// Pixels of one plot unit of 0.02 mm: 50 to the millimetre, as PIXPROMM says.
std::string iniWith(const std::string& isolation, const std::string& depth) {
  return "[BMPCONVERT]\nPIXPROMM=50\nBMPXFAKTOR=1\nBMPYFAKTOR=1\n[ISOLATION]\n" + isolation +
         "[GCODE]\nMM_PRO_EINHEIT=0.02\nFRAESTIEFE=" + depth + "\n";
}

struct IsolationRun {
  std::vector<std::string> job;
  std::vector<std::string> notices;
  std::vector<std::string> boxes;
  std::string mitteilung;
};

IsolationRun isolate(const std::string& ini) {
  test::StartedProgram program(ini);
  program.morvel->picture() = twoPads();
  program.morvel->run(&TMorvel::MenuBMPIsolierenClick);
  return {test::jobEntries(program.morvel->plotBuffer()), program.host.notices, program.host.boxes,
          program.host.mitteilung};
}

// The V-bit's job is the job of a plain tool of the width its geometry gives at the depth: the
// passes and the narrow places both follow it, and the status names it.
TEST(VBitTest, IsolatesAsAToolOfTheWidthItCutsAtTheMillingDepth) {
  struct Case {
    double angle;
    double tip;
    double depth;
    const char* status;
    // None when the tool fits into the gap between the pads (0.24 mm); else the short in its
    // middle.
    const char* notice;
  };
  const Case cases[] = {
      {30, 0.1, 0.1, "V-Stichel 30° mit 0,1 mm Spitze, 0,1 mm tief: 0,154 mm breit", nullptr},
      {60, 0.1, 0.1, "V-Stichel 60° mit 0,1 mm Spitze, 0,1 mm tief: 0,215 mm breit", nullptr},
      {60, 0.1, 0.2, "V-Stichel 60° mit 0,1 mm Spitze, 0,2 mm tief: 0,331 mm breit",
       "MessageBox: Kurzschluss bleibt: 1 Stelle (Abstand kleiner als das Werkzeug)\n"
       "bei x = 1,30 mm, y = 0,98 mm"},
      {20, 0.05, 0.3, "V-Stichel 20° mit 0,05 mm Spitze, 0,3 mm tief: 0,156 mm breit", nullptr},
  };
  for (const Case& c : cases) {
    char bit[160];
    std::snprintf(bit, sizeof bit, "WERKZEUG=V\nVWINKEL=%g\nVSPITZE_MM=%g\n", c.angle, c.tip);
    char plain[80];
    std::snprintf(plain, sizeof plain, "WERKZEUG_MM=%.9f\n",
                  expectedWidth(c.angle, c.tip, c.depth));
    const std::string depth = "-" + std::to_string(c.depth);
    const IsolationRun v = isolate(iniWith(bit, depth));
    const IsolationRun reference = isolate(iniWith(plain, depth));
    EXPECT_EQ(v.boxes, std::vector<std::string>{}) << c.status;
    ASSERT_GT(v.job.size(), 10u) << c.status;
    EXPECT_EQ(v.job, reference.job) << c.status;
    EXPECT_TRUE(v.mitteilung.starts_with("Isolieren beendet, Maschinenzeit etwa ") &&
                v.mitteilung.ends_with(std::string(", ") + c.status))
        << v.mitteilung;
    ASSERT_EQ(v.notices.size(), c.notice ? 1u : 0u) << c.status;
    if (c.notice) {
      EXPECT_TRUE(v.notices[0].starts_with(std::string(c.notice) + "\nMaschinenzeit etwa "))
          << v.notices[0];
    }
  }
}

// WERKZEUG_MM beside the bit is the width the user expects: rounded by hand it is taken, and the
// passes are made for the exact width.
TEST(VBitTest, AWerkzeugMmThatAgreesWithTheBitIsTaken) {
  const IsolationRun v = isolate(iniWith("WERKZEUG=v\nWERKZEUG_MM=0,15\n", "-0.1"));
  const IsolationRun exact = isolate(iniWith("WERKZEUG_MM=0.153589838\n", "-0.1"));
  EXPECT_EQ(v.boxes, std::vector<std::string>{});
  EXPECT_EQ(v.job, exact.job);
  EXPECT_TRUE(
      v.mitteilung.ends_with(", V-Stichel 30° mit 0,1 mm Spitze, 0,1 mm tief: 0,154 mm breit"))
      << v.mitteilung;
}

struct RefusalCase {
  const char* name;
  const char* isolation;
  const char* depth;
  const char* box;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class VBitRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(VBitRefusalTest, SaysWhyWithTheNumbersAndChangesNothing) {
  test::StartedProgram program(iniWith(GetParam().isolation, GetParam().depth));
  program.morvel->picture() = twoPads();
  program.morvel->run(&TMorvel::MenuBMPIsolierenClick);
  EXPECT_EQ(program.lines, std::vector<std::string>{std::string("MessageBox: ") + GetParam().box});
  EXPECT_EQ(test::jobEntries(program.morvel->plotBuffer()), std::vector<std::string>{"ENDE"});
  EXPECT_EQ(program.morvel->picture().colors(), twoPads().colors());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, VBitRefusalTest,
    testing::Values(
        RefusalCase{"UnknownTool", "WERKZEUG=Kugel\n", "-0.1",
                    "Ungültige Einstellung WERKZEUG = Kugel (V für einen V-Stichel; ohne den "
                    "Schlüssel gilt WERKZEUG_MM)"},
        RefusalCase{"NoAngle", "WERKZEUG=V\nVWINKEL=0\n", "-0.1",
                    "Ungültige Einstellung VWINKEL = 0 (Grad, > 0 und < 180)"},
        RefusalCase{"FlatAngle", "WERKZEUG=V\nVWINKEL=180\n", "-0.1",
                    "Ungültige Einstellung VWINKEL = 180 (Grad, > 0 und < 180)"},
        RefusalCase{"AngleNoNumber", "WERKZEUG=V\nVWINKEL=30°\n", "-0.1",
                    "Ungültige Einstellung VWINKEL = 30° (Grad, > 0 und < 180)"},
        RefusalCase{"NoTip", "WERKZEUG=V\nVSPITZE_MM=0\n", "-0.1",
                    "Ungültige Einstellung VSPITZE_MM = 0 (Millimeter, > 0 und <= 1)"},
        RefusalCase{"TipTooWide", "WERKZEUG=V\nVSPITZE_MM=1,5\n", "-0.1",
                    "Ungültige Einstellung VSPITZE_MM = 1,5 (Millimeter, > 0 und <= 1)"},
        RefusalCase{"DepthAboveTheSurface", "WERKZEUG=V\n", "0.1",
                    "Ungültige Einstellung FRAESTIEFE = 0.1 (Millimeter unter der Oberfläche, >= "
                    "-10 und < 0)"},
        RefusalCase{"WiderThanAnyTool", "WERKZEUG=V\nVWINKEL=170\n", "-1",
                    "V-Stichel zu breit zum Isolieren: 170° mit 0,1 mm Spitze schneidet bei 1 mm "
                    "Frästiefe 22,96 mm breit, höchstens 10 mm gehen (FRAESTIEFE oder VWINKEL "
                    "kleiner)"},
        RefusalCase{"WidthNeedsAnotherDepth", "WERKZEUG=V\nWERKZEUG_MM=0.2\n", "-0.1",
                    "WERKZEUG_MM = 0,2 passt nicht zum V-Stichel: 30° mit 0,1 mm Spitze schneidet "
                    "bei 0,1 mm Frästiefe 0,154 mm breit; 0,2 mm schneidet er bei 0,187 mm "
                    "Frästiefe (FRAESTIEFE = -0,187). WERKZEUG_MM weglassen oder anpassen"},
        RefusalCase{"WidthBelowTheTip", "WERKZEUG=V\nWERKZEUG_MM=0.08\n", "-0.1",
                    "WERKZEUG_MM = 0,08 passt nicht zum V-Stichel: 30° mit 0,1 mm Spitze schneidet "
                    "bei 0,1 mm Frästiefe 0,154 mm breit; so schmal schneidet er in keiner Tiefe "
                    "(die Spitze ist schon 0,1 mm breit). WERKZEUG_MM weglassen oder anpassen"}),
    [](const testing::TestParamInfo<RefusalCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace talvoren
