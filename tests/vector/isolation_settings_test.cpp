// The command "Isolieren" on the program's own state: its settings from section "ISOLATION" of
// Talvoren.ini, read at each run; settings that cannot work are refused and change nothing.

#include <gtest/gtest.h>

#include "app/morvel.h"
#include "job_lines.h"
#include "support/started_program.h"

namespace talvoren {
namespace {

// Two 30 x 30 pads 12 pixels apart.
Picture twoPads() {
  Picture picture(140, 100);
  test::paintRect(picture, 30, 35, 59, 64, clBlack);
  test::paintRect(picture, 72, 35, 101, 64, clBlack);
  return picture;
}

// Pixels of one plot unit of 0.02 mm: 50 to the millimetre, as PIXPROMM says.
#define FIFTY_PER_MM \
  "[BMPCONVERT]\nPIXPROMM=50\nBMPXFAKTOR=1\nBMPYFAKTOR=1\n[GCODE]\nMM_PRO_EINHEIT=0.02\n"

struct RefusalCase {
  const char* name;
  const char* ini;
  const char* box;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class IsolationRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(IsolationRefusalTest, NamesTheSettingAndChangesNothing) {
  test::StartedProgram program(GetParam().ini);
  program.morvel->picture() = twoPads();
  program.morvel->run(&TMorvel::MenuBMPIsolierenClick);
  EXPECT_EQ(program.lines, std::vector<std::string>{std::string("MessageBox: ") + GetParam().box});
  EXPECT_EQ(test::jobEntries(program.morvel->plotBuffer()), std::vector<std::string>{"ENDE"});
  EXPECT_EQ(program.morvel->picture().colors(), twoPads().colors());
  EXPECT_EQ(program.morvel->picture().format(), PixelFormat::Bits24);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, IsolationRefusalTest,
    testing::Values(
        RefusalCase{"NoTool", FIFTY_PER_MM "[ISOLATION]\nWERKZEUG_MM=0\n",
                    "Ungültige Einstellung WERKZEUG_MM = 0 (Millimeter, > 0 und <= 10)"},
        RefusalCase{"ToolNoNumber", FIFTY_PER_MM "[ISOLATION]\nWERKZEUG_MM=0.2mm\n",
                    "Ungültige Einstellung WERKZEUG_MM = 0.2mm (Millimeter, > 0 und <= 10)"},
        RefusalCase{"NoPass", FIFTY_PER_MM "[ISOLATION]\nDURCHGAENGE=0\n",
                    "Ungültige Einstellung DURCHGAENGE = 0 (1 bis 20)"},
        RefusalCase{"OverlapTooLarge", FIFTY_PER_MM "[ISOLATION]\nUEBERLAPPUNG=0,95\n",
                    "Ungültige Einstellung UEBERLAPPUNG = 0,95 (Anteil, 0 bis 0,9)"},
        RefusalCase{"UnknownDirection", FIFTY_PER_MM "[ISOLATION]\nRICHTUNG=links\n",
                    "Ungültige Einstellung RICHTUNG = links (GLEICHLAUF oder GEGENLAUF)"},
        RefusalCase{"PixelsNotSquare", "[BMPCONVERT]\nPIXPROMM=39\nBMPXFAKTOR=1\nBMPYFAKTOR=2\n",
                    "Isolieren braucht quadratische Bildpunkte: BMPXFAKTOR = 1, BMPYFAKTOR = 2"},
        RefusalCase{"UnknownNarrowPlaces", FIFTY_PER_MM "[ISOLATION]\nENGSTELLEN=schneiden\n",
                    "Ungültige Einstellung ENGSTELLEN = schneiden (TRENNEN oder MELDEN)"},
        RefusalCase{"NoFactor", "[BMPCONVERT]\nPIXPROMM=50\nBMPYFAKTOR=0\n",
                    "Ungültige Einstellung BMPYFAKTOR = 0"},
        // Factor 30: 1,3 pixels a millimetre, as PIXPROMM 1 says within its rounding.
        RefusalCase{"ToolBelowTwoPixels", "[BMPCONVERT]\nPIXPROMM=1\n",
                    "Werkzeug zu klein für das Bild: WERKZEUG_MM = 0,200 sind 0,3 Bildpunkte bei "
                    "1,3 Bildpunkten je mm; es braucht mindestens 2 (Bild mit höherer Auflösung)"}),
    [](const testing::TestParamInfo<RefusalCase>& p) { return std::string(p.param.name); });

// The settings are read at each run: a wider tool written with a decimal comma no longer fits
// between the pads, and the notice says where the short stays: at the middle of the gap
// (columns 60 to 71, rows 35 to 64), 50 pixels a mm.
TEST(IsolationSettingsTest, AreReadAtEachRunWithADecimalComma) {
  test::StartedProgram program(FIFTY_PER_MM);
  program.morvel->picture() = twoPads();
  program.morvel->run(&TMorvel::MenuBMPIsolierenClick);
  EXPECT_EQ(program.host.notices, std::vector<std::string>{});
  EXPECT_EQ(program.host.boxes, std::vector<std::string>{});

  program.dir.write("Talvoren.ini", FIFTY_PER_MM "[ISOLATION]\nWERKZEUG_MM=0,3\n");
  program.morvel->picture() = twoPads();
  program.morvel->run(&TMorvel::MenuBMPIsolierenClick);
  ASSERT_EQ(program.host.notices.size(), 1u);
  EXPECT_TRUE(program.host.notices[0].starts_with(
      "MessageBox: Kurzschluss bleibt: 1 Stelle (Abstand kleiner als das Werkzeug)\nbei x = 1,30 "
      "mm, y = 0,98 mm\nMaschinenzeit etwa "))
      << program.host.notices[0];
  EXPECT_EQ(program.host.boxes, std::vector<std::string>{});
  EXPECT_TRUE(program.host.mitteilung.starts_with("Isolieren beendet, Maschinenzeit etwa "))
      << program.host.mitteilung;
}

// With ENGSTELLEN=TRENNEN (in any case) the same pads are cut apart along the middle of the gap:
// no short stays, and the notice names the place with what the cut takes off either pad at most:
// the tool's radius (7.5 px) and the cut's stray (0.1 px), less the 5.5 px from the middle line's
// pixel (column 65 of the gap 60 to 71) to the nearer pad's edge, at 50 pixels a mm.
TEST(IsolationSettingsTest, TrennenCutsThePadsApartAndSaysHowMuchCopperGoes) {
  test::StartedProgram program(FIFTY_PER_MM "[ISOLATION]\nWERKZEUG_MM=0,3\nENGSTELLEN=trennen\n");
  program.morvel->picture() = twoPads();
  program.morvel->run(&TMorvel::MenuBMPIsolierenClick);
  ASSERT_EQ(program.host.notices.size(), 1u);
  EXPECT_TRUE(program.host.notices[0].starts_with(
      "MessageBox: Getrennt: 1 Stelle (Abstand kleiner als das Werkzeug), Kupfer je Seite "
      "abgetragen bis\nbei x = 1,30 mm, y = 0,70 mm: 0,04 mm\nMaschinenzeit etwa "))
      << program.host.notices[0];
  EXPECT_EQ(program.host.boxes, std::vector<std::string>{});
}

}  // namespace
}  // namespace talvoren
