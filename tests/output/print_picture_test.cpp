/*
 * Runs the print command against a printer that merely records, and checks which dots arrive, in
 * what order, and what the user is told meanwhile. The fixture's dialog hands out a RecordingJob
 * that writes into page_, while the host's line callback collects the progress messages. Printing
 * goes row by row with a message and a pump of the event queue for each, and a pump may run other
 * commands that change the picture. The last test checks the percentage on its own.
 */
#include "output/print_picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/morvel.h"
#include "support/recording_host.h"
#include "support/started_program.h"
#include "support/temp_dir.h"

namespace talvoren {
namespace {

// The defaulted comparison lets whole vectors of dots be compared, order included.
struct Dot {
  int x;
  int y;
  Color colour;
  friend bool operator==(const Dot&, const Dot&) = default;
};

// A printer that remembers what it was asked to print.
struct RecordedPage {
  // Kept apart from the job because the program owns the job through a unique_ptr, while the tests
  // read the record after the command has ended.
  std::vector<Dot> dots;
  bool finished = false;
};

// Accepts any page size and ignores artwork, so that nothing but dots and the final finish()
// leaves a trace. The page must outlive the job.
class RecordingJob : public PrintJob {
 public:
  explicit RecordingJob(RecordedPage& page) : page_(page) {}
  void dot(int x, int y, Color c) override { page_.dots.push_back({x, y, c}); }
  void artwork(const Artwork&) override {}
  bool choosePageFor(double, double) override { return true; }
  PageSize page() const override { return {}; }
  void finish() override { page_.finished = true; }

 private:
  RecordedPage& page_;
};

class PrintPictureTest : public ::testing::Test {
 protected:
  PrintPictureTest() {
    morvel_ = test::startedProgram(host_, dir_.path(), dir_.file("Talvoren.ini"));
    host_.printDialog = [this] { return std::make_unique<RecordingJob>(page_); };
    // Drops whatever the program reported while starting, so the tests see the messages of
    // printing alone.
    messages_.clear();
  }

  test::TempDir dir_;
  RecordedPage page_;
  // Must stay declared before host_, whose callback appends to it: it is then built before the
  // host and destroyed after it.
  std::vector<std::string> messages_;
  test::RecordingHost host_{[this](const std::string& line) {
    // Keeps lines that begin with the prefix and cuts off its 12 characters.
    if (line.rfind("Mitteilung: ", 0) == 0) messages_.push_back(line.substr(12));
  }};
  std::unique_ptr<TMorvel> morvel_;
};

// Dots are expected row by row and left to right within a row. With four rows the share is y / 3,
// which gives 0, 33, 67 and 100 percent, and each row pumps once.
TEST_F(PrintPictureTest, EveryPixelThatIsNotPureWhiteBecomesADotTheLastRowAndColumnIncluded) {
  Picture picture(5, 4);
  picture.setPixel(0, 0, clRed);
  picture.setPixel(1, 1, rgb(254, 254, 254));
  picture.setPixel(4, 1, clBlack);
  picture.setPixel(2, 3, clBlue);
  picture.setPixel(4, 3, clBlack);
  morvel_->picture() = picture;
  // Pumps from starting the program are already counted, so only the difference belongs to
  // printing.
  const int pumpsBefore = host_.pumps;

  morvel_->run(&TMorvel::MenuDruckenClick);

  EXPECT_EQ(page_.dots, (std::vector<Dot>{{0, 0, clRed},
                                          {1, 1, rgb(254, 254, 254)},
                                          {4, 1, clBlack},
                                          {2, 3, clBlue},
                                          {4, 3, clBlack}}));
  EXPECT_TRUE(page_.finished);
  EXPECT_EQ(host_.pumps - pumpsBefore, 4);
  EXPECT_EQ(messages_,
            (std::vector<std::string>{"Drucke: 0 % erledigt", "Drucke: 33 % erledigt",
                                      "Drucke: 67 % erledigt", "Drucke: 100 % erledigt"}));
}

// Rows without dots still report progress, one message for each of the 20 rows.
TEST_F(PrintPictureTest, AWhitePictureGivesAnEmptyPageThatIsStillPrinted) {
  morvel_->picture() = Picture(30, 20);
  morvel_->run(&TMorvel::MenuDruckenClick);
  EXPECT_TRUE(page_.dots.empty());
  EXPECT_TRUE(page_.finished);
  EXPECT_EQ(messages_.size(), 20u);
}

// An empty dialog function stands for a cancelled dialog. The black pixel makes sure there would
// have been something to print.
TEST_F(PrintPictureTest, CancellingTheDialogPrintsNothingAndSaysNothing) {
  host_.printDialog = nullptr;
  morvel_->picture().setPixel(0, 0, clBlack);
  morvel_->run(&TMorvel::MenuDruckenClick);
  EXPECT_TRUE(page_.dots.empty());
  EXPECT_FALSE(page_.finished);
  EXPECT_TRUE(messages_.empty());
}

// Row 0 is printed from the 3 by 6 picture, then the loop goes on at row 1 with the new width of 2
// and height of 3. Progress follows the new height: 1 / 2 gives 50 percent and 2 / 2 gives 100. A
// loop that kept the old size would ask for columns and rows the small picture lacks.
TEST_F(PrintPictureTest, APictureReplacedDuringThePumpIsPrintedWithItsNewSize) {
  Picture tall(3, 6);
  tall.fill(clBlack);
  morvel_->picture() = tall;
  // After the first row, a nested command puts a small picture in its place.
  host_.onPump = [this] {
    Picture small(2, 3);
    small.fill(clRed);
    morvel_->picture() = small;
    // Later pumps then leave the picture alone.
    host_.onPump = nullptr;
  };

  morvel_->run(&TMorvel::MenuDruckenClick);

  EXPECT_EQ(page_.dots, (std::vector<Dot>{{0, 0, clBlack},
                                          {1, 0, clBlack},
                                          {2, 0, clBlack},
                                          {0, 1, clRed},
                                          {1, 1, clRed},
                                          {0, 2, clRed},
                                          {1, 2, clRed}}));
  EXPECT_EQ(messages_, (std::vector<std::string>{"Drucke: 0 % erledigt", "Drucke: 50 % erledigt",
                                                 "Drucke: 100 % erledigt"}));
}

// The share is y / (height - 1). 1 / 8 is 12.5 and goes down to 12, while 3 / 8 is 37.5 and goes
// up to 38, the even neighbour each time. A single row counts as 100 percent, with no division by
// zero, and a row past the end, possible after the picture shrinks, stays at 100.
TEST(PrintProgress, IsTheShareOfRowsDoneRoundedHalfToEven) {
  struct Case {
    int y;
    int height;
    const char* text;
  };
  const Case cases[] = {
      {0, 600, "Drucke: 0 % erledigt"}, {599, 600, "Drucke: 100 % erledigt"},
      {8, 10, "Drucke: 89 % erledigt"}, {1, 9, "Drucke: 12 % erledigt"},
      {3, 9, "Drucke: 38 % erledigt"},  {0, 1, "Drucke: 100 % erledigt"},
      {5, 3, "Drucke: 100 % erledigt"},
  };
  for (const Case& c : cases) {
    test::RecordingHost host;
    // The check is on the finished text, so the number, the wording before it and the suffix are
    // covered together.
    host.showStep(printStep(c.y, c.height), " % erledigt");
    EXPECT_EQ(host.mitteilung, c.text) << c.y << " of " << c.height;
  }
}

}  // namespace
}  // namespace talvoren
