/*
 * Checks the path optimiser on whole jobs: which path comes next, which prompts stay in front of
 * which paths, and what is left of a job when the run fails. The tests fill a buffer with entries,
 * run the optimiser directly or through the menu command, and compare the entries and the lines
 * the host received. Hand-written jobs pin the exact order, while the random ones compare sorted
 * lists, since there only completeness counts. The fixture points TMPDIR at a directory of its
 * own, so that a temporary file left behind shows up.
 */
#include "pathopt/path_optimiser.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <random>

#include "app/morvel.h"
#include "job_helpers.h"
#include "random_jobs.h"
#include "support/file_size_limit.h"
#include "support/job_entries.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace talvoren {
namespace {

using test::PA;
using Entries = std::vector<std::string>;

const Entries kHeader = {"SP1;", "PU;", "PA0,0;", "PU;"};

// Puts the bare header in front of the expected paths and "ENDE" behind them, so that a test
// spells out the body alone.
Entries withHeader(const Entries& body) {
  Entries all = kHeader;
  all.insert(all.end(), body.begin(), body.end());
  all.push_back("ENDE");
  return all;
}

// Every run gets its own temporary directory, which must be empty again afterwards.
class PathOptimiser : public testing::Test {
 protected:
  // Must stand before tmpdir, whose initialiser reads its path. Destruction runs the other way
  // round, so TMPDIR is set back before this member goes.
  test::TempDir tmp;
  test::ScopedTmpDir tmpdir{tmp.path()};
  // Declared before host, whose callback appends to it, so that it outlives the host.
  std::vector<std::string> lines;
  test::RecordingHost host{[this](const std::string& line) { lines.push_back(line); }};

  // The check also covers runs that give up and leave the job as it was: they may not leave a file
  // either.
  void optimise(PlotBuffer& buffer) {
    optimisePaths(host, buffer);
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "the temporary file was left behind";
  }
  Entries optimised(const Entries& job) {
    PlotBuffer buffer = test::bufferOf(job);
    optimise(buffer);
    return test::entriesOf(buffer);
  }
};

TEST_F(PathOptimiser, SixteenEntryJobThroughTheMenuCommand) {
  TMorvel morvel(host, {tmp.file("keine.ini"), tmp.path() + "/"});
  morvel.start();
  // Drops whatever start() reported, so that the comparison below sees the command's lines alone.
  lines.clear();
  const Entries job = {"SP1;",
                       "PU;",
                       "DSBitte Fraesteil 0,0 montieren;",
                       "WK;",
                       "PU;",
                       PA(300, 0),
                       "PD;",
                       PA(600, 0),
                       "PU;",
                       PA(30, 30),
                       "PD;",
                       PA(90, 30),
                       "PU;",
                       "DSFraesteil bearbeitung ist beendet;",
                       "SP0;",
                       "ENDE"};
  for (std::size_t i = 0; i < job.size(); ++i)
    test::setEntry(morvel.plotBuffer(), i, job[i]);

  morvel.run(&TMorvel::MenuWegOptClick);

  // From (0, 0) the start at (30, 30) is 42 away and the one at (300, 0) is 300 away, so the
  // second path goes first. The mounting prompt, the closing notice and "SP0;" are not carried
  // over.
  EXPECT_EQ(test::entriesOf(morvel.plotBuffer()),
            withHeader({"PU;", PA(30, 30), "PD;", PA(90, 30), "PU;", "PU;", PA(300, 0), "PD;",
                        PA(600, 0), "PU;"}));
  // The 50% fits a sum that includes the moves with the pen down: 300 + 300 + 571 + 60 = 1231
  // before, 42 + 60 + 212 + 300 = 614 after.
  EXPECT_EQ(lines, Entries({"Mitteilung: Wegoptimierung läuft", "BuffNutz: 0 %",
                            "Mitteilung: Weg Reduktion: 50%"}));
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

// The same commands read from a plot file: the reader frames them with "PU;", "SP1;" and
// "PU;", "SP0;" and drops the "DS" and "WK;" entries; the new job is the same.
TEST_F(PathOptimiser, SixteenEntryJobAsThePlotReaderFramesIt) {
  EXPECT_EQ(optimised({"PU;", "SP1;", "SP1;", "PU;", "PU;", PA(300, 0), "PD;", PA(600, 0), "PU;",
                       PA(30, 30), "PD;", PA(90, 30), "PU;", "SP0;", "PU;", "SP0;", "ENDE"}),
            withHeader({"PU;", PA(30, 30), "PD;", PA(90, 30), "PU;", "PU;", PA(300, 0), "PD;",
                        PA(600, 0), "PU;"}));
  EXPECT_EQ(lines.back(), "Mitteilung: Weg Reduktion: 50%");
}

TEST_F(PathOptimiser, EmptyJobIsToldAndGetsTheBareHeader) {
  // What stands behind "ENDE" is left from an earlier job and is no path.
  EXPECT_EQ(optimised({"ENDE", "PU;", PA(5, 5), "PD;", "PU;"}), withHeader({}));
  // The message box does not end the run: the header is still written, and with no path to shorten
  // the reduction is 0%.
  EXPECT_EQ(lines, Entries({"MessageBox: Es sind noch keine Vektoren generiert worden",
                            "Mitteilung: Wegoptimierung läuft", "BuffNutz: 0 %",
                            "Mitteilung: Weg Reduktion: 0%"}));
}

TEST_F(PathOptimiser, SecondRunKeepsTheOrderAndTakesNoPathToTheOrigin) {
  const Entries once = withHeader(
      {"PU;", PA(30, 30), "PD;", PA(90, 30), "PU;", "PU;", PA(300, 0), "PD;", PA(600, 0), "PU;"});
  // The header's own "PA0,0;" stands behind a "PU;" just as a start does. Taken for a path, it
  // would come out once more behind the new header, and the job would grow with each run.
  EXPECT_EQ(optimised(once), once);
}

// Nearest first is not always shortest: the saving can be negative.
TEST_F(PathOptimiser, GreedyOrderCanTravelFartherThanTheOldOne) {
  // From the origin, (10, 0) at 10 beats (0, 11) at 11. From there (20, 0) at 10 beats (0, 11) at
  // 15, which leaves the long way back of 23 for the end.
  EXPECT_EQ(optimised({"PU;", PA(0, 11), "PD;", "PU;", PA(10, 0), "PD;", "PU;", PA(20, 0), "PD;",
                       "PU;", "ENDE"}),
            withHeader({"PU;", PA(10, 0), "PD;", "PU;", "PU;", PA(20, 0), "PD;", "PU;", "PU;",
                        PA(0, 11), "PD;", "PU;"}));
  // Pen up 1 + 11 + 15 + 10 before, 1 + 10 + 10 + 23 after: 100 - 45 / 38 x 100.
  EXPECT_EQ(lines.back(), "Mitteilung: Weg Reduktion: -18%");
}

TEST_F(PathOptimiser, EqualDistancesGoToTheLowerIndex) {
  // All three starts are 50 from the origin, (30, 40) included, so the first in the job wins. From
  // (0, 60) the other two are 78 and 36 away, which puts the last path ahead of the second.
  EXPECT_EQ(optimised({"PU;", PA(0, 50), "PD;", PA(0, 60), "PU;", PA(50, 0), "PD;", PA(60, 0),
                       "PU;", PA(30, 40), "PD;", "PU;", "ENDE"}),
            withHeader({"PU;", PA(0, 50), "PD;", PA(0, 60), "PU;",  // 50 beats the later 50
                        "PU;", PA(30, 40), "PD;", "PU;",            // 36 from (0, 60)
                        "PU;", PA(50, 0), "PD;", PA(60, 0), "PU;"}));
}

// Paths the rounds never reach, and moves that follow no "PU", still reach the new job.
TEST_F(PathOptimiser, NoPathIsLost) {
  struct Case {
    const char* name;
    Entries job;
    Entries body;
  };
  // A start at distance 0 is not taken by a round, and an unreadable one measures as 0 too. In the
  // second case the pen stands at (60, 0) after the first path, so "PA7;" and the start at (60, 0)
  // both remain and are added in job order. Behind the header prompt, the path at (0, 0) is first
  // in the job but 0 away, so the one at (0, 30) overtakes it.
  const Case cases[] = {
      {"StartAtTheOrigin",
       {"SP1;", "PU;", "DSBitte Fraesteil 0,0 montieren;", "WK;", "PU;", PA(0, 0), "PD;", PA(10, 0),
        "PU;", "ENDE"},
       {"PU;", PA(0, 0), "PD;", PA(10, 0), "PU;"}},
      {"StartAtTheCurrentPositionAndUnreadableStart",
       {"PU;", PA(50, 0), "PD;", PA(60, 0), "PU;", "PU;", "PA7;", "PD;", PA(1, 1), "PU;", "PU;",
        PA(60, 0), "PD;", PA(70, 0), "PU;", "ENDE"},
       {"PU;", PA(50, 0), "PD;", PA(60, 0), "PU;", "PU;", "PA7;", "PD;", PA(1, 1), "PU;", "PU;",
        PA(60, 0), "PD;", PA(70, 0), "PU;"}},
      {"MoveBehindTheHeaderPrompt",
       {"SP1;", "PU;", "DSBitte Fraesteil 0,0 montieren;", "WK;", PA(0, 0), "PD;", PA(30, 0), "PU;",
        PA(0, 30), PA(15, 40), "PD;", PA(30, 30), "PU;", "PU;", "DSBild Fraesen ist beendet;",
        "SP0;", "ENDE"},
       {"PU;", PA(0, 30), PA(15, 40), "PD;", PA(30, 30), "PU;", "PU;", PA(0, 0), "PD;", PA(30, 0),
        "PU;"}},
      {"MoveBehindAPenSelection",
       {"PU;", "SP1;", "SP2;", PA(5, 5), "PD;", PA(9, 9), "PU;", "PU;", "SP0;", "ENDE"},
       {"PU;", PA(5, 5), "PD;", PA(9, 9), "PU;"}},
      {"StartTooFarForTheRounds",  // 268435455 units away is never taken, only added
       {"PU;", PA(0, 400000000), "PD;", "PU;", PA(268435455, 0), "PD;", "PU;", "ENDE"},
       {"PU;", PA(0, 400000000), "PD;", "PU;", "PU;", PA(268435455, 0), "PD;", "PU;"}},
      {"DrillGroupAndEmptyEntryInAPath",
       {"PU;", PA(8, 0), "", "PD;", "PU;", "ENDE"},
       {"PU;", PA(8, 0), "PD;", "PU;"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(optimised(c.job), withHeader(c.body)) << c.name;
}

TEST_F(PathOptimiser, ThreeDrillSizesKeepTheirPromptsInFrontOfTheirHoles) {
  // As the drill-file reader builds it: tool list notices, then each tool change and its holes.
  const Entries job = {"PU;",
                       "SP1;",
                       "PU;",
                       "DSBohrer Liste;",
                       "PU;",
                       "DSBohrer Liste;",
                       "PU;",
                       "DSBohrer Liste;",
                       "PU;",
                       "DSBitte Bohrer: 01 einlegen;",
                       "WK;",
                       PA(1000, 1000),
                       "PD;",
                       "PU;",
                       PA(100, 100),
                       "PD;",
                       "PU;",
                       PA(500, 500),
                       "PD;",
                       "PU;",
                       "PU;",
                       "DSBitte Bohrer: 02 einlegen;",
                       "WK;",
                       PA(2000, 0),
                       "PD;",
                       "PU;",
                       PA(0, 0),
                       "PD;",
                       "PU;",
                       "PU;",
                       "DSBitte Bohrer: 03 einlegen;",
                       "WK;",
                       PA(300, 300),
                       "PD;",
                       "PU;",
                       "PU;",
                       "SP0;",
                       "ENDE"};
  // Only the order within a drill size changes: 100, 500, 1000 for the first. By distance alone
  // (300, 300) would follow (100, 100), being 283 away against 566 for (500, 500), and would be
  // drilled with the wrong tool. The list notices have no "WK;" behind them and are dropped.
  EXPECT_EQ(optimised(job), withHeader({"DSBitte Bohrer: 01 einlegen;",
                                        "WK;",  //
                                        "PU;",
                                        PA(100, 100),
                                        "PD;",
                                        "PU;",
                                        "PU;",
                                        PA(500, 500),
                                        "PD;",
                                        "PU;",  //
                                        "PU;",
                                        PA(1000, 1000),
                                        "PD;",
                                        "PU;",  //
                                        "DSBitte Bohrer: 02 einlegen;",
                                        "WK;",  //
                                        "PU;",
                                        PA(2000, 0),
                                        "PD;",
                                        "PU;",
                                        "PU;",
                                        PA(0, 0),
                                        "PD;",
                                        "PU;",  //
                                        "DSBitte Bohrer: 03 einlegen;",
                                        "WK;",  //
                                        "PU;",
                                        PA(300, 300),
                                        "PD;",
                                        "PU;"}));
}

TEST_F(PathOptimiser, RepeatedPromptsMergeIntoTheFirstGroup) {
  const Entries job = {"PU;", "SP1;",
                       "PU;", "DSBitte Bohrer: 01 einlegen;",
                       "WK;", PA(10, 0),
                       "PD;", "PU;",
                       "PU;", "DSBitte Bohrer: 02 einlegen;",
                       "WK;", PA(20, 0),
                       "PD;", "PU;",
                       "PU;", "DSBitte Bohrer: 01 einlegen;",
                       "WK;", PA(5, 0),
                       "PD;", "PU;",
                       "PU;", "SP0;",
                       "ENDE"};
  // The hole at (5, 0) joins the first group and, being nearer to the origin than (10, 0), leads
  // it. The second prompt for size 01 disappears, which leaves two tool changes instead of three.
  EXPECT_EQ(optimised(job),
            withHeader({"DSBitte Bohrer: 01 einlegen;", "WK;", "PU;", PA(5, 0), "PD;", "PU;", "PU;",
                        PA(10, 0), "PD;", "PU;", "DSBitte Bohrer: 02 einlegen;", "WK;", "PU;",
                        PA(20, 0), "PD;", "PU;"}));
}

// A drill job as the hole search writes it: each size's prompt behind the first hole of that
// size, sizes coming back, holes on top of each other and at the origin.
PlotBuffer randomDrillJob(std::uint32_t seed) {
  // The C++ standard fixes the sequence of mt19937 but not the results of the library's
  // distributions, so taking the remainder in pick() gives the same numbers with every standard
  // library.
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  Entries job = {"SP1;", "PU;", "DSLeiterplatte 0,0 Montieren;", "WK;"};
  for (int run = 0; run < 12; ++run) {
    const int size = 1 + pick(3);
    // The number of holes is drawn once, in the initialiser. At 0 the run adds nothing, not even
    // its prompt.
    for (int h = 0, holes = pick(40); h < holes; ++h) {
      // More than a quarter of the holes lie at x = 0, and all of them on a grid of 30 units from
      // 0 to 1770, which makes shared points and holes at the origin likely.
      const int x = pick(4) == 0 ? 0 : pick(60) * 30;
      job.insert(job.end(), {"PU;", PA(x, pick(60) * 30), "PD;", "PU;"});
      // The first hole is written before its size's prompt and so belongs to the prompt in force
      // until then: when size 2 follows size 1, the first hole of size 2 counts under size 1.
      if (h == 0) {
        job.push_back("DS Bitte Bohrer: " + std::to_string(size) + "mm einlegen");
        job.push_back("WK;");
      }
    }
  }
  job.insert(job.end(), {"PU;", "DS Leiterplatte bohren ist beendet;", "SP0;", "ENDE"});
  return test::bufferOf(job);
}

TEST_F(PathOptimiser, EveryPathComesOutOnceBehindItsOwnPrompt) {
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    test::RandomJobOptions milling;
    milling.paths = 400;
    milling.extent = 200;
    milling.negativePercent = 10;
    milling.unreadablePercent = 5;
    milling.seed = seed;
    for (PlotBuffer buffer : {randomDrillJob(seed), test::randomJob(milling)}) {
      // Has to be read before the run, which rewrites the buffer in place.
      auto before = test::promptedPaths(buffer);
      optimise(buffer);
      auto after = test::promptedPaths(buffer);
      // Sorting takes out the order but keeps the number of equal paths, so a path that is lost,
      // doubled or put behind another prompt still makes the two lists differ.
      std::sort(before.begin(), before.end());
      std::sort(after.begin(), after.end());
      ASSERT_EQ(before, after) << "seed " << seed;
    }
  }
}

// Whatever the body holds, the new job is well formed and carries every move of it once.
TEST_F(PathOptimiser, ArbitraryEntriesKeepEveryMove) {
  // Besides plain entries there are moves without a readable point ("PA5;", "PA12a,-8;"), a "PU"
  // without its semicolon, an empty entry, and "DS" texts that become prompts only when a "WK;"
  // happens to follow.
  const Entries vocabulary = {"PU;", "PD;",  "PU;",         "WK;",         "SP2;",
                              "",    "PA5;", "DSBohrer A;", "DSBohrer B;", "DS Hinweis",
                              "XY;", "PU",   "PA12a,-8;"};
  std::mt19937 random(7);
  for (int run = 0; run < 300; ++run) {
    Entries job = {"SP1;", "PU;", "DSBitte Fraesteil 0,0 montieren;", "WK;"};
    // The new header brings this move with it, so it is expected even when the body has no move at
    // all.
    Entries moves = {"PA0,0;"};
    for (int i = 0, n = static_cast<int>(random() % 60); i < n; ++i) {
      job.push_back(random() % 3 == 0 ? PA(static_cast<std::int64_t>(random() % 50),
                                           static_cast<std::int64_t>(random() % 50))
                                      : vocabulary[random() % vocabulary.size()]);
      // Tests the entry itself, so that the unreadable moves from the vocabulary are expected back
      // as well.
      if (job.back().starts_with("PA")) moves.push_back(job.back());
    }
    job.push_back("ENDE");
    Entries after;
    for (const std::string& e : optimised(job))
      if (e.starts_with("PA")) after.push_back(e);
    std::sort(moves.begin(), moves.end());
    std::sort(after.begin(), after.end());
    ASSERT_EQ(after, moves) << "run " << run;
  }
}

TEST_F(PathOptimiser, MissingTemporaryDirectoryLeavesTheJob) {
  const std::string missing = tmp.file("fehlt");
  // Takes the place of the fixture's TMPDIR until the end of the test and then sets that one back.
  test::ScopedTmpDir away(missing);
  const Entries job = {"PU;", PA(300, 0), "PD;", PA(600, 0), "PU;", "ENDE"};
  EXPECT_EQ(optimised(job), job);
  // The run stops before the first "BuffNutz" line, and the message shows the name with its X's
  // still unfilled.
  EXPECT_EQ(lines, Entries({"Mitteilung: Wegoptimierung läuft",
                            "MessageBox: Fehler beim erstellen der Datei: " + missing +
                                "/Talvoren-XXXXXX.TMP"}));
}

// A write that fails (here: the file may not grow past 100 bytes) ends the command in the
// error box, and the job stays as it was.
TEST_F(PathOptimiser, WriteErrorLeavesTheJob) {
  TMorvel morvel(host, {tmp.file("keine.ini"), tmp.path() + "/"});
  morvel.start();
  lines.clear();
  const Entries job = {"PU;", PA(300, 0), "PD;", PA(600, 0), "PU;", PA(30, 30),
                       "PD;", PA(90, 30), "PU;", PA(20, 20), "PD;", PA(60, 60),
                       "PU;", PA(3, 3),   "PD;", PA(6, 6),   "PU;", "ENDE"};
  for (std::size_t i = 0; i < job.size(); ++i)
    test::setEntry(morvel.plotBuffer(), i, job[i]);

  {
    // The block ends the limit before the checks, so that it covers the command alone.
    const test::FileSizeLimit limit(100);
    morvel.run(&TMorvel::MenuWegOptClick);
  }

  EXPECT_EQ(test::entriesOf(morvel.plotBuffer()), job);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Mitteilung: Wegoptimierung läuft");
  // The error names the temporary file: Talvoren-XXXXXX.TMP in the temporary directory.
  const std::string head = "ErrorBox: Datei zu groß: " + tmp.path() + "/Talvoren-";
  // With position 0, rfind() can match only at the very start, so this asks for a prefix. The
  // characters that replace the X's are not known beforehand, hence the separate check of the
  // ending.
  EXPECT_EQ(lines[1].rfind(head, 0), 0u) << lines[1];
  EXPECT_TRUE(lines[1].ends_with(".TMP")) << lines[1];
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

// Gives n holes of three entries each, without a closing "PU;" of their own: the next hole's "PU;"
// ends the path. With the frame, drillHoles(4) has 2 + 4 x 3 + 3 = 17 entries.
Entries drillHoles(int n) {
  Entries job = {"PU;", "SP1;"};
  for (int i = 0; i < n; ++i)
    job.insert(job.end(), {"PU;", PA(i, i), "PD;"});
  job.insert(job.end(), {"PU;", "SP0;", "ENDE"});
  return job;
}

// Framing every path with "PU;" lengthens a drill file's job; one that no longer fits stays.
TEST_F(PathOptimiser, NewJobThatDoesNotFitLeavesTheJob) {
  // Each hole grows from three entries to four, so the new job needs 4 for the header, 4 x 4 for
  // the holes and one for "ENDE": 21, where the old job had 17 and fitted.
  PlotBuffer tight = test::bufferOf(drillHoles(4), 19);
  optimise(tight);
  EXPECT_EQ(test::entriesOf(tight), drillHoles(4));
  EXPECT_EQ(lines.back(),
            "MessageBox: Puffer voll (19 Einträge): der optimierte Auftrag braucht 21 Einträge; "
            "der Auftrag bleibt unverändert.");

  // A capacity of 20 is enough for those 21 entries, because "ENDE" is not counted: 20 entries
  // stand in front of it.
  PlotBuffer exact = test::bufferOf(drillHoles(4), 20);
  optimise(exact);
  EXPECT_EQ(exact.endIndex(), 20u);
  EXPECT_EQ(test::promptedPaths(exact).size(), 4u);
}

TEST_F(PathOptimiser, ReadingBackShowsProgressEveryThousandLines) {
  PlotBuffer buffer = test::bufferOf(drillHoles(600));
  optimise(buffer);
  // The header's 4 entries and 600 x 4 for the holes. Progress is shown after 1000 and 2000 lines,
  // with one pump each, and once more at the end without a pump.
  EXPECT_EQ(buffer.endIndex(), 2404u);
  EXPECT_EQ(host.pumps, 2);
  EXPECT_EQ(lines, Entries({"Mitteilung: Wegoptimierung läuft", "BuffNutz: 2 %", "BuffNutz: 4 %",
                            "BuffNutz: 5 %", "Mitteilung: Weg Reduktion: 0%"}));
}

}  // namespace
}  // namespace talvoren

namespace talvoren {
namespace {

// A job in passes (the cut-out's, a milled hole's) is reordered whole: each path keeps its
// depths after its first move, and the job what it asks of the machine.
TEST_F(PathOptimiser, DepthsStayWithTheirPathsAndTheJobKeepsItsMachining) {
  // The job opens with "PU;", "SP1;" and not with the header's "SP1;", "PU;", so its prompt is not
  // taken for a mounting prompt and has to survive.
  PlotBuffer buffer =
      test::bufferOf({"PU;", "SP1;",       "PU;",        "DSFraeser 1,0 mm einlegen;",
                      "WK;", "PU;",        "PA900,900;", "ZA-450;",
                      "PD;", "PA950,900;", "ZA-900;",    "PA900,900;",
                      "PU;", "PU;",        "PA100,100;", "ZA0;",
                      "PD;", "ZA-600;",    "PA150,100;", "PU;",
                      "PU;", "SP0;"});
  // The end mill's prompt is the job's first stop and stays.
  const JobMachining machining{MmPerMinute{300}, true};
  buffer.setMachining(machining);
  optimise(buffer);
  // The start at (100, 100) is 141 from the origin and the one at (900, 900) is 1273, so the
  // second path goes first. Its "ZA0;" and "ZA-600;" go with it, and the other path keeps its
  // return to (900, 900) as an ordinary move.
  EXPECT_EQ(test::entriesOf(buffer),
            (Entries{"SP1;",    "PU;",        "PA0,0;",     "PU;",     "DSFraeser 1,0 mm einlegen;",
                     "WK;",     "PU;",        "PA100,100;", "ZA0;",    "PD;",
                     "ZA-600;", "PA150,100;", "PU;",        "PU;",     "PA900,900;",
                     "ZA-450;", "PD;",        "PA950,900;", "ZA-900;", "PA900,900;",
                     "PU;",     "ENDE"}));
  // The new entries go into the same buffer, and replacing them must not reset what was set beside
  // them.
  EXPECT_EQ(buffer.machining(), machining);
}

}  // namespace
}  // namespace talvoren
