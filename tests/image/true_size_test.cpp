// Pictures at their true size: BMP files that ImageMagick wrote with a density, opened with the
// shipped Talvoren.ini, resampled by "Auflösung anpassen", and the outline's G-code measured by
// LinuxCNC's interpreter.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bmp_codec.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

using test::shellQuote;

constexpr double kMmPerInch = 25.4;

void run(const std::string& command) {
  const test::CommandResult r = test::runCommand(command);
  ASSERT_EQ(r.status, 0) << command << '\n' << r.err;
}

// A board of one black rectangle of wide x high pixels, its corner at (100, 100), at dpi.
std::string makeBoard(const test::TempDir& dir, const std::string& name, int dpi, int wide,
                      int high) {
  const std::string path = dir.file(name);
  run("convert -size " + std::to_string(wide + 200) + "x" + std::to_string(high + 200) +
      " xc:white -fill black -draw 'rectangle 100,100 " + std::to_string(99 + wide) + "," +
      std::to_string(99 + high) + "' -monochrome -density " + std::to_string(dpi) +
      " -units PixelsPerInch BMP3:" + shellQuote(path));
  return path;
}

// The extent in millimetres of every feed move below the surface, as LinuxCNC reads the file.
struct Extent {
  double width = 0;
  double height = 0;
};
Extent cutExtent(const std::string& gcodePath) {
  const auto r = test::runRs274(gcodePath);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::regex feed(R"(STRAIGHT_FEED\((-?[\d.]+), (-?[\d.]+), (-?[\d.]+),)");
  double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
  std::istringstream in(r.out);
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (!std::regex_search(line, m, feed) || std::stod(m[3]) >= 0) continue;
    left = std::min(left, std::stod(m[1]));
    right = std::max(right, std::stod(m[1]));
    bottom = std::min(bottom, std::stod(m[2]));
    top = std::max(top, std::stod(m[2]));
  }
  return {right - left, top - bottom};
}

class TrueSizeTest : public testing::Test {
 protected:
  void SetUp() override {
    test::requireProgram("convert", "imagemagick");
    // 1181 x 709 pixels at 600 dpi: 49.996 x 30.015 mm.
    board_ = makeBoard(dir_, "board.bmp", 600, 1181, 709);
  }
  test::CommandResult cli(const std::string& args) { return test::runCliIn(dir_.path(), args); }

  static constexpr double kBoardWidth = 1181 * kMmPerInch / 600;
  static constexpr double kBoardHeight = 709 * kMmPerInch / 600;
  test::TempDir dir_;
  std::string board_;
};

TEST_F(TrueSizeTest, A600DpiBoardTakesItsFactorsAndHearsThatFactor2IsAFifthTooLarge) {
  const auto r = cli("open board.bmp");
  // A notice: the run goes on and ends well.
  EXPECT_EQ(r.status, 0) << r.err;
  // 39.39 units a mm over 23.622 pixels a mm is 1.6675; 2 / 1.6675 is 1.1994.
  EXPECT_NE(r.err.find("MessageBox: Faktor 2 statt 1,668: Der Auftrag wird 19,9 % größer als die "
                       "Vorlage. Abhilfe: \"Auflösung anpassen\" im Menü Bild"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("geladen: board.bmp (600 dpi: Faktor 2, PIXPROMM 24)\n"), std::string::npos)
      << r.err;
}

TEST_F(TrueSizeTest, AfterAuflosungAnpassenTheOutlinesGcodeHasTheBoardsSize) {
  test::requireProgram("rs274", "linuxcnc-uspace");
  const auto r = cli("open board.bmp resolution outline save nc board.nc");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Auflösung angepasst (1000,5 dpi: Faktor 1, PIXPROMM 39)"),
            std::string::npos)
      << r.err;
  const Extent e = cutExtent(dir_.file("board.nc"));
  EXPECT_NEAR(e.width / kBoardWidth, 1.0, 0.005) << e.width << " mm";
  EXPECT_NEAR(e.height / kBoardHeight, 1.0, 0.005) << e.height << " mm";

  // Without the resampling, factor 2 makes it a fifth larger, as the notice said.
  ASSERT_EQ(cli("open board.bmp outline save nc whole.nc").status, 0);
  const Extent whole = cutExtent(dir_.file("whole.nc"));
  EXPECT_NEAR(whole.width / kBoardWidth, 1.199, 0.005) << whole.width << " mm";
}

// The header's size is the extent of the cuts, not of the optimised job's travel from the
// mounting point (0, 0), which lies 100 pixels left of and above the board.
TEST_F(TrueSizeTest, TheGcodeHeaderGivesTheExtentOfTheCuts) {
  test::requireProgram("rs274", "linuxcnc-uspace");
  ASSERT_EQ(cli("open board.bmp resolution outline optimise save nc board.nc").status, 0);
  const std::string gcode = test::readFile(dir_.file("board.nc"));
  const std::regex size(R"(^\(Talvoren G-Code: \d+ Eintraege, ([\d.]+) x ([\d.]+) mm\)\n)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(gcode, m, size)) << gcode.substr(0, 200);
  const Extent e = cutExtent(dir_.file("board.nc"));
  EXPECT_NEAR(std::stod(m[1]), e.width, 0.0002);
  EXPECT_NEAR(std::stod(m[2]), e.height, 0.0002);
  EXPECT_LT(e.width, kBoardWidth * 1.005);
}

TEST_F(TrueSizeTest, WithAuflosungNutzenOffTheSettingsStayAsRead) {
  dir_.write("alt.ini", "[BMPCONVERT]\nBMPXFAKTOR=30\nAUFLOESUNG_NUTZEN=0\n");
  const auto r = cli("--ini alt.ini open board.bmp");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Ini-Datei fehlt\ngeladen: board.bmp\n");
}

TEST_F(TrueSizeTest, PicturesThatDoNotSayTheirResolutionKeepTheSettings) {
  for (const char* density :
       {"", "-density 72 -units PixelsPerInch", "-density 96 -units PixelsPerInch"}) {
    run(std::string("convert -size 40x30 xc:white ") + density +
        " BMP3:" + shellQuote(dir_.file("plain.bmp")));
    const auto r = cli("open plain.bmp");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "Bereit\ngeladen: plain.bmp\n") << density;
  }
}

// A resolution no artwork has is passed over with a notice: the picture is one without a
// resolution, and the settings stay as read. At the ends of the range it is taken.
TEST_F(TrueSizeTest, AnAbsurdResolutionIsPassedOverWithANotice) {
  struct Case {
    std::string density;  // ImageMagick's options
    std::string notice;   // empty when the resolution is taken
  };
  const std::string range =
      " als Auflösung; das kann keine Vorlage sein (50 bis 10000 dpi). Das Bild gilt als eines "
      "ohne Auflösung, es gelten die Einstellungen aus Talvoren.ini.";
  const Case cases[] = {
      {"-density 0.01 -units PixelsPerCentimeter",
       "Die Datei nennt 1 Bildpunkt je Meter (0,03 dpi)" + range},
      {"-density 19 -units PixelsPerCentimeter",
       "Die Datei nennt 1900 Bildpunkte je Meter (48 dpi)" + range},
      {"-density 4000 -units PixelsPerCentimeter",
       "Die Datei nennt 400000 Bildpunkte je Meter (10160 dpi)" + range},
      {"-density 600x1 -units PixelsPerCentimeter",
       "Die Datei nennt 60000 Bildpunkte je Meter (1524 dpi) × 100 Bildpunkte je Meter (2,54 dpi)" +
           range},
      // 1968 and 393700 pixels a metre, as ImageMagick cuts the fraction off.
      {"-density 50 -units PixelsPerInch", ""},
      {"-density 10000 -units PixelsPerInch", ""},
  };
  for (const Case& c : cases) {
    run("convert -size 40x30 xc:white " + c.density + " BMP3:" + shellQuote(dir_.file("bild.bmp")));
    const auto r = cli("open bild.bmp resolution");
    if (c.notice.empty()) {
      EXPECT_EQ(r.status, 0) << c.density << '\n' << r.err;
      EXPECT_NE(r.err.find("geladen: bild.bmp ("), std::string::npos) << r.err;
      continue;
    }
    // "Auflösung anpassen" then finds none, as in a picture that never had one.
    EXPECT_EQ(r.status, 1) << c.density;
    EXPECT_EQ(r.err.substr(0, r.err.find("MessageBox: Das Bild hat keine Auflösung")),
              "Bereit\nMessageBox: " + c.notice + "\ngeladen: bild.bmp\n")
        << c.density;
  }
}

TEST_F(TrueSizeTest, APictureWithoutResolutionCannotBeAdjusted) {
  run("convert -size 40x30 xc:white BMP3:" + shellQuote(dir_.file("plain.bmp")));
  const auto r = cli("open plain.bmp resolution");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("MessageBox: Das Bild hat keine Auflösung. Bitte zuerst eine setzen, zum "
                       "Beispiel mit ImageMagick: convert bild.bmp -density 600 -units "
                       "PixelsPerInch bild.bmp"),
            std::string::npos)
      << r.err;
}

TEST_F(TrueSizeTest, TheScalingCommandWarnsWhenItsRoundingIsFarOff) {
  // 100 mm over 2362 pixels: 1.668 becomes 2.
  auto r = cli("--trace scale 100 50 2462 50");
  EXPECT_EQ(r.status, 0);
  // After the factor, which the message shows as before.
  EXPECT_NE(r.err.find("Mitteilung: Skalierung:2\nMessageBox: Faktor 2 statt 1,668: Der Auftrag "
                       "wird 19,9 % größer"),
            std::string::npos)
      << r.err;
  // 100 mm over 131 pixels: 30.07 becomes 30, 0.2 % off.
  r = cli("scale 100 50 231 50");
  EXPECT_EQ(r.err.find("MessageBox"), std::string::npos) << r.err;
}

struct ResampleCase {
  const char* name;
  int dpi;
  int factor;        // the smallest whole k with 39.39 / k pixels a mm at least the picture's
  double resultDpi;  // 39.39 / k pixels a mm in dots per inch
};

class ResampleTest : public testing::TestWithParam<ResampleCase> {};

// The result is what ImageMagick's point sampling gives for the same size, still 1 bit, and it
// carries its new resolution.
TEST_P(ResampleTest, SamplesLikeImageMagickAndKeepsOneBit) {
  test::requireProgram("convert", "imagemagick");
  const ResampleCase& c = GetParam();
  test::TempDir dir;
  run("convert -size 137x93 xc:white -fill black -draw 'circle 40,40 60,50' "
      "-draw 'rectangle 80,10 120,80' -draw 'line 0,92 136,0' -monochrome -density " +
      std::to_string(c.dpi) + " -units PixelsPerInch BMP3:" + shellQuote(dir.file("in.bmp")));
  const auto r = test::runCliIn(dir.path(), "open in.bmp resolution save bmp out.bmp");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Faktor " + std::to_string(c.factor) + ","), std::string::npos) << r.err;

  const Picture out = readBmpFile(dir.file("out.bmp"));
  EXPECT_EQ(out.format(), PixelFormat::Bits1);
  // New size: the old one times the resolutions' ratio, rounded.
  EXPECT_EQ(out.width(), static_cast<int>(137 * c.resultDpi / c.dpi + 0.5));
  EXPECT_EQ(out.height(), static_cast<int>(93 * c.resultDpi / c.dpi + 0.5));
  ASSERT_TRUE(out.resolution().has_value());
  EXPECT_NEAR(out.resolution()->xPerMm * kMmPerInch, c.resultDpi, 0.02);

  run("convert " + shellQuote(dir.file("in.bmp")) + " -sample " + std::to_string(out.width()) +
      "x" + std::to_string(out.height()) + "! BMP3:" + shellQuote(dir.file("theirs.bmp")));
  EXPECT_EQ(out.colors(), readBmpFile(dir.file("theirs.bmp")).colors());
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ResampleTest,
                         testing::Values(ResampleCase{"Dpi150", 150, 6, 166.75},
                                         ResampleCase{"Dpi300", 300, 3, 333.5},
                                         ResampleCase{"Dpi600", 600, 1, 1000.506},
                                         ResampleCase{"Dpi1200", 1200, 1, 1000.506}),
                         [](const testing::TestParamInfo<ResampleCase>& c) {
                           return std::string(c.param.name);
                         });

}  // namespace
}  // namespace talvoren
