// Opening Gerber layers through the Open command, with the real helper program.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "gerbv_peer.h"
#include "platform/bmp_codec.h"
#include "support/job_entries.h"
#include "support/started_program.h"
#include "support/test_paths.h"

namespace talvoren::test {
namespace {

// Two flashes of a 1 mm circle 400 mm apart: 401 mm, 15,796 pixels at 39.39 px/mm, and 79
// margin pixels on each side.
const char* const kHugeLayer =
    "%FSLAX24Y24*%\n%MOMM*%\n%ADD10C,1.0*%\nD10*\nX0Y0D03*\nX4000000Y4000000D03*\nM02*\n";
// An aperture that names a macro the file never defines: the library ends the process.
const char* const kUndefinedMacro =
    "%FSLAX24Y24*%\n%MOIN*%\n%ADD10MISSING*%\nD10*\nX0Y0D03*\nM02*\n";

// A started program that opens Gerber layers through the real helper.
struct GerberProgram : StartedProgram {
  explicit GerberProgram(const std::string& ini = "[TALVOREN]\nSTARTMSG=Bereit\n")
      : StartedProgram(ini) {
    morvel->setGerberHelper(binDir() + "/talvoren-gerber", 60);
  }
  // What a failed open must leave alone.
  struct State {
    std::vector<Color> pixels;
    int width;
    std::string entry0;
    std::uint16_t factorX;
    std::string mainCaption;
    std::optional<DesignFrame> frame;
    friend bool operator==(const State&, const State&) = default;
  };
  State state() const {
    return {morvel->picture().colors(),
            morvel->picture().width(),
            std::string(test::entryText(morvel->plotBuffer(), 0)),
            morvel->settings().BmpXFaktor,
            host.mainCaption,
            morvel->designFrame()};
  }
};

std::string script(const TempDir& dir, const std::string& name, const std::string& body) {
  const std::string path = dir.write(name, "#!/bin/sh\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

TEST(MorvelGerberTest, ALayerBecomesTheBlackAndWhitePictureAtItsFactorAndLeavesTheJobAlone) {
  GerberProgram p("[TALVOREN]\nSTARTMSG=Bereit\n[GERBER]\nFAKTOR=3\nRAND_MM=1,5\n");
  test::setEntry(p.morvel->plotBuffer(), 0, "SP1;");
  const std::string layer = gerbvExample("hellboard/hellboard.front.gbr");
  p.open(layer);

  const double pixelsPerMm = 39.39 / 3;
  const Picture gerbv = gerbvRendering(layer, pixelsPerMm, p.dir);
  const int margin = 20;  // 1.5 mm at 13.13 px/mm: 19.695
  const Picture& picture = p.morvel->picture();
  EXPECT_EQ(picture.format(), PixelFormat::Bits1);
  EXPECT_EQ(picture.width(), gerbv.width() + 2 * margin);
  EXPECT_EQ(picture.height(), gerbv.height() + 2 * margin);
  EXPECT_GE(agreement(picture, gerbv, margin, picture.height() - 1 - margin), 0.999);
  EXPECT_EQ(picture.tools().penPos, (PixelPoint{0, 0}));
  EXPECT_EQ(p.morvel->settings().BmpXFaktor, 3);
  EXPECT_EQ(p.morvel->settings().BmpYFaktor, 3);
  EXPECT_EQ(picture.resolution(), (Resolution{pixelsPerMm, pixelsPerMm}));
  // The frame's corner is the centre of the picture's top-left pixel: the board's outline
  // starts at x = -0.01 inch, 20 pixels in from the left edge, and the frame half a pixel after
  // the picture's edge.
  ASSERT_TRUE(p.morvel->designFrame().has_value());
  EXPECT_NEAR(p.morvel->designFrame()->x0, -0.254 - (margin - 0.5) / pixelsPerMm, 1e-9);
  EXPECT_EQ(test::entryText(p.morvel->plotBuffer(), 0), "SP1;");
  EXPECT_EQ(p.morvel->documentName(), layer);
  EXPECT_EQ(p.host.mainCaption, "Talvoren - hellboard.front.gbr");
  EXPECT_EQ(p.host.pictureCaption, "Talvoren - hellboard.front.gbr");
  // The board is 4.02 inches square; 39.39 / 3 px/mm are 333.5 dpi.
  EXPECT_EQ(p.host.mitteilung, "geladen: hellboard.front.gbr (102,1 × 102,1 mm, 333,5 dpi)");
  EXPECT_TRUE(p.host.boxes.empty());
  EXPECT_GT(p.host.pumps, 0);
}

// The holes of the job: every "PA" entry that a "PD;" follows, in plot units.
std::vector<PlotPoint> holesOf(const PlotBuffer& buffer) {
  std::vector<PlotPoint> holes;
  for (std::size_t i = 0; !buffer.isEnd(i) && !buffer.isEnd(i + 1); ++i) {
    const std::string entry(test::entryText(buffer, i));
    long long x = 0;
    long long y = 0;
    if (test::entryText(buffer, i + 1) == "PD;" &&
        std::sscanf(entry.c_str(), "PA%lld,%lld;", &x, &y) == 2)
      holes.push_back({x, y});
  }
  return holes;
}

// Out-Line on a copper layer would take half the tool off every track: it says so and points to
// the isolation; on a picture opened as such it says nothing, as before.
TEST(MorvelGerberTest, OutlineOnALayerSaysItIgnoresTheToolAndPointsToTheIsolation) {
  const std::string notice =
      "MessageBox: Out-Line fährt die Mitte des Werkzeugs auf der Kante des Kupfers, ohne seinen "
      "Radius: es nimmt von jeder Leiterbahn und jedem Lötauge die halbe Werkzeugbreite weg. Für "
      "Kupferlagen Konvert > Isolieren verwenden.";
  GerberProgram p;
  p.open(gerbvExample("hellboard/hellboard.front.gbr"));
  p.lines.clear();
  p.morvel->run(&TMorvel::MenuBMPOutLineVektClick);
  EXPECT_EQ(std::count(p.lines.begin(), p.lines.end(), notice), 1);
  EXPECT_EQ(p.lines.back(), notice);

  const std::string bmp = p.dir.file("layer.bmp");
  writeBmpFile(bmp, p.morvel->picture());
  p.open(bmp);
  p.lines.clear();
  p.morvel->run(&TMorvel::MenuBMPOutLineVektClick);
  EXPECT_EQ(std::count(p.lines.begin(), p.lines.end(), notice), 0);
}

// Copper and drill file of one board, in either order, share the frame: every hole of the drill
// job lies on copper of the layer's picture (at 39.39 px/mm a plot unit is a pixel).
TEST(MorvelGerberTest, TheLayerAndTheDrillFileOfOneBoardLineUpWhicheverComesFirst) {
  const std::string layer = gerbvExample("hellboard/hellboard.front.gbr");
  const std::string drill = gerbvExample("hellboard/hellboard.plated-drill.cnc");
  // The file's own count of holes: its coordinate lines.
  std::size_t holeLines = 0;
  std::istringstream lines(readFile(drill));
  for (std::string line; std::getline(lines, line);)
    holeLines += line.starts_with('X');
  for (bool layerFirst : {true, false}) {
    GerberProgram p;
    Picture copper;
    if (layerFirst) {
      p.open(layer);
      copper = p.morvel->picture();  // before the drill job is drawn into it
      p.open(drill);
    } else {
      p.open(drill);
      p.open(layer);
      copper = p.morvel->picture();
    }
    ASSERT_TRUE(p.host.boxes.empty()) << p.host.boxes.front();
    const std::vector<PlotPoint> holes = holesOf(p.morvel->plotBuffer());
    EXPECT_EQ(holes.size(), holeLines);
    int offCopper = 0;
    for (const PlotPoint& h : holes)
      offCopper += copper.pixel(static_cast<int>(h.x), static_cast<int>(h.y)) != clBlack;
    EXPECT_EQ(offCopper, 0) << (layerFirst ? "layer first" : "drill file first");
  }
}

TEST(MorvelGerberTest, ALayerReachingPastTheFrameOfTheFirstFileSaysThatPartIsMissing) {
  GerberProgram p;
  // One hole at (10, 10) mm: the frame's corner is 2 mm left of and above it, at (8, 12).
  p.open(p.dir.write("board.drl", "M48\nMETRIC\nT1C0.8\n%\nT1\nX10.0Y10.0\nM30\n"));
  ASSERT_EQ(p.morvel->designFrame(), (DesignFrame{8, 12}));
  p.open(p.dir.write("wide.gbr",
                     "%FSLAX24Y24*%\n%MOMM*%\n%ADD10C,1.0*%\nD10*\nX0Y0D03*\nX100000Y100000D03*\n"
                     "M02*\n"));
  EXPECT_TRUE(p.host.boxes.empty());
  EXPECT_EQ(p.host.notices,
            std::vector<std::string>{"MessageBox: Die Lage wide.gbr ragt links oder oben über den "
                                     "Rahmen der zuerst geöffneten Datei hinaus; dieser Teil fehlt "
                                     "im Bild"});
  EXPECT_EQ(p.morvel->designFrame(), (DesignFrame{8, 12}));
  // From x = 8 to 10.5 + 2 mm, from y = 12 down to -0.5 - 2 mm, at 39.39 px/mm.
  EXPECT_EQ(p.morvel->picture().width(), 178);   // 4.5 mm: 177.3
  EXPECT_EQ(p.morvel->picture().height(), 572);  // 14.5 mm: 571.2
}

TEST(MorvelGerberTest, ADrillFileNamedLikeALayerIsReadAsADrillFile) {
  GerberProgram p;
  p.open(gerbvExample("numpres/numpres.pcb.output_plated-drill.grb"));
  EXPECT_TRUE(p.host.boxes.empty());
  EXPECT_EQ(test::entryText(p.morvel->plotBuffer(), 0), "PU;");
  EXPECT_EQ(test::entryText(p.morvel->plotBuffer(), 1), "SP1;");
  EXPECT_EQ(p.morvel->settings().BmpXFaktor, 30);
  EXPECT_TRUE(p.host.mitteilung.starts_with("geladen: numpres.pcb.output_plated-drill.grb"))
      << p.host.mitteilung;
  EXPECT_NE(p.morvel->picture().format(), PixelFormat::Bits1);
}

// The bytes tell a layer whatever its name: read as a drill file, a layer named .drd would drill
// its coordinates, metres apart.
TEST(MorvelGerberTest, ALayerNamedLikeADrillFileIsALayer) {
  GerberProgram p;
  test::setEntry(p.morvel->plotBuffer(), 0, "SP1;");
  const std::string path =
      p.dir.write("platine.drd", readFile(gerbvExample("hellboard/hellboard.front.gbr")));
  p.open(path);
  EXPECT_TRUE(p.host.boxes.empty());
  EXPECT_EQ(p.morvel->picture().format(), PixelFormat::Bits1);
  EXPECT_EQ(test::entryText(p.morvel->plotBuffer(), 0), "SP1;");
  EXPECT_TRUE(p.host.mitteilung.starts_with("geladen: platine.drd (")) << p.host.mitteilung;
}

TEST(MorvelGerberTest, EveryFailureShowsTheReasonAndChangesNothing) {
  TempDir files;
  std::string noise(4096, '\0');
  unsigned state = 12345;
  for (char& c : noise) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
  }
  const std::string whole = readFile(gerbvExample("ekf2/l1.grb"));
  const std::string realHelper = binDir() + "/talvoren-gerber";
  struct Case {
    std::string file;
    std::string helper;
    std::string reason;
    int seconds = 60;  // the time limit
  };
  const Case cases[] = {
      {files.write("kurz.gbr", whole.substr(0, whole.size() / 2)), realHelper,
       "die Datei ist unvollständig, ihr Endbefehl M02 fehlt"},
      {files.write("makro.gbr", kUndefinedMacro), realHelper,
       "das Hilfsprogramm ist mit Signal 5 abgestürzt"},
      {files.write("rauschen.gbr", noise), realHelper, "keine RS-274X-Daten in der Datei"},
      {files.write("leer.gbr", ""), realHelper, "keine RS-274X-Daten in der Datei"},
      {files.write("riesig.gbr", kHugeLayer), realHelper,
       "das Bild wäre 15954 x 15954 Bildpunkte groß, erlaubt sind 200000000; mit FAKTOR=2 in "
       "[GERBER] passt es"},
      // A flash the library draws nothing for: the board would lack its pads.
      {files.write(
           "blende.gbr",
           "%FSLAX24Y24*%\n%MOMM*%\n%ADD10C,1.0*%\nD99*\nX0Y0D03*\nX10000Y10000D03*\nM02*\n"),
       realHelper, "die Blende D99 wird benutzt, aber nie definiert"},
      // 25 km across: too large to count in pixels, still too large and not a broken reply.
      {files.write("meile.gbr",
                   "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,1000000000*%\nD10*\nX0Y0D03*\nM02*\n"),
       realHelper,
       "das Bild wäre über 1000000000 x über 1000000000 Bildpunkte groß, erlaubt sind 200000000; "
       "auch mit FAKTOR=30 ist es zu groß"},
      // The helper ends with its reply; what it started and left holding the output open does
      // not make the reply late.
      {files.write("nachlauf.gbr", kHugeLayer),
       script(files, "lingering", "sleep 30 & exec " + realHelper + " \"$@\""),
       "das Bild wäre 15954 x 15954 Bildpunkte groß, erlaubt sind 200000000; mit FAKTOR=2 in "
       "[GERBER] passt es",
       20},
      {files.write("langsam.gbr", kHugeLayer), script(files, "slow", "sleep 30"),
       "das Hilfsprogramm brauchte länger als 1 s", 1},
      {files.write("absturz.gbr", kHugeLayer), script(files, "crash", "kill -SEGV $$"),
       "das Hilfsprogramm ist mit Signal 11 abgestürzt"},
      {files.write("antwort.gbr", kHugeLayer),
       script(files, "garbage", "echo TALVOREN-GERBER 1; echo SIZE 1 1"),
       "unvollständige oder fehlerhafte Antwort des Hilfsprogramms"},
      {files.write("status.gbr", kHugeLayer), script(files, "status", "exit 2"),
       "das Hilfsprogramm endete mit Status 2"},
      {files.write("fehlt.gbr", kHugeLayer), files.file("nonexistent"),
       "das Hilfsprogramm talvoren-gerber lässt sich nicht starten, Fehler 2"},
  };
  for (const Case& c : cases) {
    GerberProgram p;
    p.morvel->setGerberHelper(c.helper, c.seconds);
    test::setEntry(p.morvel->plotBuffer(), 0, "SP1;");
    const GerberProgram::State before = p.state();
    p.open(c.file);
    const std::string name = c.file.substr(c.file.rfind('/') + 1);
    EXPECT_EQ(p.host.boxes, std::vector<std::string>{"ErrorBox: Gerber-Datei kann nicht gelesen "
                                                     "werden: " +
                                                     name + " (" + c.reason + ")"});
    EXPECT_TRUE(p.state() == before) << name;
    // The program goes on: a layer opens afterwards as ever.
    p.morvel->setGerberHelper(realHelper, 60);
    p.open(gerbvExample("hellboard/hellboard.front.gbr"));
    EXPECT_EQ(p.morvel->picture().format(), PixelFormat::Bits1) << name;
  }
}

// While the helper works the program keeps pumping and shows the seconds; a command chosen
// meanwhile (New) runs, and the layer then replaces its blank picture.
TEST(MorvelGerberTest, ProgressShowsTheSecondsAndACommandChosenMeanwhileRuns) {
  GerberProgram p;
  const std::string helper =
      script(p.dir, "slow", "sleep 1.2; exec " + binDir() + "/talvoren-gerber \"$@\"");
  p.morvel->setGerberHelper(helper, 60);
  bool newDone = false;
  p.host.onPump = [&] {
    if (newDone) return;
    newDone = true;
    p.morvel->run(&TMorvel::MenuNeuClick);
  };
  p.open(gerbvExample("hellboard/hellboard.front.gbr"));
  EXPECT_TRUE(newDone);
  EXPECT_TRUE(p.host.boxes.empty());
  EXPECT_EQ(p.morvel->picture().format(), PixelFormat::Bits1);
  for (const char* line : {"Mitteilung: Lade Gerber: hellboard.front.gbr 0 s",
                           "Mitteilung: Lade Gerber: hellboard.front.gbr 1 s"})
    EXPECT_NE(std::find(p.lines.begin(), p.lines.end(), line), p.lines.end()) << line;
  EXPECT_NE(std::find(p.host.steps.begin(), p.host.steps.end(),
                      RecordingHost::Step{"Lade Gerber", 1, 60}),
            p.host.steps.end());
}

TEST(MorvelGerberTest, UnusableSettingsAreNamedBeforeAnythingRuns) {
  const std::string layer = gerbvExample("hellboard/hellboard.front.gbr");
  struct Case {
    const char* settings;
    const char* box;
  };
  const Case cases[] = {
      {"FAKTOR=0", "Ungültige Einstellung FAKTOR = 0 in [GERBER] (ganze Zahl von 1 bis 30)"},
      {"FAKTOR=31", "Ungültige Einstellung FAKTOR = 31 in [GERBER] (ganze Zahl von 1 bis 30)"},
      {"FAKTOR=1.5", "Ungültige Einstellung FAKTOR = 1.5 in [GERBER] (ganze Zahl von 1 bis 30)"},
      {"RAND_MM=-1", "Ungültige Einstellung RAND_MM = -1 in [GERBER] (Millimeter von 0 bis 100)"},
      {"RAND_MM=zwei",
       "Ungültige Einstellung RAND_MM = zwei in [GERBER] (Millimeter von 0 bis 100)"},
  };
  for (const Case& c : cases) {
    GerberProgram p(std::string("[GERBER]\n") + c.settings + "\n");
    const GerberProgram::State before = p.state();
    p.open(layer);
    EXPECT_EQ(p.host.boxes, std::vector<std::string>{std::string("MessageBox: ") + c.box});
    EXPECT_TRUE(p.state() == before) << c.settings;
  }
}

TEST(MorvelGerberTest, LayersAreKnownByTheirNameInAnyCase) {
  for (const char* name : {"a.gbr", "B.GBX", "c.Grb", "top.gtl", "BOT.GBL", "s.gto", "s.gbo",
                           "m.gts", "m.gbs", "o.gko", "o.GM1", "x.art", "y.pho"})
    EXPECT_TRUE(isGerberName(name)) << name;
  for (const char* name : {"a.drl", "a.bmp", "a.plt", "gbr", "a.gbr.txt", "a.gb", ""})
    EXPECT_FALSE(isGerberName(name)) << name;
}

TEST(MorvelGerberTest, TheFileNameReachesTheHelperAsDataAfterTheOptions) {
  GerberSettings settings;
  const std::vector<std::string> command =
      gerberHelperCommand("/bin/h", "--corner 1 2; rm -rf ~", settings, DesignPoint{-1.5, 3});
  EXPECT_EQ(command, (std::vector<std::string>{"/bin/h", "--pixels-per-mm", "39.39", "--margin-mm",
                                               "2", "--max-pixels", "200000000", "--corner", "-1.5",
                                               "3", "--", "--corner 1 2; rm -rf ~"}));
}

}  // namespace
}  // namespace talvoren::test
