/*
 * Runs the copy and paste commands of a started TMorvel and checks the picture, the messages and
 * the repaints that follow. The clipboard is the one held by the RecordingHost, filled either by
 * the copy command or directly by a test. The constructor starts the program first and then
 * empties messages_, so the tests compare only what their own commands report.
 */
#include "output/clipboard_exchange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/morvel.h"
#include "support/recording_host.h"
#include "support/started_program.h"
#include "support/temp_dir.h"

namespace talvoren {
namespace {

// The program after start-up, with its messages recorded from then on.
class ClipboardTest : public ::testing::Test {
 protected:
  ClipboardTest() {
    morvel_ = test::startedProgram(host_, dir_.path(), dir_.file("Talvoren.ini"));
    messages_.clear();
  }

  // The colours depend on the position alone, so a second call with the same size gives an equal
  // picture to compare with. For example (0, 0) is black, (5, 0) red and (1, 0) white.
  static Picture pattern(int width, int height, PixelFormat format = PixelFormat::Bits24) {
    Picture p(width, height, format);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        p.setPixel(x, y, (x + y) % 3 == 0 ? clBlack : (x % 5 == 0 ? clRed : clWhite));
    return p;
  }

  // The order of the members matters: the callback in host_ writes to messages_, which must exist
  // before it and outlive it, and morvel_ comes last so that it is destroyed before the host it
  // was started with.
  test::TempDir dir_;
  std::vector<std::string> messages_;
  test::RecordingHost host_{[this](const std::string& line) {
    if (line.rfind("Mitteilung: ", 0) == 0) messages_.push_back(line.substr(12));
  }};
  std::unique_ptr<TMorvel> morvel_;
};

TEST_F(ClipboardTest, CopyThenPasteGivesBackTheSamePicture) {
  const Picture original = pattern(37, 23);
  morvel_->picture() = original;
  morvel_->run(&TMorvel::MenuKopierenClick);
  EXPECT_EQ(messages_, std::vector<std::string>{"Zwischenablage gefüllt"});

  // A picture of another size takes the place of the copied one, so a paste that did nothing would
  // be noticed.
  morvel_->picture() = Picture(5, 5);
  morvel_->run(&TMorvel::MenuEinfgenClick);

  const Picture& pasted = morvel_->picture();
  EXPECT_EQ(pasted.width(), 37);
  EXPECT_EQ(pasted.height(), 23);
  EXPECT_EQ(pasted.colors(), original.colors());
  EXPECT_EQ(messages_.back(), "Zwischenablage eingefügt");
}

TEST_F(ClipboardTest, APastedPictureHasNoResolutionEvenWhenTheCopiedOneHad) {
  morvel_->picture() = pattern(12, 12);
  morvel_->picture().setResolution(Resolution{23.622, 23.622});
  morvel_->run(&TMorvel::MenuKopierenClick);
  morvel_->run(&TMorvel::MenuEinfgenClick);
  EXPECT_FALSE(morvel_->picture().resolution().has_value());
}

TEST_F(ClipboardTest, PastingAnEmptyClipboardLeavesThePicture) {
  morvel_->picture() = pattern(20, 15);
  const int repaintsBefore = host_.repaints;
  morvel_->run(&TMorvel::MenuEinfgenClick);
  EXPECT_EQ(messages_, std::vector<std::string>{"Zwischenablage war leer"});
  EXPECT_EQ(morvel_->picture().colors(), pattern(20, 15).colors());
  EXPECT_EQ(host_.repaints, repaintsBefore);
}

// The size check looks at the picture present after the command, whether or not anything was
// pasted: 9 rows bring the warning, the 15 rows of the test above do not.
TEST_F(ClipboardTest, AnEmptyClipboardOverALowPictureEndsOnTheSizeWarning) {
  morvel_->picture() = pattern(20, 9);
  morvel_->run(&TMorvel::MenuEinfgenClick);
  EXPECT_EQ(messages_,
            (std::vector<std::string>{"Zwischenablage war leer", "Bild nicht 16-Farb BMP"}));
}

TEST_F(ClipboardTest, APastedPictureKeepsItsSizeAndFormatAndGetsFreshTools) {
  struct Case {
    int height;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {9, {"Zwischenablage eingefügt", "Bild nicht 16-Farb BMP"}},
      {10, {"Zwischenablage eingefügt"}},
  };
  for (const Case& c : cases) {
    host_.clipboard = pattern(100, c.height, PixelFormat::Bits4);
    // Red differs from the black of fresh tools, so tools carried over from the old picture would
    // show.
    morvel_->picture().tools().penColor = clRed;
    messages_.clear();
    const int repaintsBefore = host_.repaints;

    morvel_->run(&TMorvel::MenuEinfgenClick);

    const Picture& pasted = morvel_->picture();
    EXPECT_EQ(messages_, c.messages) << c.height;
    EXPECT_EQ(pasted.width(), 100);
    EXPECT_EQ(pasted.height(), c.height);
    EXPECT_EQ(pasted.format(), PixelFormat::Bits4);
    EXPECT_EQ(pasted.colors(), host_.clipboard->colors());
    EXPECT_EQ(pasted.tools().penColor, clBlack);
    EXPECT_EQ(host_.repaints, repaintsBefore + 1);
  }
}

}  // namespace
}  // namespace talvoren
