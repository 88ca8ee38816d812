// Boards through the commands of the program itself, with the real helper: which jobs a board
// has, what the picture window shows of each, and what a failed open leaves alone.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "board_fixture.h"
#include "support/started_program.h"
#include "support/test_paths.h"

namespace talvoren::test {
namespace {

using namespace hand_board;

struct BoardProgram : StartedProgram {
  BoardProgram() : StartedProgram("[TALVOREN]\nSTARTMSG=Bereit\nPUFFERGROESSE=1000000\n") {
    morvel->setGerberHelper(binDir() + "/talvoren-gerber", 60);
    hand_board::write(dir.file("board"));
  }
  void openBoard(const std::string& path) {
    host.pathAnswers.push_back(path);
    morvel->run(&TMorvel::MenuPlatineOffnenClick);
  }
  // Whether the working picture is copper at the point of the side's machine coordinates (mm
  // from the side's zero, y up); the side's zero is the centre of the grid's anchor pixel.
  bool copperAt(const PictureGrid& grid, double x, double y) const {
    const int px = grid.anchor.x + static_cast<int>(std::lround(x * grid.pixelsPerMm));
    const int py = grid.anchor.y - static_cast<int>(std::lround(y * grid.pixelsPerMm));
    return morvel->picture().pixel(px, py) == clBlack;
  }
};

TEST(MorvelBoardTest, EachJobOfTheBoardIsShownOverItsSideTheBackAsItIsMilled) {
  BoardProgram p;
  p.openBoard(p.dir.file("board/hand-B_Cu.gbr"));
  ASSERT_TRUE(p.host.boxes.empty()) << p.host.boxes.front();
  ASSERT_TRUE(p.morvel->board());
  const Board& board = *p.morvel->board();
  std::vector<std::string> names;
  for (const BoardJob& job : board.jobs)
    names.push_back(job.fileName);
  EXPECT_EQ(names, (std::vector<std::string>{"passloecher.nc", "vorderseite.nc", "bohren.nc",
                                             "rueckseite.nc", "ausschneiden.nc"}));

  const std::vector<std::string> captions = {
      "Talvoren - Platine: passloecher.nc (Passlöcher auf der Spiegelachse, von vorn, durch "
      "Platine und Unterlage)",
      "Talvoren - Platine: vorderseite.nc (Vorderseite isolieren)",
      "Talvoren - Platine: bohren.nc (Bohren, von vorn)",
      "Talvoren - Platine: rueckseite.nc (Rückseite isolieren, gespiegelt (Platine gewendet))",
      "Talvoren - Platine: ausschneiden.nc (Ausschneiden, von vorn)"};
  ASSERT_EQ(board.jobs.size(), captions.size());
  ASSERT_TRUE(board.jobs.back().job.machining().spindleAfterFirstPause) << "the end mill first";
  for (std::size_t i = 0; i < board.jobs.size(); ++i) {
    SCOPED_TRACE(names[i]);
    if (i > 0) p.morvel->run(&TMorvel::MenuPlatinenauftragClick);
    EXPECT_EQ(p.morvel->shownBoardJob(), i);
    EXPECT_EQ(p.host.pictureCaption, captions[i]);
    EXPECT_EQ(p.morvel->plotBuffer().scale(), board.jobs[i].job.scale());
    EXPECT_EQ(p.morvel->plotBuffer().endIndex(), board.jobs[i].job.endIndex());
    // With what it asks of the machine: the cut-out starts the spindle once its end mill is in.
    EXPECT_EQ(p.morvel->plotBuffer().machining(), board.jobs[i].job.machining());
    // The back's own pad lies, turned over about x = 30 and seen from the lower-left corner
    // that the turn brings there, at (50 - 20, 30 - 10); as designed it would lie at (10, 20).
    const bool back = board.jobs[i].side == BoardSide::Back;
    const PictureGrid& grid = board.side(board.jobs[i].side).grid;
    EXPECT_EQ(p.copperAt(grid, 30, 20), back);
    EXPECT_FALSE(p.copperAt(grid, 10, 20));
    // A through pad, at (15, 15) as designed, at (50 - 15, 15 - 10) on the back; beside its
    // middle, where a drill job marks the hole.
    EXPECT_TRUE(back ? p.copperAt(grid, 35.6, 5) : p.copperAt(grid, 5.6, 5));
  }
  p.morvel->run(&TMorvel::MenuPlatinenauftragClick);
  EXPECT_EQ(p.morvel->shownBoardJob(), 0u);
}

TEST(MorvelBoardTest, ABoardThatCannotBeOpenedLeavesTheOneBeforeAndItsPicture) {
  BoardProgram p;
  p.openBoard(p.dir.file("board"));
  ASSERT_TRUE(p.morvel->board());
  const std::vector<Color> picture = p.morvel->picture().colors();
  const std::string folder = p.morvel->board()->files.folder;

  std::filesystem::create_directories(p.dir.file("empty"));
  p.openBoard(p.dir.file("empty"));
  EXPECT_EQ(p.host.boxes.size(), 1u);
  ASSERT_TRUE(p.morvel->board());
  EXPECT_EQ(p.morvel->board()->files.folder, folder);
  EXPECT_EQ(p.morvel->picture().colors(), picture);

  // A cancelled dialog does nothing; New forgets the board.
  p.host.pathAnswers.push_back(std::nullopt);
  p.morvel->run(&TMorvel::MenuPlatineOffnenClick);
  EXPECT_EQ(p.morvel->board()->files.folder, folder);
  p.morvel->run(&TMorvel::MenuNeuClick);
  EXPECT_FALSE(p.morvel->board());
}

// A job that does not fit its table is cut, and a board is never made of a cut job: the user
// learns why, and the board before stays.
TEST(MorvelBoardTest, AJobCutByAFullTableOpensNoBoard) {
  StartedProgram p("[TALVOREN]\nSTARTMSG=Bereit\nPUFFERGROESSE=50000\n");
  p.morvel->setGerberHelper(binDir() + "/talvoren-gerber", 60);
  std::vector<Pad> pads;
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 30; ++y)
      pads.push_back({x * 2.5, y * 2.5, 1.2});
  std::filesystem::create_directories(p.dir.file("dicht"));
  p.dir.write("dicht/d-F_Cu.gbr", padLayer(pads));
  p.host.pathAnswers.push_back(p.dir.file("dicht"));
  p.morvel->run(&TMorvel::MenuPlatineOffnenClick);
  EXPECT_EQ(p.host.boxes, (std::vector<std::string>{"MessageBox: Puffer voll (50000 Einträge): der "
                                                    "Auftrag wurde gekürzt. PUFFERGROESSE in "
                                                    "Talvoren.ini erhöhen."}));
  EXPECT_FALSE(p.morvel->board());
}

}  // namespace
}  // namespace talvoren::test
