#include "vector/outline_vectorizer.h"

#include <gtest/gtest.h>

#include "job_lines.h"
#include "plot/plot_writer.h"
#include "support/job_entries.h"
#include "vector/line_tracing.h"

namespace talvoren {
namespace {

using Entries = std::vector<std::string>;

const Entries kHeader = {"SP1;", "PU;", "DS Leiterplatte Montieren Referenz 0,0;", "WK;"};
const Entries kTrailer = {"PU;", "DS Leiterplatte Fraesen ist beendet;", "SP0;", "ENDE"};

Entries framed(const Entries& body) {
  Entries job = kHeader;
  job.insert(job.end(), body.begin(), body.end());
  job.insert(job.end(), kTrailer.begin(), kTrailer.end());
  return job;
}

// The progress lines of one phase over the rows 0 to height - 2, the usage staying at usage.
void addPhase(Entries& lines, const std::string& phase, int height, const std::string& usage) {
  for (int i = 0; i <= height - 2; ++i) {
    lines.push_back("BuffNutz: " + usage);
    lines.push_back("Mitteilung: " + phase + std::to_string(i * 100 / height) + "%");
  }
}

TEST(OutlineTest, TheSquareBecomesOnePathAndTheTextsFollowThePhases) {
  Picture picture(20, 20);
  test::paintRect(picture, 5, 5, 9, 9, clBlack);
  PlotBuffer buffer;
  test::RecordingHost recording;
  ScanOutLine(recording, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));

  EXPECT_EQ(test::jobEntries(buffer), framed({"PU;", "PA150,120;", "PD;", "PA300,150;",
                                              "PA270,300;", "PA120,270;", "PA120,150;", "PU;"}));
  Entries lines;
  addPhase(lines, "Umrisse suchen ", 20, "0 %");
  addPhase(lines, "Objekt entfernen ", 20, "0 %");
  addPhase(lines, "Vektoren bilden ", 20, "0 %");
  lines.push_back("BuffNutz: 0 %");
  lines.push_back("Mitteilung: Vektoren abgeschlossen");
  EXPECT_EQ(recording.lines, lines);

  // The square is wiped, its border traced; the four diagonal corners were never part of it.
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool border = ((x >= 5 && x <= 9) && (y == 4 || y == 10)) ||
                          ((y >= 5 && y <= 9) && (x == 4 || x == 10));
      EXPECT_EQ(picture.pixel(x, y), border ? clGreen : clWhite) << x << "," << y;
    }
  }
  EXPECT_EQ(picture.format(), PixelFormat::Bits4);
}

struct OutlineCase {
  const char* name;
  std::vector<std::array<int, 4>> black;  // rectangles x0, y0, x1, y1
  Entries body;
};

void PrintTo(const OutlineCase& c, std::ostream* os) {
  *os << c.name;
}

class OutlineCaseTest : public testing::TestWithParam<OutlineCase> {};

TEST_P(OutlineCaseTest, WritesTheFramedPaths) {
  Picture picture(20, 20);
  for (const auto& r : GetParam().black)
    test::paintRect(picture, r[0], r[1], r[2], r[3], clBlack);
  PlotBuffer buffer;
  test::RecordingHost host;
  ScanOutLine(host, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));
  EXPECT_EQ(test::jobEntries(buffer), framed(GetParam().body));
  EXPECT_EQ(host.buffNutz, "0 %");
  EXPECT_TRUE(host.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, OutlineCaseTest,
    testing::Values(
        OutlineCase{"AllWhite", {}, {}},
        // Its four neighbours turn red; started at (8, 7) the follower visits the other three.
        OutlineCase{
            "SinglePixel", {{8, 8, 8, 8}}, {"PU;", "PA240,210;", "PD;", "PA210,240;", "PU;"}},
        // Nothing borders dark pixels in the columns 0 and 1 or in the last row; a bar in the
        // last column gets a border on its left only.
        OutlineCase{"DarkAtTheEdges",
                    {{0, 3, 1, 6}, {19, 10, 19, 12}, {8, 19, 12, 19}},
                    {"PU;", "PA540,300;", "PD;", "PA540,360;", "PU;"}},
        // A bar in the top row: the border above it falls outside the picture. The reference
        // direction of the second cycle puts the bend at (8, 1), and the end point repeats the
        // last bend point at (13, 0).
        OutlineCase{"BarInTheTopRow",
                    {{6, 0, 12, 0}},
                    {"PU;", "PA150,0;", "PD;", "PA240,30;", "PA390,0;", "PA390,0;", "PU;"}}),
    [](const testing::TestParamInfo<OutlineCase>& param) { return std::string(param.param.name); });

TEST(OutlineTest, DarkPixelsOutsideTheExaminedColumnsStayBlack) {
  Picture picture(20, 20);
  for (PixelPoint p : {PixelPoint{0, 4}, PixelPoint{1, 9}, PixelPoint{19, 6}, PixelPoint{10, 19}})
    picture.setPixel(p.x, p.y, clBlack);
  PlotBuffer buffer;
  test::RecordingHost host;
  ScanOutLine(host, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));
  for (PixelPoint p : {PixelPoint{0, 4}, PixelPoint{1, 9}, PixelPoint{19, 6}, PixelPoint{10, 19}})
    EXPECT_EQ(picture.pixel(p.x, p.y), clBlack) << p.x << "," << p.y;
  // The last column's pixel gave its left neighbour a border, a single pixel without a path.
  EXPECT_EQ(picture.pixel(18, 6), clGreen);
  EXPECT_TRUE(test::jobBody(buffer).empty());
}

TEST(OutlineTest, LightPixelsThatAreNotWhiteStartCallsAndTurnGreen) {
  Picture picture(20, 20);
  picture.fill(clSilver);
  test::paintRect(picture, 5, 5, 9, 9, clBlack);
  PlotBuffer buffer;
  test::RecordingHost host;
  ScanOutLine(host, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));
  // Everything but the wiped square has been entered.
  for (int y = 0; y <= 18; ++y)
    for (int x = 2; x <= 18; ++x)
      EXPECT_EQ(picture.pixel(x, y), x >= 5 && x <= 9 && y >= 5 && y <= 9 ? clWhite : clGreen)
          << x << "," << y;
  // The silver pixel (4, 3) is the first with a red neighbour, diagonally at (5, 4).
  const Entries body = test::jobBody(buffer);
  ASSERT_GE(body.size(), 5u);
  EXPECT_EQ(Entries(body.begin(), body.begin() + 3), (Entries{"PU;", "PA120,90;", "PD;"}));
}

TEST(OutlineTest, ASecondRunFindsNothingNew) {
  Picture picture(20, 20);
  test::paintRect(picture, 5, 5, 9, 9, clBlack);
  PlotBuffer buffer;
  test::RecordingHost host;
  ScanOutLine(host, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));
  ScanOutLine(host, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));
  EXPECT_EQ(test::jobEntries(buffer), framed({}));
}

TEST(OutlineTest, APictureWithoutRowsGivesTheEmptyJobFrame) {
  Picture picture(30, 0);
  PlotBuffer buffer;
  test::RecordingHost recording;
  ScanOutLine(recording, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));
  EXPECT_EQ(test::jobEntries(buffer), framed({}));
  EXPECT_EQ(recording.lines, (Entries{"BuffNutz: 0 %", "Mitteilung: Vektoren abgeschlossen"}));
}

TEST(OutlineTest, TinyPicturesStillProcessRowZeroAndColumnTwo) {
  for (const auto& [w, h] : {std::pair{1, 1}, std::pair{3, 1}, std::pair{2, 5}, std::pair{4, 2}}) {
    Picture picture(w, h);
    picture.fill(clBlack);
    PlotBuffer buffer;
    test::RecordingHost host;
    ScanOutLine(host, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));
    EXPECT_EQ(test::jobEntries(buffer), framed({})) << w << " x " << h;
  }
  // Three columns: column 2 is the last one and is wiped all the same; the last row is not.
  Picture picture(3, 2);
  picture.fill(clBlack);
  PlotBuffer buffer;
  test::RecordingHost host;
  ScanOutLine(host, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));
  EXPECT_EQ(picture.pixel(2, 0), clWhite);
  EXPECT_EQ(picture.pixel(1, 0), clBlack);
  EXPECT_EQ(picture.pixel(2, 1), clBlack);
}

TEST(OutlineTest, ANestedCommandThatShrinksThePictureEndsTheRun) {
  Picture picture(40, 40);
  test::paintRect(picture, 5, 5, 30, 30, clBlack);
  PlotBuffer buffer;
  test::RecordingHost host;
  host.onPump = [&] {
    if (host.pumps == 3) picture.setSize(4, 3);
  };
  ScanOutLine(host, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));
  EXPECT_EQ(test::jobEntries(buffer), framed({}));
  EXPECT_EQ(host.mitteilung, "Vektoren abgeschlossen");
}

// The outline phases as written, pixel by pixel through bounds-checked reads, followed by the
// shared tracing: what ScanOutLine does with its block skips and span wiping.
void literalOutline(Progress& host, PlotBuffer& buffer, Picture& p) {
  auto dark = [&](int x, int y) { return (p.pixel(x, y) & 0xC0C0C0u) == 0; };
  p.convertTo4Bit();
  PlotWriter writer(buffer, JobScale(30, 30), 4);
  for (const std::string& e : kHeader)
    writer.put(JobEntry::parse(e));
  for (int i = 0; i <= p.height() - 2; ++i) {
    for (int j = 2; j <= p.width() - 2; ++j) {
      if (dark(j, i) && !dark(j + 1, i)) p.setPixel(j + 1, i, clRed);
      if (!dark(j, i) && dark(j + 1, i)) p.setPixel(j, i, clRed);
      if (dark(j, i - 1) && !dark(j, i)) p.setPixel(j, i, clRed);
      if (!dark(j, i - 1) && dark(j, i)) p.setPixel(j, i - 1, clRed);
    }
  }
  for (int i = 0; i <= p.height() - 2; ++i)
    for (int j = 2; j <= p.width() - 2; ++j)
      if (dark(j, i)) p.setPixel(j, i, clWhite);
  traceRedLines(host, writer, p, ConvertSettings{});
  writer.finish(host, {JobEntry::penUp(), JobEntry::parse("DS Leiterplatte Fraesen ist beendet;"),
                       JobEntry::select(0)});
}

TEST(OutlineTest, AgreesWithThePhasesWrittenPixelByPixel) {
  std::uint32_t state = 11;
  auto random = [&](std::uint32_t bound) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % bound);
  };
  const Color colours[] = {clBlack, clBlack, clBlack, clGray, clSilver, rgb(40, 30, 20), clWhite};
  for (int round = 0; round < 30; ++round) {
    Picture picture(37 + random(20), 25 + random(10));
    for (int n = 0; n < 15; ++n) {
      const int x = random(static_cast<std::uint32_t>(picture.width()));
      const int y = random(static_cast<std::uint32_t>(picture.height()));
      test::paintRect(picture, x, y, x + random(14), y + random(9), colours[random(7)]);
    }
    Picture expected = picture;
    PlotBuffer buffer;
    PlotBuffer expectedBuffer;
    test::RecordingHost host;
    ScanOutLine(host, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));
    literalOutline(host, expectedBuffer, expected);
    ASSERT_EQ(test::jobEntries(buffer), test::jobEntries(expectedBuffer)) << "round " << round;
    ASSERT_EQ(picture.colors(), expected.colors()) << "round " << round;
  }
}

// Single black pixels every fourth pixel: each gives a path of five entries.
Picture dottedPicture(int width, int height) {
  Picture picture(width, height);
  for (int y = 4; y < height - 2; y += 4)
    for (int x = 4; x < width - 2; x += 4)
      picture.setPixel(x, y, clBlack);
  return picture;
}

TEST(OutlineTest, AJobLargerThanTheBufferEndsWithItsTrailerAndTheBufferFullMessage) {
  Picture picture = dottedPicture(100, 100);  // 576 dots, 2,880 entries
  PlotBuffer buffer(1000);
  test::RecordingHost host;
  ScanOutLine(host, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));
  const Entries job = test::jobEntries(buffer);
  ASSERT_LE(job.size(), buffer.capacity() + 1);
  EXPECT_GE(job.size(), buffer.capacity() - 5);
  EXPECT_EQ(Entries(job.end() - 4, job.end()), kTrailer);
  EXPECT_EQ(test::pathFault(test::jobBody(buffer)), "");
  EXPECT_EQ(host.buffNutz, "100 %");
  EXPECT_EQ(host.boxes, (Entries{"MessageBox: Puffer voll (1000 Einträge): der Auftrag wurde "
                                 "gekürzt. PUFFERGROESSE in Talvoren.ini erhöhen."}));
  EXPECT_EQ(host.mitteilung, "Vektoren abgeschlossen");
}

}  // namespace
}  // namespace talvoren
