// The plan of a height map's probing and the [HOEHENKARTE] settings it comes from.

#include "output/probe_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "output/probe_settings.h"
#include "support/temp_dir.h"

namespace talvoren {
namespace {

// With the default margin of 2 mm this area gets a node exactly at X50 Y-40 (column 5, row 4). The
// hole tests below place their holes by that, so a change here moves their nodes too.
const WorkArea kJob{5, -75, 95, -5};

double distance(WorkPoint a, WorkPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(ProbePlanTest, TheGridSpansTheJobAndItsMarginEvenlyAtMostTheGridSpacingApart) {
  const ProbePlanResult r = planProbing(kJob, {}, ProbeSettings{});
  ASSERT_TRUE(r.plan) << r.error;
  const HeightMapGrid& g = r.plan->grid;
  EXPECT_EQ(g.columns, 11);  // 94 mm in steps of at most 10
  EXPECT_EQ(g.rows, 9);      // 74 mm
  EXPECT_DOUBLE_EQ(g.stepX, 9.4);
  EXPECT_DOUBLE_EQ(g.stepY, 9.25);
  EXPECT_EQ(g.area(), (WorkArea{3, -77, 97, -3}));
  EXPECT_EQ(r.plan->reference, (WorkPoint{0, 0}));
}

// Odd rows run backwards, so that going to the next row is one step in Y and not a trip back
// across the job: spot 11 is column 10 of row 1, spot 21 its column 0, and spot 22 column 0 of row
// 2.
TEST(ProbePlanTest, EveryNodeOnceRowByRowInTurns) {
  const ProbePlanResult r = planProbing(kJob, {}, ProbeSettings{});
  ASSERT_TRUE(r.plan);
  const std::vector<ProbeSpot>& spots = r.plan->spots;
  ASSERT_EQ(spots.size(), 99u);
  // A set drops duplicates: 99 entries from 99 spots mean that no node was planned twice.
  std::set<std::pair<int, int>> seen;
  for (std::size_t i = 0; i < spots.size(); ++i) {
    const int row = static_cast<int>(i) / 11;
    const int along = static_cast<int>(i) % 11;
    EXPECT_EQ(spots[i].row, row);
    EXPECT_EQ(spots[i].column, row % 2 == 0 ? along : 10 - along) << i;
    EXPECT_LT(distance(spots[i].touch, r.plan->grid.node(spots[i].column, spots[i].row)), 1e-9);
    seen.insert({spots[i].column, spots[i].row});
  }
  EXPECT_EQ(seen.size(), 99u);
}

// An area without height keeps one row and a stepY of 0, so whoever uses the grid must not divide
// by the step of an axis with a single node. Its 35 mm take four steps of 8.75 mm.
TEST(ProbePlanTest, ALineAlongXWithoutMarginIsASingleRow) {
  ProbeSettings s;
  s.marginMm = 0;
  const ProbePlanResult r = planProbing({0, -20, 35, -20}, {}, s);
  ASSERT_TRUE(r.plan);
  EXPECT_EQ(r.plan->grid.rows, 1);
  EXPECT_EQ(r.plan->grid.columns, 5);
  EXPECT_DOUBLE_EQ(r.plan->grid.stepY, 0);
  EXPECT_DOUBLE_EQ(r.plan->grid.stepX, 8.75);
}

// A touch keeps 0.5 mm from a hole's edge: 1.5 + 0.5 = 2 mm from the centre of the 3 mm hole. A
// diameter of 0 means unknown and counts as 1 mm, which asks for 1 mm from the centre; that hole
// lies 0.2 mm beside the node X21.8 Y-21.5.
TEST(ProbePlanTest, PointsOnHolesAreTouchedBesideThemClearOfTheirEdge) {
  // A hole of 3 mm on a node, one of unknown size on another, and one on the origin.
  const std::vector<ProbeHole> holes = {{{50, -40}, 3}, {{22, -21.5}, 0}, {{0, 0}, 0.8}};
  const ProbePlanResult r = planProbing(kJob, holes, ProbeSettings{});
  ASSERT_TRUE(r.plan) << r.error;
  int moved = 0;
  for (const ProbeSpot& spot : r.plan->spots) {
    const WorkPoint node = r.plan->grid.node(spot.column, spot.row);
    if (distance(spot.touch, node) > 1e-6) ++moved;
    // The spot still names its node by column and row; what moves is the touch, by 5 mm at most.
    EXPECT_LE(distance(spot.touch, node), 5);
    for (const ProbeHole& h : holes) {
      const double radius = (h.diameterMm > 0 ? h.diameterMm : 1.0) / 2;
      EXPECT_GE(distance(spot.touch, h.centre), radius + 0.5 - 1e-4);
    }
  }
  // The hole on the origin is about 4.2 mm from the nearest node, X3 Y-3, so it moves no node but
  // does push the reference aside.
  EXPECT_EQ(moved, 2);
  EXPECT_GE(distance(r.plan->reference, {0, 0}), 0.4 + 0.5 - 1e-4);
  EXPECT_LE(distance(r.plan->reference, {0, 0}), 1.25);
}

// With its margin the first area is 204 x 104 mm, and at 1 mm that makes 205 x 105 = 21525 nodes.
// In the second case a touch would have to be 6 + 0.5 = 6.5 mm from the hole's centre, beyond the
// 5 mm allowed.
TEST(ProbePlanTest, RefusesAGridTooDenseAndANodeWithoutRoomBesideItsHoles) {
  ProbeSettings dense;
  dense.gridMm = 1;
  const ProbePlanResult tooMany = planProbing({0, -100, 200, 0}, {}, dense);
  EXPECT_FALSE(tooMany.plan);
  EXPECT_EQ(tooMany.error,
            "Das Raster der Höhenkarte hätte 21525 Punkte, höchstens 10000: RASTER_MM in "
            "[HOEHENKARTE] vergrößern");
  // A hole of 12 mm over the node X50 Y-40 leaves nothing within 5 mm of it.
  const ProbePlanResult covered = planProbing(kJob, {{{50, -40}, 12}}, ProbeSettings{});
  EXPECT_FALSE(covered.plan);
  EXPECT_EQ(covered.error,
            "Der Rasterpunkt X50 Y-40 liegt auf Bohrungen, und im Umkreis von 5,0 mm ist kein "
            "Platz zum Antasten: RASTER_MM ändern");
}

TEST(ProbePlanTest, TheTimeIsTheMovesAtTheirFeeds) {
  ProbeSettings s;
  s.marginMm = 0;
  s.gridMm = 30;
  const ProbePlanResult r = planProbing({0, -10, 30, -10}, {}, s);
  ASSERT_TRUE(r.plan);
  ASSERT_EQ(r.plan->spots.size(), 2u);
  const ProbeMotion m;
  // Three points: up 1.5 mm and the seek of 2 mm, a touch of 0.5 mm and its retract, each;
  // travel from the origin 10 mm, then 30 mm.
  const double minutes = 3 * (1.5 / 1000 + 2.0 / 100 + 0.5 / 1000 + 0.5 / 20) + 40.0 / 1000;
  EXPECT_NEAR(probingSeconds(*r.plan, m, 1000), 60 * minutes, 1e-9);
}

struct SettingsCase {
  const char* ini;
  const char* error;  // empty when usable
};
// GoogleTest finds this by its name and prints the INI text for a failing case; without it the
// struct would appear as raw bytes.
void PrintTo(const SettingsCase& c, std::ostream* os) {
  *os << c.ini;
}

class ProbeSettingsTest : public testing::TestWithParam<SettingsCase> {};

// The error text and the settings exclude each other: settings are there exactly when the error is
// empty.
TEST_P(ProbeSettingsTest, NamesTheFirstUnusableKeyAndWhatItAccepts) {
  test::TempDir dir;
  const IniFile ini =
      IniFile::load(dir.write("t.ini", std::string("[HOEHENKARTE]\n") + GetParam().ini));
  const ProbeSettingsResult r = readProbeSettings(ini);
  EXPECT_EQ(r.error, GetParam().error);
  EXPECT_EQ(r.settings.has_value(), std::string(GetParam().error).empty());
}

// The second case must pass with values right on their limits, such as RASTER_MM=1, SICHER_MM=100
// and TIEFE_MM=-20, and with both a comma and a point as decimal sign. The refusals quote the
// value as written, and WIEDERHOLEN=1.5 is refused, not rounded.
INSTANTIATE_TEST_SUITE_P(
    Bounds, ProbeSettingsTest,
    testing::Values(
        SettingsCase{"", ""},
        SettingsCase{"RASTER_MM=1\nRAND_MM=0\nSICHER_MM=100\nTIEFE_MM=-20\nSUCHEN_VORSCHUB=5000\n"
                     "TASTEN_VORSCHUB=0,1\nRUECKZUG_MM=10\nWIEDERHOLEN=10\nMAX_SPRUNG_MM=0.01\n"
                     "TEILSTUECK_MM=100\nNULL_SETZEN=0\nNACHMESSEN=1\nWECHSEL_X=-10000\n"
                     "WECHSEL_Y=10000\n",
                     ""},
        SettingsCase{"RASTER_MM=0.5",
                     "Ungültige Einstellung RASTER_MM = 0.5 (Millimeter, 1 bis 100)"},
        SettingsCase{"RAND_MM=-1", "Ungültige Einstellung RAND_MM = -1 (Millimeter, 0 bis 50)"},
        SettingsCase{"SICHER_MM=0",
                     "Ungültige Einstellung SICHER_MM = 0 (Millimeter über dem "
                     "Nullpunkt, > 0 und <= 100)"},
        SettingsCase{"TIEFE_MM=0",
                     "Ungültige Einstellung TIEFE_MM = 0 (Millimeter unter dem "
                     "Nullpunkt, >= -20 und < 0)"},
        SettingsCase{"TASTEN_VORSCHUB=langsam",
                     "Ungültige Einstellung TASTEN_VORSCHUB = langsam (mm/min, > 0 und <= 5000)"},
        SettingsCase{"WIEDERHOLEN=1.5",
                     "Ungültige Einstellung WIEDERHOLEN = 1.5 (ganze Zahl, 1 bis 10)"},
        SettingsCase{"WIEDERHOLEN=11",
                     "Ungültige Einstellung WIEDERHOLEN = 11 (ganze Zahl, 1 bis 10)"},
        SettingsCase{"NULL_SETZEN=2", "Ungültige Einstellung NULL_SETZEN = 2 (0 oder 1)"},
        SettingsCase{"WECHSEL_X=10",
                     "WECHSEL_X und WECHSEL_Y in [HOEHENKARTE] gehören zusammen: "
                     "beide angeben oder keinen"}));

TEST(ProbeSettingsTest, TheDefaultsAndTheOnesThatFollowOthers) {
  test::TempDir dir;
  const ProbeSettings plain = *readProbeSettings(IniFile::load(dir.file("none.ini"))).settings;
  EXPECT_DOUBLE_EQ(plain.gridMm, 10);
  EXPECT_DOUBLE_EQ(plain.pieceMm, 2.5);
  EXPECT_DOUBLE_EQ(plain.motion.deepest, -3);
  EXPECT_TRUE(plain.setZero);
  EXPECT_FALSE(plain.reprobe) << "unset: with a map only";
  EXPECT_FALSE(plain.changePosition);
  const ProbeSettings set =
      *readProbeSettings(IniFile::load(dir.write("t.ini",
                                                 "[HOEHENKARTE]\nRASTER_MM=6\nNACHMESSEN=0\n"
                                                 "WECHSEL_X=5\nWECHSEL_Y=-7,5\n")))
           .settings;
  EXPECT_DOUBLE_EQ(set.pieceMm, 1.5) << "a quarter of the grid's";
  // Set to 0 is not the same as unset above: here the value is present and false.
  EXPECT_EQ(set.reprobe, false);
  EXPECT_EQ(set.changePosition, (WorkPoint{5, -7.5}));
  // TEILSTUECK_MM, NACHMESSEN and the change position are left out of these words, even though the
  // last two were set.
  EXPECT_EQ(probeSettingsWords(set),
            "RASTER_MM=6 RAND_MM=2 SICHER_MM=2 TIEFE_MM=-3 SUCHEN_VORSCHUB=100 TASTEN_VORSCHUB=20 "
            "RUECKZUG_MM=0.5 WIEDERHOLEN=1 MAX_SPRUNG_MM=0.5 NULL_SETZEN=1");
}

}  // namespace
}  // namespace talvoren
