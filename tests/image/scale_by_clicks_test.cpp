/*
 * Runs the scaling command of the whole program with clicks on two points that are 100 mm apart.
 * The factor is 3939 over the distance in pixels, with the distance rounded first and the quotient
 * rounded after it, and it is set for both directions. Clicks with a zero in the tested
 * coordinate, x for the first point and y for the second, are passed over. Equal points, points
 * too far apart, the end of the clicks or an Esc leave the factors alone, and the last message
 * tells why.
 */
#include "image/scale_by_clicks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/morvel.h"
#include "support/job_entries.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace talvoren {
namespace {

// The program on the default settings, its clicks delivered one per pump, its waits recorded.
struct Scaling {
  // Waits like the picture window: a click or an Esc, never the end of a script.
  class WindowHost : public test::RecordingHost {
   public:
    using RecordingHost::RecordingHost;
    bool cancelPending = false;
    std::vector<int> sleeps;
    // Records the wait instead of spending it, which keeps the tests fast and lets them check its
    // length.
    void sleep(int milliseconds) override { sleeps.push_back(milliseconds); }
    bool takeCancelRequest() override {
      // Asking uses the request up, so one Esc answers one question only. Outside window mode the
      // base class decides, which ends the wait once the scripted clicks run out.
      const bool pending = cancelPending;
      cancelPending = false;
      return windowLike ? pending : RecordingHost::takeCancelRequest();
    }
    bool windowLike = false;
  };

  // The order of the members matters: morvel is built from dir and host, and host reports into
  // lines. Each must exist before its user and is destroyed after it.
  test::TempDir dir;
  std::vector<std::string> lines;
  WindowHost host{[this](const std::string& line) { lines.push_back(line); }};
  TMorvel morvel{host, StartOptions{dir.file("fehlt.ini"), dir.path() + "/"}};

  // Clears what start() reported, so lines holds the messages of the command alone.
  Scaling() {
    morvel.start();
    lines.clear();
  }
  // Replaces the whole script of clicks and runs the command to its end.
  void scale(std::vector<PixelPoint> clicks) {
    host.clicks.assign(clicks.begin(), clicks.end());
    morvel.run(&TMorvel::MenuSkalierClick);
  }
  int xFactor() const { return morvel.settings().BmpXFaktor; }
  int yFactor() const { return morvel.settings().BmpYFaktor; }
};

// One script of clicks with its outcome. A factor of 30 is also the default, so only the message
// tells a successful 30 from a refusal.
struct ClickCase {
  std::vector<PixelPoint> clicks;
  const char* result;  // the last Mitteilung
  int factor;          // both factors afterwards
};

void PrintTo(const ClickCase& c, std::ostream* os) {
  for (const PixelPoint& p : c.clicks)
    *os << '(' << p.x << ',' << p.y << ')';
}

class ScaleClickTest : public testing::TestWithParam<ClickCase> {};

TEST_P(ScaleClickTest, SetsBothFactorsOrKeepsThemAndSaysWhy) {
  Scaling s;
  s.scale(GetParam().clicks);
  EXPECT_EQ(s.host.mitteilung, GetParam().result);
  EXPECT_EQ(s.xFactor(), GetParam().factor);
  EXPECT_EQ(s.yFactor(), GetParam().factor);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, ScaleClickTest,
    testing::Values(
        // d = 131, 3939 / 131 = 30.07
        ClickCase{{{100, 50}, {231, 50}}, "Skalierung:30", 30},
        // d = 394, 9.997
        ClickCase{{{10, 10}, {10, 404}}, "Skalierung:10", 10},
        // d = round(8.94) = 9, 437.7; the click at x = 0 is no first point, y = 0 is one
        ClickCase{{{0, 7}, {5, 0}, {9, 8}}, "Skalierung:438", 438},
        // a second click at y = 0 is ignored
        ClickCase{{{100, 50}, {231, 0}, {231, 50}}, "Skalierung:30", 30},
        // 3939 / 7877 is a little above one half
        ClickCase{{{1, 1}, {7878, 1}}, "Skalierung:1", 1},
        // the longest distance that still gives a factor: 3939 / 1 for neighbours
        ClickCase{{{1, 1}, {2, 1}}, "Skalierung:3939", 3939},
        // 3939 / 7878 is exactly one half, which rounds to 0
        ClickCase{{{1, 1}, {7879, 1}},
                  "Skalierung verworfen: Punkte zu weit auseinander, Faktoren bleiben 30/30",
                  30},
        // squares beyond 32 bits
        ClickCase{{{1, 1}, {2000000000, 2000000000}},
                  "Skalierung verworfen: Punkte zu weit auseinander, Faktoren bleiben 30/30",
                  30},
        ClickCase{{{5, 5}, {5, 5}},
                  "Skalierung verworfen: beide Punkte gleich, Faktoren bleiben 30/30",
                  30},
        // the script ends before a point is given
        ClickCase{{}, "Skalierung abgebrochen", 30},
        ClickCase{{{0, 9}}, "Skalierung abgebrochen", 30},
        ClickCase{{{100, 50}}, "Skalierung abgebrochen", 30},
        ClickCase{{{100, 50}, {120, 0}}, "Skalierung abgebrochen", 30}));

TEST(ScaleTest, PromptsForEachPointAndShowsTheFactor) {
  Scaling s;
  s.scale({{100, 50}, {231, 50}});
  EXPECT_EQ(s.lines, (std::vector<std::string>{"Mitteilung: Skalierung Punkt1 100mm anklicken",
                                               "Mitteilung: Skalierung Punkt2 100mm anklicken",
                                               "Mitteilung: Skalierung:30"}));
}

TEST(ScaleTest, KeepsThePromptWhileIgnoringAClickAndSleeps200MillisecondsAtEveryPump) {
  Scaling s;
  // Both clicks at x = 0 are passed over, (5, 0) becomes the first point and (9, 8) the second.
  // The root of 16 + 64 is 8.94, rounded to 9, and 3939 / 9 = 437.7 gives 438.
  s.scale({{0, 40}, {0, 41}, {5, 0}, {9, 8}});
  EXPECT_EQ(s.lines, (std::vector<std::string>{"Mitteilung: Skalierung Punkt1 100mm anklicken",
                                               "Mitteilung: Skalierung Punkt2 100mm anklicken",
                                               "Mitteilung: Skalierung:438"}));
  EXPECT_EQ(s.host.pumps, 4);
  // Each click takes one pump and one sleep, whether it is used or ignored.
  EXPECT_EQ(s.host.sleeps, (std::vector<int>{200, 200, 200, 200}));
}

TEST(ScaleTest, LeavesThePictureAndTheJobAlone) {
  Scaling s;
  // A short job with its end mark, so that a change to the buffer would show.
  test::setEntry(s.morvel.plotBuffer(), 0, "PU;");
  test::setEntry(s.morvel.plotBuffer(), 1, "ENDE");
  const std::vector<Color> pixels = s.morvel.picture().colors();
  s.scale({{100, 50}, {231, 50}});
  EXPECT_EQ(s.morvel.picture().colors(), pixels);
  EXPECT_EQ(test::entryText(s.morvel.plotBuffer(), 0), "PU;");
  EXPECT_EQ(test::entryText(s.morvel.plotBuffer(), 1), "ENDE");
}

TEST(ScaleTest, InTheWindowWaitsForTheClicksAndIgnoresAnEscGivenBeforeTheCommand) {
  Scaling s;
  s.host.windowLike = true;
  // This request is older than the command, which has to discard it before waiting. Otherwise the
  // first pump, which brings no click, would end the command.
  s.host.cancelPending = true;
  s.host.onPump = [&] {
    // Pumps 1, 2 and 4 bring nothing, so the command must keep waiting through them; it ends with
    // the second click at pump 5.
    if (s.host.pumps == 3) s.host.press(100, 50);
    if (s.host.pumps == 5) s.host.press(231, 50);
  };
  s.morvel.run(&TMorvel::MenuSkalierClick);
  EXPECT_EQ(s.host.mitteilung, "Skalierung:30");
  EXPECT_EQ(s.host.pumps, 5);
}

TEST(ScaleTest, EscInTheWindowEndsAWaitWithoutChange) {
  Scaling s;
  s.host.windowLike = true;
  s.host.onPump = [&] {
    if (s.host.pumps == 1) s.host.press(100, 50);
    // The first point is already taken when the Esc comes, after two pumps without a click. The
    // command ends in that same pump, hence the count of 4, and the single point must not change
    // the factor.
    if (s.host.pumps == 4) s.host.cancelPending = true;
  };
  s.morvel.run(&TMorvel::MenuSkalierClick);
  EXPECT_EQ(s.lines.back(), "Mitteilung: Skalierung abgebrochen");
  EXPECT_EQ(s.host.pumps, 4);
  EXPECT_EQ(s.xFactor(), 30);
}

}  // namespace
}  // namespace talvoren
