// talvoren-cli board and save-board on hand-made boards whose answers are known: pads and holes at
// chosen places, an outline of a chosen size (board_fixture.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "output/gcode_checker.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren::test {
namespace {

using Point = std::pair<double, double>;
using namespace hand_board;

constexpr double kTool = 0.2;  // the shipped WERKZEUG_MM
const std::vector<Pad> kMarks = marks();
const std::vector<Pad> kThrough = through();
const std::vector<Pad> kHoles = holes();
const Pad kBackOnly = backOnly();

const char* kIni =
    "[TALVOREN]\nSTARTMSG=Bereit\nPUFFERGROESSE=1000000\n[GERBER]\nFAKTOR=1\nRAND_MM=2\n";

class BoardCliTest : public testing::Test {
 protected:
  void writeBoard() { hand_board::write(dir.file("board")); }
  CommandResult cli(const std::string& settings, const std::string& steps) {
    dir.write("test.ini", kIni + settings);
    return runCliIn(dir.path(), "--ini test.ini --trace " + steps);
  }
  GcodeCheck written(const std::string& name) {
    const GcodeCheck check = checkGcode(readFile(dir.file("out/" + name)));
    EXPECT_TRUE(check.problems.empty()) << name << ": " << check.problems.front();
    return check;
  }
  TempDir dir;
};

double distance(Point a, Point b) {
  return std::hypot(a.first - b.first, a.second - b.second);
}

// The centre of the first pass around a pad whose centre should be near c: the middle of the box
// of the cut points within a ring about it. The pass runs tool / 2 outside the pad's edge.
std::optional<Point> ringCentre(const std::vector<Point>& cuts, Point c) {
  const double radius = kPad / 2 + kTool / 2;
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  int near = 0;
  for (const Point& p : cuts) {
    if (std::fabs(distance(p, c) - radius) > 0.1) continue;
    ++near;
    minX = std::min(minX, p.first);
    maxX = std::max(maxX, p.first);
    minY = std::min(minY, p.second);
    maxY = std::max(maxY, p.second);
  }
  if (near < 8 || maxX - minX < 2 * radius - 0.1 || maxY - minY < 2 * radius - 0.1)
    return std::nullopt;
  return Point{(minX + maxX) / 2, (minY + maxY) / 2};
}

// How a zero rule and a mirror line turn a design point into the front's and the back's
// machine coordinates, worked out here from the board's numbers alone.
struct Expected {
  const char* zero;    // NULLPUNKT
  const char* mirror;  // SPIEGELACHSE
  Point frontZero;     // design point at the front's (0, 0)
  bool vertical;
  double line;     // the mirror line's x (vertical) or y
  Point backZero;  // the point of the turned-over design at the back's (0, 0)

  Point onFront(Point p) const { return {p.first - frontZero.first, p.second - frontZero.second}; }
  Point onBack(Point p) const {
    const Point turned =
        vertical ? Point{2 * line - p.first, p.second} : Point{p.first, 2 * line - p.second};
    return {turned.first - backZero.first, turned.second - backZero.second};
  }
};

TEST_F(BoardCliTest, TheChosenCornerIsTheZeroOfBothSidesAndTheBackIsTurnedOverAboutTheLine) {
  // Turned over about x = 30 the box stays where it was; about x = 35 ("Y 25" from the lower
  // left corner) it lies from 20 to 60.
  const std::vector<Expected> cases = {
      {"UNTEN_LINKS", "Y", {10, 10}, true, 30, {10, 10}},
      {"OBEN_LINKS", "Y", {10, 40}, true, 30, {10, 40}},
      {"MITTE", "Y", {30, 25}, true, 30, {30, 25}},
      {"UNTEN_LINKS", "X", {10, 10}, false, 25, {10, 10}},
      {"OBEN_LINKS", "X", {10, 40}, false, 25, {10, 40}},
      {"UNTEN_LINKS", "Y 25", {10, 10}, true, 35, {20, 10}},
  };
  writeBoard();
  for (const Expected& e : cases) {
    SCOPED_TRACE(std::string(e.zero) + " " + e.mirror);
    std::filesystem::remove_all(dir.file("out"));
    const CommandResult r =
        cli(std::string("[PLATINE]\nNULLPUNKT=") + e.zero + "\nSPIEGELACHSE=" + e.mirror + "\n",
            "board board save-board out");
    ASSERT_EQ(r.status, 0) << r.err;

    // The holes, drilled from the front, at the design's places from the front's zero.
    const GcodeCheck drills = written("bohren.nc");
    ASSERT_EQ(drills.plungePoints.size(), kHoles.size());
    for (std::size_t i = 0; i < kHoles.size(); ++i) {
      const Point want = e.onFront({kHoles[i].x, kHoles[i].y});
      EXPECT_NEAR(drills.plungePoints[i].first, want.first, 0.02) << i;
      EXPECT_NEAR(drills.plungePoints[i].second, want.second, 0.02) << i;
    }
    // Every pad ringed where it lies on each side: the corner of the rule at (0, 0).
    const GcodeCheck front = written("vorderseite.nc");
    const GcodeCheck back = written("rueckseite.nc");
    for (const Pad& pad : joined(kMarks, kThrough)) {
      for (const auto& [side, place] :
           {std::pair{&front, e.onFront({pad.x, pad.y})}, {&back, e.onBack({pad.x, pad.y})}}) {
        const std::optional<Point> centre = ringCentre(side->cutPoints, place);
        if (!centre) {
          ADD_FAILURE() << "no ring around " << pad.x << " " << pad.y
                        << (side == &front ? " in front" : " on the back");
          continue;
        }
        EXPECT_NEAR(centre->first, place.first, 0.02) << pad.x << " " << pad.y;
        EXPECT_NEAR(centre->second, place.second, 0.02) << pad.x << " " << pad.y;
      }
    }
    // The back's own pad lies where the board turned over puts it, not where it was designed.
    EXPECT_TRUE(ringCentre(back.cutPoints, e.onBack({kBackOnly.x, kBackOnly.y})));
    EXPECT_FALSE(ringCentre(back.cutPoints, e.onFront({kBackOnly.x, kBackOnly.y})));
    EXPECT_FALSE(ringCentre(front.cutPoints, e.onFront({kBackOnly.x, kBackOnly.y})));
  }
}

// Each side holds two 1 mm pads 0.15 mm apart, narrower than the 0.2 mm tool: the short between
// them is told in the design's own millimetres, the back's too, whichever line it is turned over
// about, so that the place can be found in the design program.
TEST_F(BoardCliTest, AShortOnEitherSideIsPlacedInTheDesignsMillimetres) {
  const std::vector<Pad> frontPair = {{36, 20, 1}, {37.15, 20, 1}};
  const std::vector<Pad> backPair = {{16, 32, 1}, {16, 33.15, 1}};
  writeBoard();
  dir.write("board/hand-F_Cu.gbr",
            padLayer(joined(joined(kMarks, kThrough), frontPair), "Copper,L1,Top"));
  dir.write(
      "board/hand-B_Cu.gbr",
      padLayer(joined(joined(joined(kMarks, kThrough), {kBackOnly}), backPair), "Copper,L2,Bot"));
  const std::regex shortAt(
      R"((Vorderseite|Rückseite): Kurzschluss bleibt: 1 Stelle \(Abstand kleiner als das )"
      R"(Werkzeug\)\nbei x = (-?\d+),(\d+) mm, y = (-?\d+),(\d+) mm\n)");
  for (const char* mirror : {"Y", "Y 25", "X"}) {
    SCOPED_TRACE(mirror);
    const CommandResult r =
        cli(std::string("[PLATINE]\nSPIEGELACHSE=") + mirror + "\n", "board board");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::pair<std::string, Point>> found;
    for (auto m = std::sregex_iterator(r.err.begin(), r.err.end(), shortAt);
         m != std::sregex_iterator(); ++m)
      found.push_back({(*m)[1],
                       {std::stod((*m)[2].str() + "." + (*m)[3].str()),
                        std::stod((*m)[4].str() + "." + (*m)[5].str())}});
    ASSERT_EQ(found.size(), 2u) << r.err;
    EXPECT_EQ(found[0].first, "Vorderseite");
    EXPECT_LT(distance(found[0].second, {36.575, 20}), 0.06) << r.err;
    EXPECT_EQ(found[1].first, "Rückseite");
    EXPECT_LT(distance(found[1].second, {16, 32.575}), 0.06) << r.err;
  }
}

// A routed slot of the drill file, 1.2 mm wide, is milled by the board's drilling with the end
// mill (1 mm): no notice says it was left out, and the cuts reach both of its ends, (20, 25) and
// (24, 25) of the design, (10, 15) and (14, 15) from the lower-left corner.
TEST_F(BoardCliTest, ARoutedSlotIsMilledByTheBoardsDrillingAndNotReportedAsLeftOut) {
  writeBoard();
  std::string drills = drillFile(kHoles);
  drills.insert(drills.find("%\n"), "T9C1.2\n");
  drills.insert(drills.find("T0\n"), "T9\nG00X20.0Y25.0\nM15\nG01X24.0Y25.0\nM16\nG05\n");
  dir.write("board/hand-PTH.drl", drills);
  const CommandResult r = cli("", "board board save-board out");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("Langl"), std::string::npos) << r.err;
  const GcodeCheck drilled = written("bohren.nc");
  // The end mill's centre runs 0.1 mm off the slot's line, to both of its ends.
  for (const double x : {10.0, 14.0})
    EXPECT_TRUE(std::any_of(drilled.cutPoints.begin(), drilled.cutPoints.end(),
                            [x](Point p) {
                              return distance(p, {x, 15}) < 0.15;
                            }))
        << "no cut at " << x << ", 15";
}

// On the mirror line, beyond both ends of the box, each hole's edge the set distance from the box
// and from the hole before it; turned over about the line, the set is itself.
TEST_F(BoardCliTest, TheAlignmentHolesLieOnTheMirrorLineOutsideTheOutline) {
  struct Case {
    const char* settings;
    std::vector<Point> holes;  // from the lower-left corner, the zero
  };
  // 3 mm holes 5 mm beyond: centres 6.5 mm beyond the box, the next 8 mm further.
  const std::vector<Case> cases = {
      {"PASSLOECHER=2\nPASSLOCH_DURCHMESSER=3\nPASSLOCH_ABSTAND=5\n", {{20, 36.5}, {20, -6.5}}},
      {"PASSLOECHER=4\nPASSLOCH_DURCHMESSER=3\nPASSLOCH_ABSTAND=5\n",
       {{20, 36.5}, {20, -6.5}, {20, 44.5}, {20, -14.5}}},
      {"SPIEGELACHSE=X\nPASSLOECHER=2\nPASSLOCH_DURCHMESSER=2,5\nPASSLOCH_ABSTAND=4\n",
       {{-5.25, 15}, {45.25, 15}}},
  };
  writeBoard();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    std::filesystem::remove_all(dir.file("out"));
    const CommandResult r =
        cli(std::string("[PLATINE]\n") + c.settings, "board board save-board out");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Point> holes = written("passloecher.nc").plungePoints;
    std::vector<Point> want = c.holes;
    std::sort(holes.begin(), holes.end());
    std::sort(want.begin(), want.end());
    ASSERT_EQ(holes.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(holes[i].first, want[i].first, 0.02);
      EXPECT_NEAR(holes[i].second, want[i].second, 0.02);
    }
  }
}

// Without an outline the frame is that of every layer: a back whose pads lie beyond the front's
// on every side is whole, whichever file of the folder is named.
TEST_F(BoardCliTest, WithoutAnOutlineTheFrameHoldsEveryLayerWholeWhicheverFileIsNamed) {
  std::filesystem::create_directories(dir.file("board"));
  const std::vector<Pad> front = {{10, 10, kPad}, {30, 20, kPad}};
  const std::vector<Pad> back = {{-5, 35, kPad}, {45, -10, kPad}, {10, 10, kPad}};
  dir.write("board/b-F_Cu.gbr", padLayer(front));
  dir.write("board/b-B_Cu.gbr", padLayer(back));
  std::string first;
  for (const char* named : {"board/b-F_Cu.gbr", "board/b-B_Cu.gbr"}) {
    SCOPED_TRACE(named);
    std::filesystem::remove_all(dir.file("out"));
    const CommandResult r = cli("", std::string("board ") + named + " save-board out");
    ASSERT_EQ(r.status, 0) << r.err;
    // The box of all pads, with their size: from (-6, -11) to (46, 36); turned over about x = 20.
    const GcodeCheck onBack = written("rueckseite.nc");
    for (const Pad& p : back)
      EXPECT_TRUE(ringCentre(onBack.cutPoints, {46 - p.x, p.y + 11})) << p.x << " " << p.y;
    const GcodeCheck onFront = written("vorderseite.nc");
    for (const Pad& p : front)
      EXPECT_TRUE(ringCentre(onFront.cutPoints, {p.x + 6, p.y + 11})) << p.x << " " << p.y;
    const std::string both =
        readFile(dir.file("out/vorderseite.nc")) + readFile(dir.file("out/rueckseite.nc"));
    if (first.empty()) first = both;
    EXPECT_EQ(both, first);
  }
}

// The summary: the board's size, its zero and line, its files, then the jobs in the order of
// work with their tools, changes and times. The alignment holes' time by hand: 41.62 mm to the
// first hole and 43 mm to the second at 1000 mm/min, twice 4.8 mm down at 60 and up at 1000.
TEST_F(BoardCliTest, TheSummarySaysWhatToDoInWhichOrderWithWhichToolsAndHowLong) {
  writeBoard();
  const CommandResult r = cli("", "board board save-board out");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = readFile(dir.file("out/platine.txt"));
  for (const std::string& line : std::vector<std::string>{
           "Größe: 40,00 × 30,00 mm (Umriss hand-Edge_Cuts.gbr)\n",
           "Nullpunkt: linke untere Ecke des Rahmens (NULLPUNKT=UNTEN_LINKS), auf beiden Seiten; "
           "dort antasten\n",
           "Spiegelachse: senkrechte Linie X = 20,00 mm vom Nullpunkt der Vorderseite "
           "(SPIEGELACHSE=Y)\n",
           "Nullpunkt der Rückseite nach dem Wenden: X 0,00 mm, Y 0,00 mm vom Nullpunkt der "
           "Vorderseite\n",
           "  Vorderseite: hand-F_Cu.gbr (X2 Copper,L1,Top)\n",
           "  Bohrungen: hand-PTH.drl (Name -PTH)\n",
           "Aufträge in der Reihenfolge der Arbeit:\n"
           "  passloecher.nc: Passlöcher auf der Spiegelachse, von vorn, durch Platine und "
           "Unterlage\n"
           "    Werkzeuge: Bohrer 3,00 mm; Werkzeugwechsel: 1; geschätzte Zeit: 15 s\n"
           "  vorderseite.nc: Vorderseite isolieren\n"
           "    Werkzeuge: Fräser 0,20 mm; Werkzeugwechsel: 0; geschätzte Zeit: ",
           "  bohren.nc: Bohren, von vorn\n"
           "    Werkzeuge: Bohrer 0,80 mm, Bohrer 1,00 mm; Werkzeugwechsel: 2; geschätzte Zeit: ",
           "  Platine um die Spiegelachse wenden und auf die Passstifte setzen\n"
           "  rueckseite.nc: Rückseite isolieren, gespiegelt (Platine gewendet)\n",
           "Geschätzte Zeit aller Aufträge: "})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

// A file of a folder: its name and what it holds.
struct Content {
  const char* name;
  std::string bytes;
};

const std::string kFront = padLayer(kThrough);
const std::string kBack = padLayer(joined(kThrough, {kBackOnly}));
const std::string kEdge = outlineLayer(kLeft, kBottom, kRight, kTop, 0.1);
const std::string kDrills = drillFile(kHoles);

// The folders of several design programs, without X2 attributes, then with them under names that
// say nothing: each file is taken for what its name or attribute says, and the message says so.
TEST_F(BoardCliTest, TheLayersAreFoundByTheirAttributeOrTheirNameAndNamed) {
  struct Case {
    const char* program;
    std::vector<Content> files;
    const char* found;
  };
  const std::vector<Case> cases = {
      {"KiCad",
       {{"p-F_Cu.gbr", kFront},
        {"p-B_Cu.gbr", kBack},
        {"p-Edge_Cuts.gbr", kEdge},
        {"p-PTH.drl", kDrills},
        {"p-NPTH.drl", drillFile({})},
        {"p-F_SilkS.gbr", kFront},
        {"p-job.gbrjob", "{ }"},
        {"notizen.txt", "Bohrer nachschleifen"}},
       "Vorderseite: p-F_Cu.gbr, Rückseite: p-B_Cu.gbr, Umriss: p-Edge_Cuts.gbr, Bohrungen: "
       "p-NPTH.drl, p-PTH.drl"},
      {"Protel",
       {{"P.GTL", kFront},
        {"P.GBL", kBack},
        {"P.GKO", kEdge},
        {"P.TXT", kDrills},
        {"P.GTO", kFront}},
       "Vorderseite: P.GTL, Rückseite: P.GBL, Umriss: P.GKO, Bohrungen: P.TXT"},
      {"EAGLE",
       {{"p.cmp", kFront}, {"p.sol", kBack}, {"p.dim", kEdge}, {"p.drd", kDrills}},
       "Vorderseite: p.cmp, Rückseite: p.sol, Umriss: p.dim, Bohrungen: p.drd"},
      {"X2",
       {{"oben.gbr", padLayer(kThrough, "Copper,L1,Top")},
        {"unten.gbr", padLayer(joined(kThrough, {kBackOnly}), "Copper,L2,Bot")},
        {"rand.gbr", outlineLayer(kLeft, kBottom, kRight, kTop, 0.1, "Profile,NP")},
        // The attribute goes before the name: a legend named like a copper layer.
        {"x-F_Cu.gbr", padLayer(kThrough, "Legend,Top")},
        {"loecher.exc", "; #@! TF.FileFunction,Plated,1,2,PTH\n" + kDrills}},
       "Vorderseite: oben.gbr, Rückseite: unten.gbr, Umriss: rand.gbr, Bohrungen: loecher.exc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const std::string folder = std::string("board-") + c.program;
    std::filesystem::create_directories(dir.file(folder));
    for (const Content& f : c.files)
      dir.write(folder + "/" + f.name, f.bytes);
    const CommandResult r = cli("", "board " + folder + " save-board out-" + c.program);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Mitteilung: Platine 40,0 × 30,0 mm: " + std::string(c.found) + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("MessageBox:"), std::string::npos) << r.err;
  }
}

// What is missing is named, the rest is made; what cannot be placed is named, not guessed.
TEST_F(BoardCliTest, AMissingLayerIsNamedAndTheOthersAreMade) {
  std::filesystem::create_directories(dir.file("board"));
  dir.write("board/p-F_Cu.gbr", kFront);
  dir.write("board/raetsel.gbr", kBack);
  const CommandResult r = cli("", "board board save-board out");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("MessageBox: Platine " + dir.file("board") +
                       ": keine Rückseite (einseitige Platine, ohne rueckseite.nc und "
                       "passloecher.nc); kein Umriss (der Rahmen umfasst alle Lagen, der "
                       "Nullpunkt liegt an seiner Ecke); keine Bohrdatei (ohne bohren.nc); nicht "
                       "zugeordnet, weder X2-Attribut noch bekannter Name: raetsel.gbr\n"),
            std::string::npos)
      << r.err;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.file("out")))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"platine.txt", "vorderseite.nc"}));
}

// A board that cannot be made is refused with the names, and the board before stays.
TEST_F(BoardCliTest, AFolderWithoutABoardIsRefusedWithTheReasonAndNothingChanges) {
  struct Case {
    const char* why;
    std::vector<Content> files;
    std::string box;
  };
  const std::string folder = dir.file("bad");
  const std::vector<Case> cases = {
      {"no copper",
       {{"p-F_SilkS.gbr", kFront}, {"raetsel.gbr", kFront}},
       "MessageBox: Keine Kupferlage gefunden in " + folder +
           " (erkannt am X2-Attribut %TF.FileFunction,Copper oder an Namen wie -F_Cu, -B_Cu, "
           ".GTL, .GBL, .cmp, .sol); nicht zugeordnet: raetsel.gbr"},
      {"two fronts",
       {{"a-F_Cu.gbr", kFront}, {"b.GTL", kFront}},
       "MessageBox: Mehrere Dateien für Vorderseite: a-F_Cu.gbr, b.GTL; bitte eine Datei der "
       "gewünschten Platine wählen"},
      {"inner layers",
       {{"p-F_Cu.gbr", kFront}, {"p-In1_Cu.gbr", kFront}, {"p-B_Cu.gbr", kBack}},
       "MessageBox: Die Platine hat Innenlagen (p-In1_Cu.gbr); Talvoren fräst nur ein- und "
       "zweiseitige Platinen"},
      {"drills without a format",
       {{"p-F_Cu.gbr", kFront}, {"p.drl", "M48\nT1\n%\nT1\nX100Y100\nM30\n"}},
       "MessageBox: Bohrdatei ohne Einheit und Zahlenformat, ihre Löcher lassen sich nicht auf "
       "die Platine legen: p.drl"},
      {"not there", {}, "MessageBox: Platine nicht gefunden: " + folder + "/p.gbr"},
  };
  writeBoard();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const Content& f : c.files)
      dir.write(std::string("bad/") + f.name, f.bytes);
    const std::string named = c.files.empty() ? "bad/p.gbr" : "bad";
    const CommandResult r = cli("", "board board board " + named + " save-board out");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.box + "\n"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
  }
}

TEST_F(BoardCliTest, SavingWithoutABoardOrIntoAFolderThatCannotTakeTheFilesWritesNothing) {
  const CommandResult none = cli("", "save-board out");
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("MessageBox: Keine Platine geöffnet: zuerst Platine öffnen\n"),
            std::string::npos);

  // bohren.nc is a folder there: no file of the set is written, the old summary stays.
  writeBoard();
  std::filesystem::create_directories(dir.file("out/bohren.nc"));
  dir.write("out/platine.txt", "alt");
  const CommandResult r = cli("", "board board save-board out");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ErrorBox: Fehler beim Speichern der Platine in: " + dir.file("out") +
                       " (Datei lässt sich nicht schreiben: " + dir.file("out/bohren.nc") + ")\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(readFile(dir.file("out/platine.txt")), "alt");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out/vorderseite.nc")));
}

}  // namespace
}  // namespace talvoren::test
