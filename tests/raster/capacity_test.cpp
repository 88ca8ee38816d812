// A job that does not fit the buffer is cut between whole cuts, keeps its trailer and "ENDE"
// inside the table and says so; a buffer raised in the INI file holds a long job whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/buffer_usage.h"
#include "raster_fixture.h"

namespace talvoren {
namespace {

using test::entriesOf;

// Black on every even column: one short cut (or white run) for nearly every other pixel.
Picture stripes(int width, int height) {
  Picture picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; x += 2)
      picture.setPixel(x, y, clBlack);
  return picture;
}

Picture black(int width, int height) {
  Picture picture(width, height);
  picture.fill(clBlack);
  return picture;
}

struct OverflowCase {
  const char* name;
  TMorvel::Handler command;
  Picture (*picture)(int, int);
  int width;
  int height;
  const char* ini;
  const char* endMessage;
  const char* endText;
};

void PrintTo(const OverflowCase& c, std::ostream* os) {
  *os << c.name;
}

class OverflowTest : public testing::TestWithParam<OverflowCase> {};

TEST_P(OverflowTest, CutsTheJobWithItsTrailerInsideTheTableAndTellsTheUser) {
  test::StartedProgram s(GetParam().ini);
  s.morvel->picture() = GetParam().picture(GetParam().width, GetParam().height);
  s.morvel->run(GetParam().command);
  const PlotBuffer& buffer = s.morvel->plotBuffer();
  const std::vector<std::string> job = entriesOf(buffer);
  ASSERT_LE(job.size(), buffer.tableSize());
  EXPECT_GE(job.size(), buffer.capacity() - 8);
  EXPECT_EQ(std::vector<std::string>(job.end() - 4, job.end()),
            (std::vector<std::string>{"PU;", GetParam().endText, "SP0;", "ENDE"}));
  // The body ends with a whole move, not with half a cut.
  EXPECT_TRUE(job[job.size() - 5].starts_with("PA")) << job[job.size() - 5];
  ASSERT_GE(s.lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(s.lines.end() - 3, s.lines.end()),
            (std::vector<std::string>{std::string("Mitteilung: ") + GetParam().endMessage,
                                      "BuffNutz: 100 %", "MessageBox: " + bufferFullText(50000)}));
  // The walk stopped where the buffer filled, long before the picture's end.
  EXPECT_LT(s.host.pumps, GetParam().height / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Overflows, OverflowTest,
    testing::Values(OverflowCase{"abtasten", &TMorvel::MenuabtastenClick, stripes, 300, 200, "",
                                 "Abtasten beendet", "DSFraesteil bearbeitung ist beendet;"},
                    OverflowCase{"abtastenneg", &TMorvel::MenuabtastennegClick, stripes, 300, 200,
                                 "", "abtasten beendet", "DSFraesteil bearbeitung ist beendet;"},
                    OverflowCase{"Grauwerte", &TMorvel::MenuGrauWertClick, black, 600, 600,
                                 "[BMPCONVERT]\nRASTERHOR=2\n", "Bild Grauwerte vektor beendet",
                                 "DSBild Fraesen ist beendet;"}),
    [](const testing::TestParamInfo<OverflowCase>& param) {
      return std::string(param.param.name);
    });

TEST(CapacityTest, ARaisedBufferHoldsALongScanWhole) {
  test::StartedProgram s("[TALVOREN]\nSTARTMSG=Bereit\nPUFFERGROESSE=250000\n");
  s.morvel->picture() = stripes(300, 200);
  s.morvel->run(&TMorvel::MenuabtastenClick);
  // 149 cuts a row (the dark pixels 2 to 298; the one at column 0 has none), 200 rows.
  const std::vector<std::string> job = entriesOf(s.morvel->plotBuffer());
  EXPECT_EQ(job.size(), 4 + 149u * 4 * 200 + 4);
  EXPECT_EQ(job[job.size() - 5], "PA8940,5970;");
  EXPECT_TRUE(s.host.boxes.empty());
  EXPECT_EQ(s.host.buffNutz, "48 %");
}

}  // namespace
}  // namespace talvoren
