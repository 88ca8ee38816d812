/*
 * Checks how the [PLATINE] section of an ini text becomes board settings or a German error, where
 * the mirror line then falls on a given box, and how durations read as text. The settings test
 * runs a table of texts through a real file and the ini loader, while the others call their
 * functions directly with values.
 */
#include "app/board_settings.h"

#include <gtest/gtest.h>

#include "app/board_summary.h"
#include "support/temp_dir.h"

namespace talvoren {
namespace {

// Rows that expect an error give only the first two members; the rest keep their defaults and are
// not compared.
struct Case {
  const char* ini;
  const char* error;  // empty when usable
  BoardZero zero = BoardZero::LowerLeft;
  MirrorLine::Direction mirror = MirrorLine::Direction::Vertical;
  std::optional<double> at = std::nullopt;
  AlignmentHoles holes = {};
};

TEST(BoardSettingsTest, EachKeyIsReadOrNamedWithItsRule) {
  using D = MirrorLine::Direction;
  // The first row pins the defaults. The next two show that case does not matter, that a decimal
  // comma and a point both work, and that a hole distance of 0 is still allowed. Each remaining
  // row breaks one key and expects its value and rule in the message.
  const Case cases[] = {
      {"", "", BoardZero::LowerLeft, D::Vertical, std::nullopt, {2, 3, 5}},
      {"[platine]\nnullpunkt=oben_links\nspiegelachse=x\n",
       "",
       BoardZero::UpperLeft,
       D::Horizontal,
       std::nullopt,
       {2, 3, 5}},
      {"[PLATINE]\nNULLPUNKT=MITTE\nSPIEGELACHSE=Y 40,5\nPASSLOECHER=4\n"
       "PASSLOCH_DURCHMESSER=2.5\nPASSLOCH_ABSTAND=0\n",
       "",
       BoardZero::Centre,
       D::Vertical,
       40.5,
       {4, 2.5, 0}},
      {"[PLATINE]\nNULLPUNKT=rechts\n",
       "Ungültige Einstellung NULLPUNKT = rechts in [PLATINE] (UNTEN_LINKS, OBEN_LINKS oder "
       "MITTE)"},
      {"[PLATINE]\nSPIEGELACHSE=Z\n",
       "Ungültige Einstellung SPIEGELACHSE = Z in [PLATINE] (Y oder X, danach wahlweise die Lage "
       "in mm vom Nullpunkt)"},
      {"[PLATINE]\nSPIEGELACHSE=Y mitte\n",
       "Ungültige Einstellung SPIEGELACHSE = Y mitte in [PLATINE] (Y oder X, danach wahlweise die "
       "Lage in mm vom Nullpunkt)"},
      {"[PLATINE]\nPASSLOECHER=3\n",
       "Ungültige Einstellung PASSLOECHER = 3 in [PLATINE] (2 oder 4)"},
      {"[PLATINE]\nPASSLOCH_DURCHMESSER=0,5\n",
       "Ungültige Einstellung PASSLOCH_DURCHMESSER = 0,5 in [PLATINE] (Millimeter von 1 bis 20)"},
      {"[PLATINE]\nPASSLOCH_ABSTAND=-1\n",
       "Ungültige Einstellung PASSLOCH_ABSTAND = -1 in [PLATINE] (Millimeter von 0 bis 100)"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const BoardSettingsResult r = readBoardSettings(IniFile::load(dir.write("t.ini", c.ini)));
    EXPECT_EQ(r.error, c.error) << c.ini;
    // Settings must be there exactly when no error is expected; the check ends the test on a
    // mismatch, before the settings are read.
    ASSERT_EQ(r.settings.has_value(), std::string(c.error).empty()) << c.ini;
    if (!r.settings) continue;
    EXPECT_EQ(r.settings->zero, c.zero) << c.ini;
    EXPECT_EQ(r.settings->mirror, c.mirror) << c.ini;
    EXPECT_EQ(r.settings->mirrorAtMm, c.at) << c.ini;
    EXPECT_EQ(r.settings->alignment.count, c.holes.count) << c.ini;
    EXPECT_EQ(r.settings->alignment.diameterMm, c.holes.diameterMm) << c.ini;
    EXPECT_EQ(r.settings->alignment.clearanceMm, c.holes.clearanceMm) << c.ini;
  }
}

// The line through the middle of the box, or where the setting puts it from the front's zero.
TEST(BoardSettingsTest, TheMirrorLineLiesInTheMiddleOrWhereTheSettingPutsIt) {
  // The box spans x from 10 to 50 and y from 20 to 40. A vertical line at 12 lies at 10 + 12 = 22
  // from the left edge; a horizontal one with the zero at the upper left lies at 40 + 12 = 52.
  const DesignBox box{10, 20, 50, 40};
  BoardSettings s;
  EXPECT_EQ(boardGeometry(box, s).mirror.at, 30);
  s.mirrorAtMm = 12;
  EXPECT_EQ(boardGeometry(box, s).mirror.at, 22);
  s.mirror = MirrorLine::Direction::Horizontal;
  s.zero = BoardZero::UpperLeft;
  EXPECT_EQ(boardGeometry(box, s).mirror.at, 52);
  s.mirrorAtMm.reset();
  EXPECT_EQ(boardGeometry(box, s).mirror.at, 30);
}

// Larger units appear only once they are reached, but smaller ones stay even at zero. 3725.2 is
// 3600 + 2 * 60 + 5.2, shown without its fraction.
TEST(BoardSummaryTest, ATimeReadsInHoursMinutesAndSeconds) {
  EXPECT_EQ(durationText(0), "0 s");
  EXPECT_EQ(durationText(12.4), "12 s");
  EXPECT_EQ(durationText(180), "3 min 0 s");
  EXPECT_EQ(durationText(3725.2), "1 h 2 min 5 s");
  EXPECT_EQ(durationText(3600), "1 h 0 min 0 s");
}

}  // namespace
}  // namespace talvoren
