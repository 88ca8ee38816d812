// A real board: a copper layer of one of gerbv's example designs, rendered by gerbv at 600 dpi
// and made a bitmap by ImageMagick, as users bring their artwork. Its outline job is larger
// than the default buffer.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "plot/buffer_usage.h"
#include "support/board_render.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

class RealBoardTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_EQ(test::renderBoardBmp(dir_, test::kEkf2Layer1, 600, error), dir_.file("board.bmp"))
        << error;
    dir_.write("big.ini", "[TALVOREN]\nSTARTMSG=Bereit\nPUFFERGROESSE=250000\n");
    // Without PUFFERGROESSE: the built-in default (the shipped file raises it).
    dir_.write("plain.ini", "[TALVOREN]\nSTARTMSG=Bereit\n");
  }

  // Runs inside the test's directory, which is why the commands can use bare file names.
  test::CommandResult cli(const std::string& args) { return test::runCliIn(dir_.path(), args); }

  // A newline at the very end adds no empty line, so the last element is the last line printed.
  static std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }

  test::TempDir dir_;
};

TEST_F(RealBoardTest, TheDefaultBufferCutsTheJobAndSaysHowToMakeItFit) {
  const auto r = cli("--ini plain.ini --trace open board.bmp outline");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("BuffNutz: 100 %\nMessageBox: Puffer voll (50000 Einträge): der Auftrag "
                       "wurde gekürzt. PUFFERGROESSE in Talvoren.ini erhöhen.\n"),
            std::string::npos)
      << r.err;
}

TEST_F(RealBoardTest, ARaisedBufferHoldsTheWholeJobAndSavingAndOpeningKeepsIt) {
  const auto outlined = cli("--ini big.ini --trace open board.bmp outline save plt board dump");
  ASSERT_EQ(outlined.status, 0) << outlined.err;
  const std::vector<std::string> job = linesOf(outlined.out);
  // The end entry is not counted, which matches the number the usage text is built from.
  const std::size_t entries = job.size() - 1;
  EXPECT_GT(entries, 100000u);
  EXPECT_EQ(job.back(), "ENDE");
  EXPECT_EQ(job[job.size() - 2], "SP0;");
  // One search string spans both messages, so they must follow each other directly.
  EXPECT_NE(outlined.err.find("BuffNutz: " + bufferUsageText(entries, 250000) +
                              "\nMitteilung: Vektoren abgeschlossen\n"),
            std::string::npos);

  // Read back, the job comes in the reader's frame, without its operator texts.
  const auto reopened = cli("--ini big.ini open board.plt dump");
  ASSERT_EQ(reopened.status, 0) << reopened.err;
  std::vector<std::string> expected = {"PU;", "SP1;"};
  for (std::size_t i = 0; i < entries; ++i)
    if (!job[i].starts_with("DS") && job[i] != "WK;") expected.push_back(job[i]);
  // The job's own closing SP0; was copied by the loop, so the expected text has it twice, the
  // second time from the reader's frame.
  expected.insert(expected.end(), {"PU;", "SP0;", "ENDE"});
  EXPECT_EQ(linesOf(reopened.out), expected);
}

}  // namespace
}  // namespace talvoren
