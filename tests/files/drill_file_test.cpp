// Drill files as design programs write them: each header read by hand, the holes' true
// positions in millimetres taken from the header's own units and format.

#include "plot/drill_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace talvoren {
namespace {

// Runs drill files held in strings through readDrillFile and compares the result with positions,
// drills and faults worked out by hand. Each text goes in through readText. Two table-driven
// suites, one for header dialects and one for malformed or unusual input, pass the holes on to
// expectHoles. The plain tests check what those tables have no column for: files without a
// declaration, drill sizes in the body, slots, the kinds of lines and the limit on holes. The
// tests share only constants, so they can run in any order.
constexpr double kInch = 25.4;

// Takes the text by value because the callback eats it from the front; the caller's string or
// table row stays whole. The copy lives until readDrillFile has returned, so capturing it by
// reference is sound.
DrillFile readText(std::string text) {
  return readDrillFile([&text](char* data, std::size_t size) {
    // Never more than the reader's buffer holds. A text longer than that is handed out over
    // several calls, and once it is used up each call copies nothing and returns 0.
    const std::size_t n = std::min(size, text.size());
    std::copy_n(text.data(), n, data);
    // Without this the next call would deliver the same bytes again and the input would never end.
    text.erase(0, n);
    return n;
  });
}

struct Hole {
  double x;
  double y;
};

// Compares by index, so the holes must come in the order of the file. Which drill makes a hole is
// not compared here.
void expectHoles(const DrillFile& drill, const std::vector<Hole>& holes) {
  // Guards the indexing below. A failed ASSERT leaves only this helper: the calling test goes on
  // after the call, so checks that index the holes there need a guard of their own.
  ASSERT_EQ(drill.holes.size(), holes.size());
  for (std::size_t i = 0; i < holes.size(); ++i) {
    // The tolerance leaves room for rounding, as scaling digits and multiplying by 25.4 need not
    // give the same last bits as the product written in the table.
    EXPECT_NEAR(drill.holes[i].x, holes[i].x, 1e-9) << "hole " << i;
    EXPECT_NEAR(drill.holes[i].y, holes[i].y, 1e-9) << "hole " << i;
  }
}

struct HeaderCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits only.
  const char* name;
  std::string file;
  std::vector<Hole> holes;  // in millimetres, as the header says to read the numbers
};

// GoogleTest finds this overload through the namespace of HeaderCase, so it has to stay beside the
// type. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) {
  *os << c.name;
}

// The plain TESTs below use the same suite name without this fixture. That works because the
// table's tests are registered with their prefix, as Writers/DrillHeaderTest.
class DrillHeaderTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(DrillHeaderTest, ReadsTheHolesAtTheirTruePositions) {
  const HeaderCase& c = GetParam();
  const DrillFile drill = readText(c.file);
  // Checked apart from the holes, since numbers that read the same either way would not show that
  // the header was recognised.
  EXPECT_TRUE(drill.declared);
  expectHoles(drill, c.holes);
}

// With LZ the integer digits come first: in 4:4, X0105 is 0105 and then nothing, 105 mm. With TZ
// the decimals are counted from the end: in 3:3, X5 is 0.005 mm. A coordinate left out keeps its
// value, so Y3730 after X40500 drills at (40.5, 3.73). In the incremental case X1.5 goes on from
// (1, 2) to (2.5, 2), and after G90 X0.0Y0.0 is the origin again.
INSTANTIATE_TEST_SUITE_P(
    Writers, DrillHeaderTest,
    testing::Values(
        // Decimal numbers: "X10.5Y20.25" and "X10.9Y20.75" are two holes, not one.
        HeaderCase{"KiCadMetricDecimal",
                   "M48\n; DRILL file {KiCad 7.0.1} date 2023-05-01\n"
                   "; FORMAT={-:-/ absolute / metric / decimal}\nFMAT,2\nMETRIC\nT1C0.800\n"
                   "T2C1.000\n%\nG90\nG05\nT1\nX120.65Y-85.09\nX10.5Y20.25\nT2\nX10.9Y20.75\n"
                   "M30\n",
                   {{120.65, -85.09}, {10.5, 20.25}, {10.9, 20.75}}},
        HeaderCase{"KiCadInchDecimal",
                   "M48\n; FORMAT={-:-/ absolute / inch / decimal}\nFMAT,2\nINCH,TZ\nT1C0.0315\n%\n"
                   "G90\nG05\nT1\nX4.75Y-3.35\nX-0.5Y.25\nM30\n",
                   {{4.75 * kInch, -3.35 * kInch}, {-0.5 * kInch, 0.25 * kInch}}},
        // Leading zeros left out: read from the right, 3 decimals.
        HeaderCase{"KiCadMetricIntegers",
                   "M48\n; FORMAT={3:3/ absolute / metric / suppress leading zeros}\nFMAT,2\n"
                   "METRIC,TZ\nT1C0.800\n%\nG90\nG05\nT1\nX120650Y-85090\nX5Y-90\nM30\n",
                   {{120.65, -85.09}, {0.005, -0.09}}},
        HeaderCase{"Eagle",
                   "M48\n;GenerationSoftware,Autodesk,EAGLE,9.6.2*%\nFMAT,2\nICI,OFF\n"
                   "METRIC,TZ,000.000\nT1C1.016\n%\nG90\nM71\nT1\nX25679Y9449\nX100Y-2000\nM30\n",
                   {{25.679, 9.449}, {0.1, -2.0}}},
        // Leading zeros kept: read from the left with the format's integer digits.
        HeaderCase{"AltiumMetric44",
                   "M48\n;Layer_Color=9474304\n;FILE_FORMAT=4:4\nMETRIC,LZ\n;TYPE=PLATED\n"
                   "T1F00S00C0.2000\n%\nT01\nX002365Y00159755\nX0105Y-0003\nM30\n",
                   {{23.65, 15.9755}, {105.0, -3.0}}},
        HeaderCase{"AltiumInch25",
                   "M48\n;FILE_FORMAT=2:5\nINCH,LZ\n;TYPE=PLATED\nT1F00S00C0.0280\n%\nT01\n"
                   "X006281Y0159755\nX02Y0\nM30\n",
                   {{0.6281 * kInch, 1.59755 * kInch}, {2 * kInch, 0.0}}},
        HeaderCase{"DipTrace",
                   "M48\nINCH\nT01C0.0217\n%\nT01\nX+006937Y+025687\nX-000250Y+000005\nM30\n",
                   {{0.6937 * kInch, 2.5687 * kInch}, {-0.025 * kInch, 0.0005 * kInch}}},
        HeaderCase{"EasyEdaMetric",
                   "M48\nMETRIC,LZ,000.000\nT01C0.305\n%\nT01\nX+039751Y+017780\nX+03975Y-0177\n"
                   "M30\n",
                   {{39.751, 17.78}, {39.75, -17.7}}},
        HeaderCase{"EasyEdaInch",
                   "M48\n;FILE_FORMAT=2:4\nINCH,LZ\nT01C0.0120\n%\nT01\nX+015650Y-00325\nM30\n",
                   {{1.565 * kInch, -0.325 * kInch}}},
        HeaderCase{"Target3001",
                   "M48\nMETRIC\nT1C0.80\n%\nM71\nT1\nX12.8150Y47.0950\nM30\n",
                   {{12.815, 47.095}}},
        // Units only in the body, after the drill list; integers in 3:3 read from the right.
        HeaderCase{"M71InTheBody",
                   "M48\nT01C.864\n%\nG90\nM71\nG93X000000Y000000\nG05\nT01\nX40500Y6270\nY3730\n"
                   "M30\n",
                   {{40.5, 6.27}, {40.5, 3.73}}},
        HeaderCase{"M72InTheBody",
                   "G90\nM72\nM48\nT5C0.028\n%\nT5\nX69724Y10689\nX43740\nM30\n",
                   {{6.9724 * kInch, 1.0689 * kInch}, {4.374 * kInch, 1.0689 * kInch}}},
        HeaderCase{"Incremental",
                   "M48\nMETRIC\nT1C1.0\n%\nG91\nT1\nX1.0Y2.0\nX1.5\nG90\nX0.0Y0.0\nM30\n",
                   {{1.0, 2.0}, {2.5, 2.0}, {0.0, 0.0}}}),
    [](const testing::TestParamInfo<HeaderCase>& c) { return std::string(c.param.name); });

TEST(DrillHeaderTest, AFileThatDeclaresNothingIsLeftToTheOldReading) {
  // The first text shows that a drill size inside the header is no declaration by itself: it names
  // no units. The others are a body without a header, a plot file and an empty file.
  for (const char* text : {"M48\nT01C0.8\n%\nT01\nX012500Y006250\nM30\n", "T01\r\nX1Y1\r\n",
                           "IN;SP1;PU;PA100,200;PD;PU;SP0;\r\n", ""}) {
    EXPECT_FALSE(readText(text).declared) << text;
  }
}

// The counterpart of the test above: here the sizes stand in the body, and that is enough. The
// numbers are then read as 2:4, so X002250 is 0.225 inch.
TEST(DrillHeaderTest, DrillSizesAmongTheHolesAreADeclaration) {
  // No header at all: the drills are defined where they are selected, in inch.
  const DrillFile drill =
      readText("%\nT1C0.028F200S100\nX002250Y002300\nT2C0.034F200S100\nX010000Y002200\nM30\n");
  EXPECT_TRUE(drill.declared);
  // Has to stop the test on a wrong count, because the next lines index the drills.
  ASSERT_EQ(drill.tools.size(), 2u);
  EXPECT_NEAR(*drill.tools[0].diameterMm, 0.028 * kInch, 1e-9);
  EXPECT_NEAR(*drill.tools[1].diameterMm, 0.034 * kInch, 1e-9);
  ASSERT_EQ(drill.holes.size(), 2u);
  EXPECT_NEAR(drill.holes[0].x, 0.225 * kInch, 1e-9);
  // The tool is a position in drill.tools, counted from 0, and not the number in the file: T2 is
  // the second drill, so 1.
  EXPECT_EQ(drill.holes[1].tool, 1);
}

TEST(DrillHeaderTest, SlotsAreCountedAndNotDrilled) {
  const DrillFile drill = readText(
      "M48\nMETRIC\nT1C0.800\nT2C1.000\n%\nG90\nG05\nT1\nX10.0Y10.0\n"
      // Routed slots as KiCad writes them, then one G85 slot.
      "T2\nG00X20.0Y10.0\nM15\nG01X22.0Y10.0\nM16\nG05\nG00X30.0Y10.0\nM15\nG01X30.0Y14.0\n"
      "M16\nG05\nX40.0Y10.0G85X42.0Y10.0\nX50.0Y5.0\nM30\n");
  // Two paths routed between M15 and M16, and the G85 line, which is one slot although it names
  // two points.
  EXPECT_EQ(drill.routedSlots, 3);
  // Only X10.0 and X50.0 remain. The second follows the slots, so it also shows that the reader
  // goes back to drilling after them.
  ASSERT_EQ(drill.holes.size(), 2u);
  EXPECT_EQ(drill.holes[0].x, 10.0);
  EXPECT_EQ(drill.holes[1].x, 50.0);
  EXPECT_EQ(drill.holes[1].y, 5.0);
}

// A KiCad header with one drill, selected: the lines 1 to 10 of every file below.
const std::string kHeader =
    "M48\n; DRILL file {KiCad 7.0.1}\n; FORMAT={-:-/ absolute / metric / decimal}\nFMAT,2\n"
    "METRIC\nT1C0.800\n%\nG90\nG05\nT1\n";

// One table for both outcomes: the fault text decides which half of the test runs, and a row with
// a fault can leave its holes empty.
struct HostileCase {
  const char* name;
  std::string file;
  std::string fault;        // describeDrillFault's text; empty when the file is sound
  std::vector<Hole> holes;  // when it is sound
};

void PrintTo(const HostileCase& c, std::ostream* os) {
  *os << c.name;
}

class HostileDrillFileTest : public testing::TestWithParam<HostileCase> {};

// A fault is compared as the whole message, so a row pins the line number and the quoted text
// along with the reason.
TEST_P(HostileDrillFileTest, IsRefusedWithItsLineOrReadInFull) {
  const HostileCase& c = GetParam();
  const DrillFile drill = readText(c.file);
  EXPECT_TRUE(drill.declared);
  if (!c.fault.empty()) {
    // Ends the test before the empty optional would be dereferenced in the next line.
    ASSERT_TRUE(drill.fault.has_value());
    EXPECT_EQ(describeDrillFault(*drill.fault), c.fault);
    // The holes are not looked at: a refused file can still carry those read before the fault, as
    // the last test shows.
    return;
  }
  // The message after << is evaluated only when the check fails, which means only when there is a
  // fault to dereference.
  EXPECT_FALSE(drill.fault.has_value()) << describeDrillFault(*drill.fault);
  expectHoles(drill, c.holes);
}

const std::string kNumber = "Zahl nicht lesbar";

INSTANTIATE_TEST_SUITE_P(
    Files, HostileDrillFileTest,
    testing::Values(
        HostileCase{"CutShortBeforeM30",
                    kHeader + "X1.0Y1.0\nX2.0Y2.0\n",
                    "die Datei endet nach Zeile 12 ohne ihren Endbefehl M30, sie ist unvollständig",
                    {}},
        // Every drill change would be taken for a line of the drill list.
        HostileCase{"HeaderNeverClosed",
                    "M48\nMETRIC\nT1C0.8\nT2C1.0\nG90\nT1\nX1.0Y1.0\nT2\nX2.0Y2.0\nM30\n",
                    "Zeile 7, \"X1.0Y1.0\": Bohrung im Kopf: M48 wird davor nicht mit % oder M95 "
                    "geschlossen",
                    {}},
        HostileCase{"HeaderOpenToTheEnd",
                    "M48\nMETRIC\nT1C0.8\n",
                    "Zeile 1: der Kopf (M48) wird nicht mit % oder M95 geschlossen",
                    {}},
        HostileCase{"DecimalComma",
                    kHeader + "X10,5Y1.0\nM30\n",
                    "Zeile 11, \"X10,5Y1.0\": " + kNumber,
                    {}},
        HostileCase{"BlankAfterTheLetter",
                    kHeader + "X 10.0Y1.0\nM30\n",
                    "Zeile 11, \"X 10.0Y1.0\": " + kNumber,
                    {}},
        HostileCase{
            "Exponent", kHeader + "X1e1Y1.0\nM30\n", "Zeile 11, \"X1e1Y1.0\": " + kNumber, {}},
        HostileCase{
            "NotANumber", kHeader + "XnanY1.0\nM30\n", "Zeile 11, \"XnanY1.0\": " + kNumber, {}},
        HostileCase{"NulInANumber",
                    kHeader + std::string("X1.0Y1\0"
                                          "0\nM30\n",
                                          13),
                    "Zeile 11, \"X1.0Y1?0\": " + kNumber,
                    {}},
        HostileCase{
            "SignWithoutDigits", kHeader + "X-Y1.0\nM30\n", "Zeile 11, \"X-Y1.0\": " + kNumber, {}},
        HostileCase{
            "TwoPoints", kHeader + "X1.2.3Y1.0\nM30\n", "Zeile 11, \"X1.2.3Y1.0\": " + kNumber, {}},
        // Too many digits for the line are found as a long line; as many as fit, as far.
        HostileCase{"TwoHundredFortyDigits",
                    kHeader + "X" + std::string(240, '9') + "Y1.0\nM30\n",
                    "Zeile 11, \"X" + std::string(39, '9') +
                        "...\": weiter als 10000 mm vom Nullpunkt, zu weit für eine Platine",
                    {}},
        HostileCase{"NegativeDrill",
                    "M48\nMETRIC\nT1C-1.0\n%\nG90\nT1\nX1.0Y1.0\nM30\n",
                    "Zeile 3, \"T1C-1.0\": Bohrerdurchmesser nicht größer als 0",
                    {}},
        HostileCase{"ZeroDrill",
                    "M48\nMETRIC\nT1C0\n%\nG90\nT1\nX1.0Y1.0\nM30\n",
                    "Zeile 3, \"T1C0\": Bohrerdurchmesser nicht größer als 0",
                    {}},
        HostileCase{"DrillLargerThan100mm",
                    "M48\nMETRIC\nT1C150\n%\nG90\nT1\nX1.0Y1.0\nM30\n",
                    "Zeile 6, \"T1\": Bohrerdurchmesser 150,00 mm größer als 100 mm",
                    {}},
        HostileCase{"MetricAndInchInOneHeader",
                    "M48\nMETRIC\nINCH\nT1C0.8\n%\nG90\nT1\nX1.0Y1.0\nM30\n",
                    "Zeile 3, \"INCH\": METRIC und INCH im selben Kopf",
                    {}},
        HostileCase{"BareIci",
                    "M48\nMETRIC\nICI\nT1C0.8\n%\nG90\nT1\nX1.0Y1.0\nM30\n",
                    "Zeile 3, \"ICI\": ICI ohne ,ON oder ,OFF",
                    {}},
        HostileCase{"FarCoordinate",
                    kHeader + "X1000000000000.0Y1.0\nM30\n",
                    "Zeile 11, \"X1000000000000.0Y1.0\": weiter als 10000 mm vom Nullpunkt, zu "
                    "weit für eine Platine",
                    {}},
        // Each step is near, the sum is not.
        HostileCase{"FarByIncrementalSteps",
                    kHeader + "G91\nX6000.0\nX6000.0\nM30\n",
                    "Zeile 13, \"X6000.0\": weiter als 10000 mm vom Nullpunkt, zu weit für eine "
                    "Platine",
                    {}},
        HostileCase{"FarByRepeats",
                    kHeader + "X9000.0Y0\nR3X500.0\nM30\n",
                    "Zeile 12, \"R3X500.0\": weiter als 10000 mm vom Nullpunkt, zu weit für eine "
                    "Platine",
                    {}},
        HostileCase{"ALineLongerThan256Bytes",
                    kHeader + "X1.0Y1.0" + std::string(300, '0') + "\nM30\n",
                    "Zeile 11, \"X1.0Y1.0" + std::string(32, '0') + "...\": länger als 256 Zeichen",
                    {}},
        // What the reader takes.
        HostileCase{"RepeatedHoles",
                    kHeader + "X1.0Y1.0\nR4X0.5\nM30\n",
                    "",
                    {{1.0, 1.0}, {1.5, 1.0}, {2.0, 1.0}, {2.5, 1.0}, {3.0, 1.0}}},
        // INCH,TZ 2:4: Y-0500 is -0.05 inch, X01000 0.1 inch.
        HostileCase{
            "RepeatsInIntegers",
            "M48\nINCH,TZ\nT1C0.028\n%\nT1\nX010000Y010000\nR2Y-0500\nR1X01000Y01000\nM30\n",
            "",
            {{kInch, kInch}, {kInch, 0.95 * kInch}, {kInch, 0.9 * kInch}, {1.1 * kInch, kInch}}},
        // A board without unplated holes: KiCad's file for them has none, and is sound.
        HostileCase{"KiCadNpthWithoutHoles",
                    "M48\n; DRILL file {KiCad 6.0.11}\n; FORMAT={-:-/ absolute / metric / "
                    "decimal}\nFMAT,2\nMETRIC\n%\nG90\nG05\nT0\nM30\n",
                    "",
                    {}},
        HostileCase{"M00Ends", kHeader + "X1.0Y1.0\nM00\n", "", {{1.0, 1.0}}},
        HostileCase{"NothingAfterTheEndCounts",
                    kHeader + "X1.0Y1.0\nM30\nX5.0Y5.0\nX,,\n",
                    "",
                    {{1.0, 1.0}}},
        // A routed path's arc and feed words drill nothing and are passed over.
        HostileCase{"ArcsInARoutedPath",
                    kHeader + "G00X5.0Y5.0\nM15\nG03X7.0Y5.0A1.0F300\nG02X5.0Y5.0I-1.0J0\nM16\n"
                              "G05\nX1.0Y1.0\nM30\n",
                    "",
                    {{1.0, 1.0}}},
        HostileCase{"BlanksBetweenWords", kHeader + "X1.0 Y2.0\nM30\n", "", {{1.0, 2.0}}},
        HostileCase{"TheSameUnitsTwice",
                    "M48\nMETRIC\nMETRIC,TZ\nT1C0.8\n%\nT1\nX1.0Y1.0\nM30\n",
                    "",
                    {{1.0, 1.0}}},
        // Lines ended by CR alone are counted as lines.
        HostileCase{"OldMacLineEnds",
                    "M48\rMETRIC\rT1C0.8\r%\rT1\rX1,0Y1.0\rM30\r",
                    "Zeile 6, \"X1,0Y1.0\": " + kNumber,
                    {}},
        HostileCase{"PaddedWithNuls",
                    kHeader + "X1.0Y1.0\nM30\n" + std::string(64, '\0'),
                    "",
                    {{1.0, 1.0}}}),
    [](const testing::TestParamInfo<HostileCase>& c) { return std::string(c.param.name); });

// Without a declaration the file is one of the old machine's, read token by token, whose
// numbers are whatever digits they begin with: nothing of it is a fault.
TEST(HostileDrillFileTest, AFileThatDeclaresNothingHasNoFault) {
  // Both texts hold what is a fault in a declared file: a decimal comma in the first, a header
  // left open in the second, and no M30 in either.
  for (const char* text : {"T01\r\nX10,5\r\n", "M48\nT01C0.8\nT01\nX012500Y006250\n"}) {
    const DrillFile drill = readText(text);
    EXPECT_FALSE(drill.declared) << text;
    EXPECT_FALSE(drill.fault.has_value()) << text;
  }
}

TEST(HostileDrillFileTest, TellsEmptyFilesAndCommentsFromCommands) {
  EXPECT_EQ(readText("").lines, DrillFileLines::None);
  // Blanks, line ends and the byte 1A, the old DOS end-of-file mark, count as no line at all.
  EXPECT_EQ(readText(" \r\n\t\n\x1a").lines, DrillFileLines::None);
  EXPECT_EQ(readText("; a\n;b\n").lines, DrillFileLines::CommentsOnly);
  // A single command outweighs the comments around it.
  EXPECT_EQ(readText("; a\nIN;\n").lines, DrillFileLines::Commands);
}

// A repeat count as large as the limit stops at the limit of holes.
TEST(HostileDrillFileTest, TheNumberOfHolesIsBounded) {
  // The first hole and 1000000 repeats make 1000001, one too many. The small step keeps the last
  // hole 1000 mm out, well inside the 10000 mm limit, so that the count is what stops the reader
  // and not the distance.
  const DrillFile drill = readText(kHeader + "X0Y0\nR1000000X0.001\nM30\n");
  ASSERT_TRUE(drill.fault.has_value());
  EXPECT_EQ(describeDrillFault(*drill.fault),
            "Zeile 12, \"R1000000X0.001\": mehr als 1000000 Bohrungen");
  // The holes up to the limit are kept and the one beyond it is not added, which bounds the memory
  // a short line can ask for.
  EXPECT_EQ(drill.holes.size(), kMostDrillHoles);
}

}  // namespace
}  // namespace talvoren
