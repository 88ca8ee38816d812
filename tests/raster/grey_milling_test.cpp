#include "raster/grey_milling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raster_fixture.h"
#include "support/job_entries.h"
#include "support/text_picture.h"

namespace talvoren {
namespace {

using test::bodyOf;
using test::entriesOf;
using test::textOf;

// The job body of grey-value milling on the picture with cell size R and both factors 1, so that
// the entries read in pixels.
std::string greyBody(Picture& picture, std::uint16_t cellSize) {
  ConvertSettings settings;
  settings.RasterHor = cellSize;
  settings.BmpXFaktor = 1;
  settings.BmpYFaktor = 1;
  PlotBuffer buffer;
  test::RecordingHost host;
  BMPGrauWerte(host, buffer, picture, settings, test::scaleOf(settings));
  return bodyOf(buffer, 6);
}

struct BandCase {
  const char* name;
  int width;
  int height;
  std::uint16_t cellSize;
  const char* body;
};

void PrintTo(const BandCase& c, std::ostream* os) {
  *os << c.name;
}

class WhiteBandTest : public testing::TestWithParam<BandCase> {};

TEST_P(WhiteBandTest, DrawsAFlatLineWithTheTeethThatAreAlwaysThere) {
  Picture picture(GetParam().width, GetParam().height);
  EXPECT_EQ(greyBody(picture, GetParam().cellSize), GetParam().body);
}

INSTANTIATE_TEST_SUITE_P(
    WhiteBands, WhiteBandTest,
    testing::Values(
        // Steps 0, 6, 12, 18, 24: the last base point lies right of the picture; the band at 6 is
        // wholly below it.
        BandCase{"Width20", 20, 6, 6,
                 "PA0,0; PA0,0; PA3,0; PD; PA6,0; PA24,0; PU; "
                 "PA0,6; PA3,6; PD; PA6,6; PA24,6; PU;"},
        // W - 1 a multiple of R: the last step has a tooth, and its flag carries into the next
        // band, which begins with a base point of its own.
        BandCase{"Width13", 13, 1, 6,
                 "PA0,0; PA0,0; PA3,0; PD; PA6,0; PA18,0; PA21,0; PA18,0; PU; "
                 "PA0,6; PA0,6; PA3,6; PD; PA6,6; PA18,6; PA21,6; PA18,6; PU;"},
        BandCase{"CellSize1", 2, 1, 1,
                 "PA0,0; PA0,0; PA0,0; PD; PA1,0; PA2,0; PA2,0; PA2,0; PU; "
                 "PA0,1; PA0,1; PA0,1; PD; PA1,1; PA2,1; PA2,1; PA2,1; PU;"}),
    [](const testing::TestParamInfo<BandCase>& param) { return std::string(param.param.name); });

struct CellCase {
  Color sample;
  std::uint16_t cellSize;
  const char* peak;  // the first tooth's peak, with both factors 1
};

void PrintTo(const CellCase& c, std::ostream* os) {
  *os << std::hex << c.sample << std::dec << " R=" << c.cellSize;
}

class CellDepthTest : public testing::TestWithParam<CellCase> {};

TEST_P(CellDepthTest, ReachesAsDeepAsTheDiagonalIsDark) {
  const int size = GetParam().cellSize;
  Picture picture(size, size);
  for (int i = 0; i < size; ++i)
    picture.setPixel(i, i, GetParam().sample);
  ConvertSettings settings;
  settings.RasterHor = GetParam().cellSize;
  settings.BmpXFaktor = 1;
  settings.BmpYFaktor = 1;
  PlotBuffer buffer;
  test::RecordingHost host;
  BMPGrauWerte(host, buffer, picture, settings, test::scaleOf(settings));
  // Header 0-5, then the continuation's base point, the first tooth's base point and its peak.
  EXPECT_EQ(test::entryText(buffer, 8), GetParam().peak);
}

INSTANTIATE_TEST_SUITE_P(CellDepths, CellDepthTest,
                         testing::Values(CellCase{clBlack, 6, "PA3,6;"},
                                         CellCase{0x808080, 6, "PA3,3;"},  // d 127, h 3
                                         CellCase{clWhite, 6, "PA3,0;"},
                                         CellCase{clRed, 6, "PA3,4;"},  // d 170, h 4
                                         CellCase{clBlack, 1, "PA0,1;"},
                                         CellCase{0x404040, 5, "PA2,4;"}));  // d 191, h 4

TEST(GreyMillingTest, ToothsADarkCellAndGoesFlatOverWhite) {
  Picture picture(20, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 6; x < 12; ++x)
      picture.setPixel(x, y, clBlack);
  EXPECT_EQ(greyBody(picture, 6),
            "PA0,0; PA0,0; PA3,0; PD; PA6,0; PA6,0; PA9,6; PA12,0; PA24,0; PU; "
            "PA0,6; PA3,6; PD; PA6,6; PA24,6; PU;");
}

TEST(GreyMillingTest, DrawsTheLineInRedOnThePicture) {
  Picture picture(20, 6);
  greyBody(picture, 6);
  EXPECT_EQ(textOf(picture)[0], std::string(20, 'r'));
  EXPECT_EQ(textOf(picture)[1], std::string(20, '.'));
  EXPECT_EQ(picture.tools().penColor, clRed);
}

TEST(GreyMillingTest, ReportsEveryBandAndClosesTheJob) {
  test::StartedProgram s;
  s.morvel->picture() = Picture(20, 100);
  s.morvel->run(&TMorvel::MenuGrauWertClick);
  // Bands 0, 6, ..., 96 and 102, the last one below the picture.
  ASSERT_EQ(s.lines.size(), 2u * 18 + 2);
  EXPECT_EQ(s.lines[0], "BuffNutz: 0 %");
  EXPECT_EQ(s.lines[1], "Mitteilung: Grau vekt. 6 % erledigt");
  EXPECT_EQ(s.lines[35], "Mitteilung: Grau vekt. 109 % erledigt");
  EXPECT_EQ(s.lines[36], "Mitteilung: Bild Grauwerte vektor beendet");
  EXPECT_EQ(s.lines[37], "BuffNutz: 0 %");
  const std::vector<std::string> job = entriesOf(s.morvel->plotBuffer());
  EXPECT_EQ(std::vector<std::string>(job.begin(), job.begin() + 6),
            (std::vector<std::string>{"SP1;", "PU;", "DSBitte Fraesteil 0,0 montieren;", "WK;",
                                      "PA0,0;", "PD;"}));
  EXPECT_EQ(std::vector<std::string>(job.end() - 4, job.end()),
            (std::vector<std::string>{"PU;", "DSBild Fraesen ist beendet;", "SP0;", "ENDE"}));
  // The band at 102, below the picture: a flat line.
  EXPECT_EQ(std::vector<std::string>(job.end() - 10, job.end() - 4),
            (std::vector<std::string>{"PA0,3060;", "PA90,3060;", "PD;", "PA180,3060;",
                                      "PA720,3060;", "PU;"}));
  EXPECT_EQ(s.host.pumps, 18);
}

}  // namespace
}  // namespace talvoren
