// talvoren-cli on BMP files made by ImageMagick: open, convert, dump.

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

using Lines = std::vector<std::string>;

test::CommandResult cli(const std::string& args) {
  return test::runCli(args);
}

// A final newline adds no empty entry, and an empty text gives no lines.
Lines splitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// A 24-bit BMP of width x height white pixels with black rectangles drawn by ImageMagick.
std::string makeBmp(const test::TempDir& dir, const std::string& name, int width, int height,
                    const std::string& background, const std::string& draw) {
  const std::string path = dir.file(name);
  // Without truecolor ImageMagick may store a two-colour picture with a palette. draw goes in
  // unquoted because it holds whole options, possibly several; only the path is quoted.
  const auto r = test::runCommand("convert -size " + std::to_string(width) + "x" +
                                  std::to_string(height) + " xc:" + background + " " + draw +
                                  " -type truecolor BMP3:" + test::shellQuote(path));
  // ASSERT_EQ cannot stand in a function that returns a value, so after a failed convert the test
  // still goes on with this path.
  EXPECT_EQ(r.status, 0) << r.err;
  return path;
}

// The expected dump, one entry per line: four header entries, the body, four trailer entries.
// prompt and endText come without a newline.
std::string job(const Lines& body, const std::string& prompt, const std::string& endText) {
  std::string text = "SP1;\nPU;\n" + prompt + "\nWK;\n";
  for (const std::string& entry : body)
    text += entry + "\n";
  return text + "PU;\n" + endText + "\nSP0;\nENDE\n";
}

// The lines from the first that starts with first on.
Lines linesFrom(const Lines& lines, const std::string& first) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].starts_with(first)) return {lines.begin() + static_cast<long>(i), lines.end()};
  // No match gives an empty list, so a missing line shows up as a failed comparison.
  return {};
}

TEST(VectorCliTest, OutlineOfTheSquareTracesOnePathAndShowsThePhasesInOrder) {
  test::TempDir dir;
  const std::string square =
      makeBmp(dir, "square.bmp", 20, 20, "white", "-fill black -draw 'rectangle 5,5 9,9'");
  const auto r = cli("--trace open " + test::shellQuote(square) + " outline dump");
  EXPECT_EQ(r.status, 0) << r.err;
  // Coordinates are 30 per pixel: the border pixel (5, 4) above the square's top left corner
  // becomes PA150,120, and the path ends at (4, 5), PA120,150.
  EXPECT_EQ(r.out,
            job({"PU;", "PA150,120;", "PD;", "PA300,150;", "PA270,300;", "PA120,270;", "PA120,150;",
                 "PU;"},
                "DS Leiterplatte Montieren Referenz 0,0;", "DS Leiterplatte Fraesen ist beendet;"));
  Lines expected;
  for (const char* phase : {"Umrisse suchen ", "Objekt entfernen ", "Vektoren bilden "}) {
    // Twenty rows give the indexes 0 to 18 and i * 100 / 20 = i * 5, so each phase stops at 90%,
    // not 100%.
    for (int i = 0; i <= 18; ++i) {
      expected.push_back("BuffNutz: 0 %");
      expected.push_back(std::string("Mitteilung: ") + phase + std::to_string(i * 5) + "%");
    }
  }
  expected.push_back("BuffNutz: 0 %");
  expected.push_back("Mitteilung: Vektoren abgeschlossen");
  const Lines err = splitLines(r.err);
  ASSERT_GE(err.size(), 1u);
  // The conversion follows the open step's own lines.
  EXPECT_EQ(linesFrom(err, "Mitteilung: Umrisse suchen "),
            Lines(expected.begin() + 1, expected.end()));
  // linesFrom starts at the first Mitteilung, which leaves out the BuffNutz line before it; with
  // 116 expected lines this checks the 116th from the end.
  EXPECT_EQ(*(err.end() - static_cast<long>(expected.size())), "BuffNutz: 0 %");
}

TEST(VectorCliTest, DrillSearchAsksForTheDrillBeforeItsHole) {
  test::TempDir dir;
  const std::string holes =
      makeBmp(dir, "holes.bmp", 30, 30, "black",
              "-fill white -draw 'rectangle 10,10 14,14' -draw 'rectangle 20,20 22,22'");
  const auto r = cli("open " + test::shellQuote(holes) + " drill dump");
  EXPECT_EQ(r.status, 0) << r.err;
  // The hole from 10 to 14 has its centre at 12, hence PA360,360; the one from 20 to 22 at 21,
  // hence PA630,630. They need different drills, so each gets its own prompt and "WK;".
  EXPECT_EQ(r.out, job({"DS Bitte Bohrer: 2mm einlegen", "WK;", "PU;", "PA360,360;", "PD;", "PU;",
                        "DS Bitte Bohrer: 1mm einlegen", "WK;", "PU;", "PA630,630;", "PD;", "PU;"},
                       "DSLeiterplatte 0,0 Montieren;", "DS Leiterplatte bohren ist beendet;"));
  // Without --trace the message appears without its "Mitteilung: " prefix.
  EXPECT_TRUE(r.err.ends_with("Suche abgeschlossen\n")) << r.err;
}

TEST(VectorCliTest, CentreLineOfAVerticalBar) {
  test::TempDir dir;
  const std::string bar =
      makeBmp(dir, "bar.bmp", 20, 20, "white", "-fill black -draw 'rectangle 8,3 10,15'");
  const auto r = cli("--trace open " + test::shellQuote(bar) + " inline dump");
  EXPECT_EQ(r.status, 0) << r.err;
  // Columns 8 to 10 have their middle at 9, so x is 270; rows 3 to 15 are kept in full, so y runs
  // from 90 to 450.
  EXPECT_EQ(r.out, job({"PU;", "PA270,90;", "PD;", "PA270,450;", "PU;"},
                       "DSBitte Fraesteil 0,0 montieren;", "DSFraesteil bearbeitung ist beendet;"));
  EXPECT_NE(r.err.find("Mitteilung: Linienbreite 3 Punkte\n"), std::string::npos) << r.err;
}

TEST(VectorCliTest, AZeroRasterIsRefusedWithAMessageAndExitStatusOne) {
  test::TempDir dir;
  const std::string ini = dir.write("zero.ini", "[BMPCONVERT]\nRASTER=0\n");
  const auto r = cli("--ini " + test::shellQuote(ini) + " drill dump");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("MessageBox: Ungültige Einstellung RASTER = 0\n"), std::string::npos)
      << r.err;
}

// 149 x 149 single dots give about 111,000 entries, more than the smallest buffer holds.
TEST(VectorCliTest, AnOutlineLargerThanTheBufferEndsWithTheBufferFullMessage) {
  test::TempDir dir;
  std::string pbm = "P1\n600 600\n";
  for (int y = 0; y < 600; ++y) {
    // Dots stand four pixels apart, so the borders at 5 and 7 between the dots at 4 and 8 do not
    // touch and each dot keeps its own path.
    for (int x = 0; x < 600; ++x)
      pbm += (x % 4 == 0 && y % 4 == 0 && x > 0 && y > 0) ? "1" : "0";
    pbm += "\n";
  }
  const std::string source = dir.write("dots.pbm", pbm);
  const std::string dots = dir.file("dots.bmp");
  ASSERT_EQ(test::runCommand("convert " + test::shellQuote(source) +
                             " -type truecolor BMP3:" + test::shellQuote(dots))
                .status,
            0);
  const std::string ini = dir.write("small.ini", "[TALVOREN]\nPUFFERGROESSE=50000\n");
  // The message ends the run before the dump; the job's end is checked in-process elsewhere.
  const auto r =
      cli("--ini " + test::shellQuote(ini) + " open " + test::shellQuote(dots) + " outline dump");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // The message box comes before the closing message, so the command still runs to its end after
  // the job was cut.
  EXPECT_TRUE(
      r.err.ends_with("MessageBox: Puffer voll (50000 Einträge): der Auftrag wurde "
                      "gekürzt. PUFFERGROESSE in Talvoren.ini erhöhen.\n"
                      "Vektoren abgeschlossen\n"))
      << r.err;
}

// What a program takes on the machine by the shipped settings (VORSCHUB 200, EILGANG 1000,
// EINTAUCHVORSCHUB 60 mm/min, SICHERE_HOEHE 3, FRAESTIEFE -0.1 mm), as LinuxCNC's interpreter
// reads it: feeds in XY cut, traverses in XY travel, and each feed straight down is a plunge from
// the safe height and the way back up at the rapid speed.
struct MachineTime {
  double cutMm = 0;
  double travelMm = 0;
  int plunges = 0;
  double seconds = 0;
};
MachineTime machineTimeOf(const std::string& program) {
  test::requireProgram("rs274", "linuxcnc-uspace");
  const auto r = test::runRs274(program);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::regex move(
      R"((STRAIGHT_FEED|STRAIGHT_TRAVERSE)\((-?[\d.]+), (-?[\d.]+), (-?[\d.]+),)");
  MachineTime t;
  double x = 0, y = 0, z = 0;
  std::istringstream lines(r.out);
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    if (!std::regex_search(line, m, move)) continue;
    const double nx = std::stod(m[2]), ny = std::stod(m[3]), nz = std::stod(m[4]);
    const double across = std::hypot(nx - x, ny - y);
    if (m[1] == "STRAIGHT_TRAVERSE") {
      t.travelMm += across;
    } else if (across > 0) {
      t.cutMm += across;
    } else if (nz < z) {
      ++t.plunges;
    }
    x = nx, y = ny, z = nz;
  }
  const double stroke = 3 + 0.1;
  t.seconds = 60 * (t.cutMm / 200 + t.travelMm / 1000 + t.plunges * (stroke / 60 + stroke / 1000));
  return t;
}

// Two pads 5 pixels apart in a 1270-dpi picture (50 pixels a mm): a 0.2 mm tool does not fit
// between them. The notice, with the short's place in the middle of the gap (columns 60 to 64,
// rows 35 to 64) and the time the program takes on the machine, is traced, and the run goes on to
// save the job.
TEST(VectorCliTest, IsolateTellsOfTheNarrowPlaceAndTheRunGoesOnToSaveTheJob) {
  test::TempDir dir;
  const std::string pads = dir.file("pads.bmp");
  ASSERT_EQ(test::runCommand("convert -size 130x100 xc:white -fill black -draw 'rectangle 30,35 "
                             "59,64' -draw 'rectangle 65,35 94,64' -density 1270 -units "
                             "PixelsPerInch -type bilevel BMP3:" +
                             test::shellQuote(pads))
                .status,
            0);
  // The job at the picture's scale: a pixel of 0.02 mm.
  const std::string ini = dir.write(
      "fifty.ini", "[BMPCONVERT]\nBMPXFAKTOR=1\nBMPYFAKTOR=1\n[GCODE]\nMM_PRO_EINHEIT=0.02\n");
  const auto r = cli("--trace --ini " + test::shellQuote(ini) + " open " + test::shellQuote(pads) +
                     " isolate save nc " + test::shellQuote(dir.file("pads.nc")));
  EXPECT_EQ(r.status, 0) << r.err;
  const MachineTime t = machineTimeOf(dir.file("pads.nc"));
  ASSERT_GT(t.cutMm, 5);
  ASSERT_LT(t.seconds, 59.5);
  const std::string time = "Maschinenzeit etwa " + std::to_string(std::llround(t.seconds)) + " s";
  EXPECT_NE(r.err.find("Mitteilung: Isolieren beendet, " + time +
                       "\nMessageBox: Kurzschluss bleibt: 1 Stelle (Abstand kleiner als das "
                       "Werkzeug)\nbei x = 1,24 mm, y = 0,98 mm\n" +
                       time + " (Fräsweg " + std::to_string(std::llround(t.cutMm)) +
                       " mm, Leerweg " + std::to_string(std::llround(t.travelMm)) + " mm, " +
                       std::to_string(t.plunges) + "-mal eintauchen)\n"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(r.err.ends_with("Mitteilung: gespeichert: pads.nc\n")) << r.err;
}

}  // namespace
}  // namespace talvoren
