/*
 * Feeds G-code programs from strings to readGcodeFile and checks the job entries it leaves in a
 * PlotBuffer. Most tests go through readProgram, which strips the frame around the job so that the
 * tables list just what the program itself gave. The arc and round trip tests call the reader
 * directly, because they need the moves as points; the round trip also sends the buffer through
 * gcodeFromJob and back. The last test takes the path through the command line and lets LinuxCNC's
 * interpreter judge the saved program.
 */
#include "plot/gcode_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "output/gcode_writer.h"
#include "plot/plot_file_reader.h"
#include "support/job_entries.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

using Entries = std::vector<std::string>;

// A plot unit of 0.01 mm, so that millimetres read plainly as entries.
const JobScale kHundredths(1, 1, 0.01);

// The lambda owns a copy of the text and its position in it, so it outlives the argument and must
// be mutable. A text of 10 bytes read in blocks of 4 gives 4, 4, 2 and then 0 at the end, and 0
// again on each later call.
ByteSource sourceOf(const std::string& text) {
  return [text, at = std::size_t{0}](char* data, std::size_t size) mutable {
    const std::size_t n = std::min(size, text.size() - at);
    text.copy(data, n, at);
    at += n;
    return n;
  };
}

struct Read {
  Entries body;
  GcodeReading reading;
};

// The entries between the read job's frame ("PU;", "SP1;" ... "PU;", "SP0;", "ENDE").
Read readProgram(const std::string& program, bool flipY = false) {
  test::RecordingHost host;
  PlotBuffer buffer;
  Read read;
  read.reading = readGcodeFile(host, buffer, kHundredths, flipY, sourceOf(program));
  const Entries all = test::entriesOf(buffer);
  // Drops two entries at the front and three at the back, so the reader must have written the
  // whole frame, even for a program without moves; with fewer than five entries the iterators
  // would cross.
  read.body.assign(all.begin() + 2, all.end() - 3);
  return read;
}

struct ProgramCase {
  const char* name;
  std::string program;
  Entries body;
};

void PrintTo(const ProgramCase& c, std::ostream* os) {
  *os << c.name;
}

class GcodeProgramTest : public testing::TestWithParam<ProgramCase> {};

TEST_P(GcodeProgramTest, ReadsTheProgramIntoTheseEntries) {
  const Read read = readProgram(GetParam().program);
  EXPECT_EQ(read.body, GetParam().body);
  EXPECT_EQ(read.reading.unreadable.count, 0u);
}

// At 0.01 mm a unit, X1 Y2 becomes PA100,200. In inches X1 is 25.4 mm, hence 2540; after G21 the
// same X1 is 100, while Y keeps its 1270. A Z below zero becomes PD and a lift above it PU, and a
// plunge before any travel first writes the start point PA0,0. In the relative case Y goes from 1
// to 0.5, and the absolute X0 that follows leaves it at 50.
INSTANTIATE_TEST_SUITE_P(
    Programs, GcodeProgramTest,
    testing::Values(
        ProgramCase{"TravelCutLift",
                    "G0 X1 Y2\nG1 Z-0.1 F60\nG1 X3 Y2 F200\nG1 X3 Y4\nG0 Z3\n",
                    {"PA100,200;", "PD;", "PA300,200;", "PA300,400;", "PU;"}},
        ProgramCase{
            "APlungeAndLiftIsAHole", "G0 X1 Y1\nG1 Z-1.8\nG0 Z3\n", {"PA100,100;", "PD;", "PU;"}},
        ProgramCase{"Relative",
                    "G91\nG0 X1 Y1\nG0 X1 Y-0.5\nG90\nG0 X0\n",
                    {"PA100,100;", "PA200,50;", "PA0,50;"}},
        ProgramCase{"Inches", "G20\nG0 X1 Y0.5\nG21\nG0 X1\n", {"PA2540,1270;", "PA100,1270;"}},
        ProgramCase{"ModalMoveWithoutItsG",
                    "G1 Z-1\nX2\nY2\n",
                    {"PA0,0;", "PD;", "PA200,0;", "PA200,200;"}},
        ProgramCase{
            "NoMoveWritesNothing", "N10 G17 G21 G90 G94 G54 M3 S10000 F200\nG4 P1\n%\n", {}},
        ProgramCase{"APauseWithItsMessage",
                    "(MSG, Bohrer 1 mm einlegen)\nM5\nM0\nM3 S1000\n",
                    {"PU;", "DSBohrer 1 mm einlegen;", "WK;"}},
        ProgramCase{"APauseWithoutMessage", "M0\n", {"PU;", "DSPause;", "WK;"}},
        ProgramCase{"AToolChange", "T2 M6\n", {"PU;", "DSWerkzeug T2 einsetzen;", "WK;"}},
        ProgramCase{"AToolWithoutM6IsAskedForBeforeTheNextMove",
                    "T3\nG0 X1\n",
                    {"PU;", "DSWerkzeug T3 einsetzen;", "WK;", "PA100,0;"}},
        ProgramCase{"CommentsArePromptsAndPensPenSelections",
                    "(Talvoren G-Code: 3 Eintraege, 0 x 0 mm)\n(Stift 1)\n; fertig\n",
                    {"SP1;", "DSfertig;"}},
        ProgramCase{"LowerCaseAndBlanksInsideNumbers", "g0 x 1 y-2.5\n", {"PA100,-250;"}}),
    [](const testing::TestParamInfo<ProgramCase>& p) { return std::string(p.param.name); });

// With flipY set, the file's Y-2 becomes +200 in the job, while X keeps its sign.
TEST(GcodeReaderTest, TheFilesYIsTheJobsMinusYWhenTheWriterFlipsIt) {
  EXPECT_EQ(readProgram("G0 X1 Y-2\n", true).body, (Entries{"PA100,200;"}));
}

// A quarter circle of radius 10 mm from (10, 0) clockwise to (0, -10) about the origin: chords
// whose ends lie on the circle and whose middles stray at most 0.01 mm from it.
TEST(GcodeReaderTest, AnArcBecomesChordsWithinAHundredthOfAMillimetre) {
  // Both forms name the same arc: I-10 J0 puts the centre at (10 - 10, 0 + 0), and a positive R
  // picks the arc of no more than half a turn.
  for (const std::string arc : {"G2 X0 Y-10 I-10 J0\n", "G2 X0 Y-10 R10\n"}) {
    SCOPED_TRACE(arc);
    test::RecordingHost host;
    PlotBuffer buffer;
    readGcodeFile(host, buffer, kHundredths, false, sourceOf("G0 X10 Y0\nG1 Z-1\n" + arc));
    std::vector<PlotPoint> points;
    // Only moves are collected, so the first point is the end of the G0 travel and the PD between
    // it and the arc leaves no trace.
    for (std::size_t i = 0; !buffer.isEnd(i); ++i)
      if (buffer.kind(i) == EntryKind::Move) points.push_back(buffer.at(i).point());
    // Straying at most 0.01 mm at a radius of 10 mm takes about 18 chords for the quarter circle,
    // so the bound is loose. It is an ASSERT because front() and back() need points.
    ASSERT_GT(points.size(), 8u);
    EXPECT_EQ(points.front(), (PlotPoint{1000, 0}));
    EXPECT_EQ(points.back(), (PlotPoint{0, -1000}));
    double last = 0;
    for (std::size_t k = 1; k < points.size(); ++k) {
      const PlotPoint a = points[k - 1];
      const PlotPoint b = points[k];
      EXPECT_NEAR(std::hypot(b.x, b.y), 1000, 1) << k;  // a hundredth: rounding to units
      const double mid = std::hypot((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
      // The middle of a chord lies inside the circle, so only the lower bound matters: one unit
      // for the permitted straying and half a unit for rounding the ends.
      EXPECT_GE(mid, 1000 - 1.5) << k;
      // From 0 to minus a quarter turn atan2 does not wrap around, so a clockwise path shows as an
      // angle that keeps falling.
      const double angle = std::atan2(b.y, b.x);
      EXPECT_LT(angle, last + 1e-9) << k;  // clockwise
      last = angle;
    }
  }
}

TEST(GcodeReaderTest, WhatItCannotReadStaysAsItStoodAndIsNamedWithItsLine) {
  const Read read = readProgram("G0 X1\nG81 X1 Y1 R1 Z-1\nG0 X2\nG1 X1 A5\nG0 X#1\n");
  // An unreadable line is kept whole: G1 X1 A5 gives no move to X1, although that part alone could
  // be read. Three lines fail, so the notice quotes the first and counts two more.
  EXPECT_EQ(read.body, (Entries{"PA100,0;", "G81 X1 Y1 R1 Z-1", "PA200,0;", "G1 X1 A5", "G0 X#1"}));
  EXPECT_EQ(unreadableInFileNotice(read.reading.unreadable),
            "Eintrag nicht lesbar: G81 X1 Y1 R1 Z-1 (Zeile 2) und 2 weitere");
}

// Our own G-code read back is the job's moves again, and written again the same program.
TEST(GcodeReaderTest, OurOwnProgramReadsBackToTheSameMoves) {
  const PlotBuffer job = test::bufferOf({"SP1;",
                                         "PU;",
                                         "DSLeiterplatte 0,0 Montieren;",
                                         "WK;",
                                         "PU;",
                                         "PA150,120;",
                                         "PD;",
                                         "PA300,150;",
                                         "PA270,300;",
                                         "PU;",
                                         "DS Bitte Bohrer: 1mm einlegen",
                                         "WK;",
                                         "PA360,360;",
                                         "PD;",
                                         "PU;",
                                         "PU;",
                                         "PA-900,6000;",
                                         "PD;",
                                         "PA9000,-600;",
                                         "PU;",
                                         "SP0;"});
  const GcodeSettings settings;
  const std::string program = gcodeFromJob(job, settings);
  test::RecordingHost host;
  PlotBuffer read;
  // The scale and flipY must agree with what the writer used, or the moves would come back scaled
  // or mirrored.
  readGcodeFile(host, read, JobScale(), settings.flipY, sourceOf(program));
  auto moves = [](const PlotBuffer& b) {
    std::vector<PlotPoint> points;
    for (std::size_t i = 0; !b.isEnd(i); ++i)
      if (b.kind(i) == EntryKind::Move) points.push_back(b.at(i).point());
    return points;
  };
  EXPECT_EQ(moves(read), moves(job));
  const std::vector<std::string> again = test::linesOf(gcodeFromJob(read, settings));
  std::vector<std::string> firstMoves;
  std::vector<std::string> secondMoves;
  // Only lines with an X are compared, in their order, so differences in other lines, such as
  // those for pauses, do not count.
  for (const std::string& line : test::linesOf(program))
    if (line.find('X') != std::string::npos) firstMoves.push_back(line);
  for (const std::string& line : again)
    if (line.find('X') != std::string::npos) secondMoves.push_back(line);
  EXPECT_EQ(secondMoves, firstMoves);
}

// A program of another kind (inches, relative moves, arcs), opened, saved as our G-code and run
// through LinuxCNC's interpreter: it ends, and it cuts where the program cut.
TEST(GcodeReaderTest, AForeignProgramOpenedAndSavedRunsInLinuxCnc) {
  test::requireProgram("rs274", "linuxcnc-uspace");
  test::TempDir dir;
  dir.write("foreign.ngc",
            "%\n(foreign)\nG20 G90 G17\nG0 Z0.1\nG0 X0.5 Y0.5\nG1 Z-0.004 F10\nG91 G1 X1\nG90\n"
            "G3 X1.5 Y1.5 I0 J0.5\nG0 Z0.1\nM2\n%\n");
  const auto r = test::runCliIn(dir.path(), "open foreign.ngc save nc back.nc");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("geladen: foreign.ngc ("), std::string::npos) << r.err;
  const auto run = test::runRs274(dir.file("back.nc"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("PROGRAM_END()"), std::string::npos);
  // The straight cut from (0.5, 0.5) to (1.5, 0.5) inches, then the arc to (1.5, 1.5) about
  // (1.5, 1.0): every cut point within a plot unit (0.025 mm) of that path.
  const std::regex feed(R"(STRAIGHT_FEED\((-?[\d.]+), (-?[\d.]+), (-?[\d.]+),)");
  std::smatch m;
  int cuts = 0;
  for (const std::string& line : test::linesOf(run.out)) {
    // Moves at or above zero height cut nothing and are skipped. The match refers into line, so
    // its groups are read while line is still in scope.
    if (!std::regex_search(line, m, feed) || std::stod(m[3]) >= 0) continue;
    ++cuts;
    const double x = std::stod(m[1]) / 25.4;
    const double y = std::stod(m[2]) / 25.4;
    // Beyond x = 1.5 the straight cut has ended, and the distance of 1 inch is large enough that
    // only the arc can satisfy the check. At the arc's end (1.5, 1.5) the straight is 1.0 away,
    // but the arc gives |0.5 - 0.5| = 0, and the smaller value counts.
    const double offStraight = x <= 1.5 ? std::abs(y - 0.5) : 1;
    const double offArc = std::abs(std::hypot(x - 1.5, y - 1.0) - 0.5);
    EXPECT_LT(std::min(offStraight, offArc), 0.025 / 25.4) << line;
  }
  // Without this the loop would also pass when no line matched. The straight cut needs few points,
  // so more than 20 shows that the half circle arrived as many short chords.
  EXPECT_GT(cuts, 20);
}

}  // namespace
}  // namespace talvoren
