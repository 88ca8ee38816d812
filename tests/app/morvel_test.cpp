/*
 * Checks the program object TMorvel from start to exit against a host that records what it is
 * shown. The start tests feed INI text in and look at the settings, the buffer capacity and the
 * greeting that come out. The later ones bring the program into a known state, run a menu handler
 * through run(), and compare the host's records with the picture, the job and the settings. The
 * last test uses handlers that throw, to check that run() turns exceptions into boxes and leaves
 * the program usable. Each test builds its own program, so their order does not matter.
 */
#include "app/morvel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <stdexcept>

#include <string>
#include <vector>

#include "app/host.h"
#include "platform/bmp_codec.h"
#include "platform/io_error.h"
#include "support/job_entries.h"
#include "support/recording_host.h"
#include "support/started_program.h"

namespace talvoren {
namespace {

using Started = test::StartedProgram;

TEST(StartUpTest, WithoutAnIniFileGreetsWithIniDateiFehltAndTakesTheDefaults) {
  Started s("");
  // The whole list is compared, so an extra line or another order at start fails too.
  EXPECT_EQ(s.startLines,
            (std::vector<std::string>{"Morvel.Caption: Talvoren", "Mitteilung: Ini-Datei fehlt",
                                      "BuffNutz: 0 %"}));
  const ConvertSettings& c = s.morvel->settings();
  const std::vector<int> values = {c.Raster,         c.RasterHor,   c.PixProDrill,
                                   c.PixProDrillMin, c.BmpXFaktor,  c.BmpYFaktor,
                                   c.WinkelDiff,     c.PixProLinie, c.PixProMM};
  EXPECT_EQ(values, (std::vector<int>{2, 6, 30, 10, 30, 30, 3, 1, 4}));
  EXPECT_EQ(s.morvel->plotBuffer().capacity(), 50000u);
  EXPECT_TRUE(s.host.pictureWindowVisible);
}

// Section and key names are accepted in small letters too. Numbers may be decimal or hexadecimal
// with 0x or $, and wrap at 16 bits: 65566 - 65536 = 30, and -1 becomes 65535. A value that is no
// number, such as vier, leaves the default, here 4.
TEST(StartUpTest, ReadsTheStartMessageAndTheSettings) {
  Started s(
      "[talvoren]\nSTARTMSG=Bereit\n[BMPCONVERT]\nbmpxfaktor=0x1E\nBMPYFAKTOR=65566\n"
      "WINKELDIFF=$10\nRASTER=-1\nPIXPROMM=vier\n");
  EXPECT_EQ(s.host.mitteilung, "Bereit");
  EXPECT_EQ(s.morvel->settings().BmpXFaktor, 30);
  EXPECT_EQ(s.morvel->settings().BmpYFaktor, 30);
  EXPECT_EQ(s.morvel->settings().WinkelDiff, 16);
  EXPECT_EQ(s.morvel->settings().Raster, 65535);
  EXPECT_EQ(s.morvel->settings().PixProMM, 4);
}

TEST(StartUpTest, LeavesTheStartPictureWhiteWithTheWhitePenAtOneOne) {
  Started s("");
  const Picture& p = s.morvel->picture();
  EXPECT_EQ(p.width(), 984);
  EXPECT_EQ(p.height(), 728);
  EXPECT_EQ(p.pixel(1, 1), clWhite);
  // Start leaves the pen in another state than New does, which sets it to black at 0,0.
  EXPECT_EQ(p.tools().penColor, clWhite);
  EXPECT_EQ(p.tools().penPos, (PixelPoint{1, 1}));
}

struct CapacityCase {
  const char* value;
  std::size_t capacity;
  // True when the default is used and a complaint takes the place of the start message.
  bool complains;
};

// GoogleTest finds this function through the type's namespace and uses it to print the parameter,
// so it must stay in the same namespace as the struct.
void PrintTo(const CapacityCase& c, std::ostream* os) {
  *os << c.value;
}

class BufferCapacityTest : public testing::TestWithParam<CapacityCase> {};

TEST_P(BufferCapacityTest, TakesTheKeyOrTheDefaultAndSaysSo) {
  // STARTMSG is set so that an accepted value shows as Bereit and a refused one as the complaint.
  Started s(std::string("[TALVOREN]\nSTARTMSG=Bereit\nPUFFERGROESSE=") + GetParam().value + "\n");
  EXPECT_EQ(s.morvel->plotBuffer().capacity(), GetParam().capacity);
  EXPECT_EQ(s.host.mitteilung,
            GetParam().complains ? "PUFFERGROESSE ungültig, 50000 verwendet" : "Bereit");
  EXPECT_EQ(test::entryText(s.morvel->plotBuffer(), 0), "ENDE");
}

// Both limits are inclusive: 50000 and 10000000 are taken, while 49999 and 10000001 fall back to
// 50000, as a negative number and plain text do.
INSTANTIATE_TEST_SUITE_P(
    CapacityTable, BufferCapacityTest,
    testing::Values(CapacityCase{"50000", 50000, false}, CapacityCase{"250000", 250000, false},
                    CapacityCase{"10000000", 10000000, false}, CapacityCase{"49999", 50000, true},
                    CapacityCase{"10000001", 50000, true}, CapacityCase{"-5", 50000, true},
                    CapacityCase{"viel", 50000, true}));

struct DeviationCase {
  const char* line;  // the line in [BMPCONVERT], empty for none
  double pixels;
  bool complains;
};

void PrintTo(const DeviationCase& c, std::ostream* os) {
  *os << c.line;
}

class MaxAbweichungTest : public testing::TestWithParam<DeviationCase> {};

TEST_P(MaxAbweichungTest, TakesTheKeyOrTheDefaultAndSaysSo) {
  Started s(std::string("[TALVOREN]\nSTARTMSG=Bereit\n[BMPCONVERT]\n") + GetParam().line + "\n");
  // Exact comparison of doubles works here because 0, 0.25, 1, 1.5 and 10 have exact binary forms;
  // a row with 0.1 would depend on how the text is converted.
  EXPECT_EQ(s.morvel->settings().MaxAbweichung, GetParam().pixels);
  EXPECT_EQ(s.host.mitteilung,
            GetParam().complains ? "MAXABWEICHUNG ungültig, 1 verwendet" : "Bereit");
}

// A missing key and an empty value both give 1 without a complaint. Comma and point both work as
// the decimal sign, and 0 and 10 still belong to the range. The nan row matters because every
// ordered comparison with NaN is false, so a check for too small or too large alone would let it
// through.
INSTANTIATE_TEST_SUITE_P(DeviationTable, MaxAbweichungTest,
                         testing::Values(DeviationCase{"", 1, false},
                                         DeviationCase{"MAXABWEICHUNG=", 1, false},
                                         DeviationCase{"MAXABWEICHUNG=0", 0, false},
                                         DeviationCase{"maxabweichung=1,5", 1.5, false},
                                         DeviationCase{"MAXABWEICHUNG=0.25", 0.25, false},
                                         DeviationCase{"MAXABWEICHUNG=10", 10, false},
                                         DeviationCase{"MAXABWEICHUNG=10.01", 1, true},
                                         DeviationCase{"MAXABWEICHUNG=-0.5", 1, true},
                                         DeviationCase{"MAXABWEICHUNG=1.5.1", 1, true},
                                         DeviationCase{"MAXABWEICHUNG=eins", 1, true},
                                         DeviationCase{"MAXABWEICHUNG=nan", 1, true}));

TEST(NewTest, EmptiesTheJobAndMakesAWhite800By600Picture) {
  Started s("[TALVOREN]\nSTARTMSG=Bereit\n");
  // Job, pen and one pixel are changed first; otherwise a New that reset nothing of them could go
  // unnoticed.
  test::setEntry(s.morvel->plotBuffer(), 0, "PU;");
  test::setEntry(s.morvel->plotBuffer(), 1, "ENDE");
  s.morvel->picture().tools().penColor = clRed;
  s.morvel->picture().setPixel(3, 3, clBlack);
  // Drops the lines recorded so far, so the list below holds just what New itself shows.
  s.lines.clear();
  s.morvel->run(&TMorvel::MenuNeuClick);
  EXPECT_EQ(s.lines, (std::vector<std::string>{"Morvel.Caption: Talvoren - [Namenlos]",
                                               "ImageDispForm.Caption: Talvoren - [Namenlos]",
                                               "Mitteilung: Bereit", "BuffNutz: 0 %"}));
  EXPECT_EQ(test::entryText(s.morvel->plotBuffer(), 0), "ENDE");
  const Picture& p = s.morvel->picture();
  EXPECT_EQ(p.width(), 800);
  EXPECT_EQ(p.height(), 600);
  EXPECT_EQ(p.pixel(3, 3), clWhite);
  EXPECT_EQ(p.pixel(799, 599), clWhite);
  EXPECT_EQ(p.tools().penColor, clBlack);
  EXPECT_EQ(p.tools().penPos, (PixelPoint{0, 0}));
  EXPECT_EQ(p.tools().brushColor, clWhite);
  // Namenlos is caption text only; the stored document name is empty.
  EXPECT_TRUE(s.morvel->documentName().empty());
}

TEST(NewTest, ForgetsThePicturesResolutionAndTheDesignFrame) {
  Started s;
  s.morvel->picture().setResolution(Resolution{23.622, 23.622});
  s.morvel->setDesignFrame(DesignFrame{100, 80});
  s.morvel->run(&TMorvel::MenuNeuClick);
  EXPECT_FALSE(s.morvel->picture().resolution().has_value());
  EXPECT_FALSE(s.morvel->designFrame().has_value());
}

// The first proposal is kept and returned for later ones, so 10, 90 also answers the proposal -5,
// 40. New forgets the frame, after which the same -5, 40 is accepted as a first proposal.
TEST(DesignFrameTest, TheFirstProposalSetsTheFrameAndLaterOnesKeepIt) {
  Started s;
  EXPECT_FALSE(s.morvel->designFrame().has_value());
  EXPECT_EQ(s.morvel->designFrameFor(DesignFrame{10, 90}), (DesignFrame{10, 90}));
  EXPECT_EQ(s.morvel->designFrameFor(DesignFrame{-5, 40}), (DesignFrame{10, 90}));
  s.morvel->run(&TMorvel::MenuNeuClick);
  EXPECT_EQ(s.morvel->designFrameFor(DesignFrame{-5, 40}), (DesignFrame{-5, 40}));
}

// A picture saved with this resolution, opened as the user would.
void openPictureAt(Started& s, const std::string& name, Resolution resolution) {
  Picture picture(20, 10, PixelFormat::Bits1);
  // BMP headers count whole pixels per metre, so a resolution with three decimals per millimetre
  // survives the file: 23.622 is stored as 23622.
  picture.setResolution(resolution);
  const std::string path = s.dir.file(name);
  writeBmpFile(path, picture);
  s.open(path);
}

TEST(ResolutionTest, SetsTheFactorsAndScalesTheHoleSizesFromTheIniValues) {
  Started s(
      "[BMPCONVERT]\nAUFLOESUNG_NUTZEN=1\nPIXPRODRILL=30\nPIXPRODRILLMIN=10\nPIXPROMM=4\n"
      "RASTER=3\n");
  // 600 dpi: 23.622 pixels a mm; 39.39 / 23.622 = 1.67; 30 and 10 pixels meant at 4 a mm.
  openPictureAt(s, "a.bmp", Resolution{23.622, 23.622});
  // This is a copy, so it must be fetched again after the second picture is opened.
  ConvertSettings c = s.morvel->settings();
  EXPECT_EQ(c.BmpXFaktor, 2);
  EXPECT_EQ(c.BmpYFaktor, 2);
  // 23.622 pixels a mm, rounded to a whole number.
  EXPECT_EQ(c.PixProMM, 24);
  EXPECT_EQ(c.PixProDrill, 177);    // 30 * 23.622 / 4 = 177.2
  EXPECT_EQ(c.PixProDrillMin, 59);  // 10 * 23.622 / 4 = 59.1
  // The resolution does not touch this value; it stays as the INI gives it.
  EXPECT_EQ(c.Raster, 3);
  EXPECT_EQ(s.host.notices.size(), 1u);

  // A second picture starts again from the INI's values, not from the first picture's.
  // 300 x 150 dpi: 11.811 and 5.906 pixels a mm.
  openPictureAt(s, "b.bmp", Resolution{11.811, 5.906});
  c = s.morvel->settings();
  EXPECT_EQ(c.BmpXFaktor, 3);    // 3.335
  EXPECT_EQ(c.BmpYFaktor, 7);    // 6.670
  // The hole size follows the horizontal resolution: 30 * 11.811 / 4 = 88.6, where the vertical
  // one would give 30 * 5.906 / 4 = 44.3.
  EXPECT_EQ(c.PixProDrill, 89);  // 88.6
  EXPECT_EQ(s.host.mitteilung, "geladen: b.bmp (300 × 150 dpi: Faktor 3 × 7, PIXPROMM 12)");
}

TEST(ResolutionTest, MirroringSwapsTheResolutionsAxes) {
  Started s;
  // The two axes must differ here, or a missing swap would not show.
  s.morvel->picture().setResolution(Resolution{11.811, 23.622});
  s.morvel->run(&TMorvel::MenuSpiegelnClick);
  EXPECT_EQ(s.morvel->picture().resolution(), (Resolution{23.622, 11.811}));
}

TEST(PreviewTest, TogglesTheWindowAndNamesTheDocumentOfThreeOrMoreCharacters) {
  Started s("");
  s.morvel->run(&TMorvel::MenuVorschauClick);
  EXPECT_FALSE(s.host.pictureWindowVisible);
  EXPECT_FALSE(s.morvel->previewChecked());
  s.morvel->run(&TMorvel::MenuVorschauClick);
  EXPECT_TRUE(s.host.pictureWindowVisible);
  EXPECT_TRUE(s.morvel->previewChecked());
  // No document has a name yet. The small n is part of the expected text; New writes Namenlos with
  // a capital.
  EXPECT_EQ(s.host.pictureCaption, "Talvoren - [namenlos]");
}

TEST(PreviewTest, ClosingTheWindowClearsTheCheckMark) {
  Started s("");
  // Stands for the user closing the window itself, not through the menu. The check mark must
  // follow, or the next menu click would try to hide a window that is already gone.
  s.morvel->DispClose();
  EXPECT_FALSE(s.morvel->previewChecked());
  s.morvel->run(&TMorvel::MenuVorschauClick);
  EXPECT_TRUE(s.morvel->previewChecked());
}

TEST(HelpTest, OpensTheHelpDocumentBesideTheProgram) {
  Started s("");
  // The document is written after the program was built, so the click must find a file that was
  // not there at start.
  s.dir.write("Talvoren.html", "<html></html>");
  s.morvel->run(&TMorvel::MenuHilfeThemenClick);
  EXPECT_EQ(s.host.helpPath, s.dir.path() + "/Talvoren.html");
  EXPECT_TRUE(s.host.boxes.empty());
}

TEST(HelpTest, AMissingHelpDocumentIsReportedWithItsPath) {
  Started s("");
  s.morvel->run(&TMorvel::MenuHilfeThemenClick);
  EXPECT_TRUE(s.host.helpPath.empty());
  EXPECT_EQ(s.host.boxes, std::vector<std::string>{"MessageBox: Hilfedatei nicht gefunden: " +
                                                   s.dir.path() + "/Talvoren.html"});
}

TEST(InfoTest, ShowsTheProgramsTextsAndTheMemoryInKilobytes) {
  Started s("");
  s.morvel->run(&TMorvel::MenuInfoClick);
  // ASSERT ends the test here if no box was shown, before the empty optional is dereferenced
  // below.
  ASSERT_TRUE(s.host.info.has_value());
  EXPECT_EQ(s.host.info->caption, "Talvoren Infos");
  EXPECT_EQ(s.host.info->productName, "Talvoren");
  EXPECT_EQ(s.host.info->version, "V0.01 vom Sept 1999");
  EXPECT_TRUE(s.host.info->memory.starts_with("Arbeitsspeicher gesamt:  "));
  EXPECT_TRUE(s.host.info->memory.ends_with(" KB"));
  // The fixed texts before and after the number contain no point, so one found here comes from the
  // number, as its thousands separator.
  EXPECT_NE(s.host.info->memory.find('.'), std::string::npos);  // a machine has megabytes
}

TEST(ExitTest, ClosesTheMainWindow) {
  Started s("");
  s.morvel->run(&TMorvel::MenuBeendenClick);
  EXPECT_TRUE(s.host.quitRequested);
}

// Handlers that fail half-way: the dispatcher shows the error and the program goes on.
struct FailingMorvel : TMorvel {
  using TMorvel::TMorvel;
  // Like the other failing handlers, it blackens the picture before it throws, so the test can see
  // that work done before the fault is kept.
  void failOnTheDevice() {
    picture().fill(clBlack);
    throw IoError::fromErrno(ENOENT, "/dev/ttyUSB0");
  }
  void runOutOfMemory() {
    picture().fill(clBlack);
    throw std::bad_alloc();
  }
  void breakAnInvariant() {
    picture().fill(clBlack);
    throw std::logic_error("Eintrag ausserhalb des Puffers");
  }
  // A pass that took the start picture of 24 bits for one of palette indexes.
  void readTheWrongStorage() {
    picture().fill(clBlack);
    (void)picture().indexRow(0);
  }
};

// An IoError is shown with its own text and path, while the other exceptions get the prefix
// Interner Fehler and their what() text. The fourth case throws from inside indexRow, not from the
// handler's own code.
TEST(DispatcherTest, TurnsEveryFailureIntoTheErrorBoxAndTheProgramGoesOn) {
  struct Case {
    void (FailingMorvel::*handler)();
    const char* box;
  };
  const Case cases[] = {
      {&FailingMorvel::failOnTheDevice, "ErrorBox: Datei nicht gefunden: /dev/ttyUSB0"},
      {&FailingMorvel::runOutOfMemory, "ErrorBox: Interner Fehler: std::bad_alloc"},
      {&FailingMorvel::breakAnInvariant,
       "ErrorBox: Interner Fehler: Eintrag ausserhalb des Puffers"},
      {&FailingMorvel::readTheWrongStorage,
       "ErrorBox: Interner Fehler: Bildpunkte als Indizes verlangt, das Bild speichert Farben"},
  };
  // Host and program are new for each case, so the count of boxes starts at none.
  for (const Case& c : cases) {
    test::RecordingHost host;
    FailingMorvel morvel(host, {"/nonexistent/Talvoren.ini", "/nonexistent/"});
    morvel.start();
    // run() takes handlers of the base class, so the pointer is cast down to that type. Calling it
    // is valid only because the object really is a FailingMorvel.
    morvel.run(static_cast<TMorvel::Handler>(c.handler));
    EXPECT_EQ(host.boxes, std::vector<std::string>{c.box});
    // What the command did before it failed stays; the next command works on it.
    EXPECT_EQ(morvel.picture().pixel(0, 0), clBlack);
    // Inverting turns the black left by the failed handler into white, which proves that the next
    // command runs on the same picture.
    morvel.run(&TMorvel::MenuInvertClick);
    EXPECT_EQ(morvel.picture().pixel(0, 0), clWhite) << c.box;
    EXPECT_EQ(host.mitteilung, "konvertieren beendet");
    // Still the one box of the fault: the command after it reported nothing.
    EXPECT_EQ(host.boxes.size(), 1u);
  }
}

}  // namespace
}  // namespace talvoren
