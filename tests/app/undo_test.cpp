// Undo and Redo on the program's own state: every command that changed the picture, the job or
// the board's frame is a step, within the memory bound of RUECKGAENGIG_MB.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/morvel.h"
#include "platform/bmp_codec.h"
#include "support/started_program.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

using Started = test::StartedProgram;

// What the test compares of a state: the picture's colours, the job and the frame.
struct Seen {
  std::vector<Color> picture;
  std::vector<std::string> job;
  std::optional<DesignFrame> frame;
  friend bool operator==(const Seen&, const Seen&) = default;
};

Seen seen(const Started& s) {
  return {s.morvel->picture().colors(), s.entries(), s.morvel->designFrame()};
}

// A board of w x h pixels: two black pads, one left of the middle.
void writeBoard(const std::string& path, int w, int h) {
  Picture board(w, h, PixelFormat::Bits8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool left = x >= w / 8 && x < w / 4 && y >= h / 4 && y < h / 2;
      const bool right = x >= w / 2 && x < w / 2 + w / 8 && y >= h / 2 && y < h / 2 + h / 8;
      if (left || right) board.setPixel(x, y, clBlack);
    }
  writeBmpFile(path, board);
}

constexpr const char* kDrill = "M48\nMETRIC\nT1C0.800\n%\nT1\nX10.0Y-10.0\nX20.0Y-15.0\nM30\n";

TEST(UndoTest, TakesBackPictureJobAndFrameStepByStepAndRedoesThem) {
  Started s("[TALVOREN]\nSTARTMSG=Bereit\n");
  writeBoard(s.dir.file("board.bmp"), 200, 120);
  s.dir.write("board.drl", kDrill);
  std::vector<Seen> states;
  states.push_back(seen(s));
  s.open(s.dir.file("board.bmp"));
  states.push_back(seen(s));
  s.morvel->run(&TMorvel::MenuSpiegelnClick);
  states.push_back(seen(s));
  s.morvel->run(&TMorvel::MenuBMPOutLineVektClick);
  states.push_back(seen(s));
  s.open(s.dir.file("board.drl"));
  states.push_back(seen(s));
  ASSERT_TRUE(states.back().frame);

  for (std::size_t k = states.size() - 1; k > 0; --k) {
    s.morvel->run(&TMorvel::MenuRueckgaengigClick);
    EXPECT_EQ(seen(s), states[k - 1]) << "after undoing step " << k;
  }
  s.morvel->run(&TMorvel::MenuRueckgaengigClick);
  EXPECT_EQ(s.host.mitteilung, "Nichts rückgängig zu machen");
  EXPECT_EQ(seen(s), states[0]);

  s.morvel->run(&TMorvel::MenuWiederholenClick);
  s.morvel->run(&TMorvel::MenuWiederholenClick);
  EXPECT_EQ(seen(s), states[2]);
  EXPECT_EQ(s.host.mitteilung, "Wiederholt: Spiegeln");
  // A new command leaves nothing to redo.
  s.morvel->run(&TMorvel::MenuInvertClick);
  s.morvel->run(&TMorvel::MenuWiederholenClick);
  EXPECT_EQ(s.host.mitteilung, "Nichts zu wiederholen");
  s.morvel->run(&TMorvel::MenuRueckgaengigClick);
  EXPECT_EQ(s.host.mitteilung, "Rückgängig: Invertiere Farben");
  EXPECT_EQ(seen(s), states[2]);
}

// A job that asks the machine for its own feed (the cut-out's end mill, VORSCHUB of
// [AUSSCHNEIDEN]) gets it back with Undo, so that the G-code written after Undo cuts as the job
// was made.
TEST(UndoTest, AJobTakenBackKeepsTheFeedOfItsOwnTool) {
  Started s("[TALVOREN]\nSTARTMSG=Bereit\n[AUSSCHNEIDEN]\nVORSCHUB=300\n");
  writeBoard(s.dir.file("board.bmp"), 200, 120);
  s.open(s.dir.file("board.bmp"));
  s.morvel->run(&TMorvel::MenuAusschneidenClick);
  const JobMachining cutout = s.morvel->plotBuffer().machining();
  ASSERT_EQ(cutout.feed, MmPerMinute{300});
  s.morvel->run(&TMorvel::MenuBMPOutLineVektClick);
  ASSERT_NE(s.morvel->plotBuffer().machining(), cutout);
  s.morvel->run(&TMorvel::MenuRueckgaengigClick);
  EXPECT_EQ(s.morvel->plotBuffer().machining(), cutout);
  s.morvel->run(&TMorvel::MenuWiederholenClick);
  EXPECT_EQ(s.morvel->plotBuffer().machining(), JobMachining{});
}

// Undoing the opening of a Gerber layer over a picture brings back the picture as a picture:
// the cut-out then follows its dark area again, as it did before the layer, not the layer's
// outline.
TEST(UndoTest, ALayerTakenBackLeavesThePictureItWasOpenedOver) {
  const auto started = [] {
    auto s = std::make_unique<Started>("[TALVOREN]\nSTARTMSG=Bereit\n");
    s->morvel->setGerberHelper(test::binDir() + "/talvoren-gerber", 60);
    writeBoard(s->dir.file("board.bmp"), 200, 120);
    s->open(s->dir.file("board.bmp"));
    return s;
  };
  const auto fresh = started();
  fresh->morvel->run(&TMorvel::MenuAusschneidenClick);
  const std::vector<std::string> pictureCut = fresh->entries();

  const auto s = started();
  s->dir.write("outline.gbr",
               "%FSLAX46Y46*%\n%MOMM*%\n%ADD10C,0.100000*%\nD10*\nG01*\nX0Y0D02*\n"
               "X30000000Y0D01*\nX30000000Y20000000D01*\nX0Y20000000D01*\nX0Y0D01*\nM02*\n");
  s->open(s->dir.file("outline.gbr"));
  s->morvel->run(&TMorvel::MenuRueckgaengigClick);
  EXPECT_EQ(s->host.mitteilung, "Rückgängig: Öffnen...");
  s->morvel->run(&TMorvel::MenuAusschneidenClick);
  EXPECT_EQ(s->entries(), pictureCut);
}

// Saving and a command refused for its settings change nothing: Undo goes past them.
TEST(UndoTest, CommandsThatChangeNothingAreNoSteps) {
  Started s("[TALVOREN]\nSTARTMSG=Bereit\n[BMPCONVERT]\nPIXPROLINIE=0\n");
  writeBoard(s.dir.file("board.bmp"), 200, 120);
  s.open(s.dir.file("board.bmp"));
  s.morvel->run(&TMorvel::MenuSpiegelnClick);
  const Seen mirrored = seen(s);
  s.saveAs(s.dir.file("board.plt"), 1);
  s.morvel->run(&TMorvel::MenuBMPInLineVektClick);  // refused: PIXPROLINIE = 0
  EXPECT_EQ(seen(s), mirrored);
  s.morvel->run(&TMorvel::MenuRueckgaengigClick);
  EXPECT_EQ(s.host.mitteilung, "Rückgängig: Spiegeln");
}

// A command run during another's pump belongs to that step: one Undo takes both back.
TEST(UndoTest, ACommandRunDuringAPumpIsPartOfTheStep) {
  Started s("[TALVOREN]\nSTARTMSG=Bereit\n");
  writeBoard(s.dir.file("board.bmp"), 200, 120);
  s.open(s.dir.file("board.bmp"));
  const Seen before = seen(s);
  bool nested = false;
  s.host.onPump = [&] {
    if (nested) return;
    nested = true;
    s.morvel->run(&TMorvel::MenuInvertClick);
  };
  s.morvel->run(&TMorvel::MenuBMPOutLineVektClick);
  s.host.onPump = nullptr;
  ASSERT_TRUE(nested);
  s.morvel->run(&TMorvel::MenuRueckgaengigClick);
  EXPECT_EQ(s.host.mitteilung, "Rückgängig: Out-Line Vekt.");
  EXPECT_EQ(seen(s), before);
}

// At 1 MB a picture of 640 x 512 at a byte a pixel (a third of a MB) leaves room for three steps;
// the oldest goes first.
TEST(UndoTest, TheMemoryBoundKeepsTheNewestSteps) {
  Started s("[TALVOREN]\nSTARTMSG=Bereit\nRUECKGAENGIG_MB=1\n");
  writeBoard(s.dir.file("board.bmp"), 640, 512);
  s.open(s.dir.file("board.bmp"));
  s.morvel->run(&TMorvel::MenuSpiegelnClick);
  const Seen firstStep = seen(s);
  s.morvel->run(&TMorvel::MenuInvertClick);
  s.morvel->run(&TMorvel::MenuSpiegelnClick);
  s.morvel->run(&TMorvel::MenuInvertClick);
  for (int i = 0; i < 3; ++i)
    s.morvel->run(&TMorvel::MenuRueckgaengigClick);
  EXPECT_EQ(seen(s), firstStep);
  s.morvel->run(&TMorvel::MenuRueckgaengigClick);
  EXPECT_EQ(s.host.mitteilung, "Nichts rückgängig zu machen");
}

TEST(UndoTest, AStepLargerThanTheBoundRunsAfterANoticeAndCannotBeTakenBack) {
  Started s("[TALVOREN]\nSTARTMSG=Bereit\nRUECKGAENGIG_MB=1\n");
  writeBoard(s.dir.file("board.bmp"), 1600, 1000);  // 1.5 MB at a byte a pixel
  s.open(s.dir.file("board.bmp"));
  s.morvel->run(&TMorvel::MenuInvertClick);
  EXPECT_EQ(s.host.notices.back(),
            "MessageBox: „Invertiere Farben“ kann nicht rückgängig gemacht werden: Bild und "
            "Auftrag brauchen 1 MB, RUECKGAENGIG_MB erlaubt 1 MB");
  EXPECT_EQ(s.host.mitteilung, "konvertieren beendet");
  s.morvel->run(&TMorvel::MenuRueckgaengigClick);
  EXPECT_EQ(s.host.mitteilung, "Nichts rückgängig zu machen");
}

TEST(UndoTest, TwentyStepsAtTheDefaultBound) {
  Started s("[TALVOREN]\nSTARTMSG=Bereit\n");
  writeBoard(s.dir.file("board.bmp"), 200, 120);
  s.open(s.dir.file("board.bmp"));
  const Seen opened = seen(s);
  for (int i = 0; i < 20; ++i)
    s.morvel->run(&TMorvel::MenuInvertClick);
  for (int i = 0; i < 20; ++i)
    s.morvel->run(&TMorvel::MenuRueckgaengigClick);
  EXPECT_EQ(seen(s), opened);
}

TEST(UndoTest, ZeroTurnsUndoOffAndAnUnusableBoundIsSaid) {
  Started off("[TALVOREN]\nSTARTMSG=Bereit\nRUECKGAENGIG_MB=0\n");
  writeBoard(off.dir.file("board.bmp"), 200, 120);
  off.open(off.dir.file("board.bmp"));
  off.morvel->run(&TMorvel::MenuRueckgaengigClick);
  EXPECT_EQ(off.host.mitteilung, "Nichts rückgängig zu machen");
  Started bad("[TALVOREN]\nRUECKGAENGIG_MB=viel\n");
  EXPECT_EQ(bad.startLines[2], "Mitteilung: RUECKGAENGIG_MB ungültig, 512 verwendet");
}

}  // namespace
}  // namespace talvoren
