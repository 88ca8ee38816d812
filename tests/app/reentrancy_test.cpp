// Commands chosen while another command pumps run nested on the same state. Whatever they do to
// the picture and the job, the interrupted command must carry on without a crash and leave a
// well-formed job behind.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/morvel.h"
#include "support/job_entries.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace talvoren {
namespace {

// A small board: pads, a track and holes, black on white.
Picture boardPicture() {
  Picture p(120, 90);
  auto rect = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        p.setPixel(x, y, clBlack);
  };
  rect(10, 10, 30, 30);
  rect(30, 18, 90, 22);
  rect(90, 10, 110, 30);
  rect(15, 50, 105, 80);
  for (int y = 16; y < 24; ++y)
    for (int x = 16; x < 24; ++x)
      if ((x - 20) * (x - 20) + (y - 20) * (y - 20) < 12) p.setPixel(x, y, clWhite);
  return p;
}

// A job long enough that drawing it pumps several times.
void fillLongJob(PlotBuffer& buffer) {
  std::size_t i = 0;
  for (int k = 0; k < 3000; ++k) {
    test::setEntry(buffer, i++, "PU;");
    test::setEntry(buffer, i++, "PA" + std::to_string(k % 3000) + ",300;");
    test::setEntry(buffer, i++, "PD;");
    test::setEntry(buffer, i++, "PA" + std::to_string(k % 3000 + 30) + ",330;");
  }
  test::setEntry(buffer, i, "ENDE");
}

struct Nested {
  const char* name;
  TMorvel::Handler handler;
};

struct Outer {
  const char* name;
  TMorvel::Handler handler;
};

const Outer kOuter[] = {
    {"DrawImg", &TMorvel::DrawImg},
    {"Bohrsuchen", &TMorvel::MenuBMPBohrsuchenClick},
    {"OutLine", &TMorvel::MenuBMPOutLineVektClick},
    {"Isolieren", &TMorvel::MenuBMPIsolierenClick},
    {"InLine", &TMorvel::MenuBMPInLineVektClick},
    {"abtasten", &TMorvel::MenuabtastenClick},
    {"abtastenneg", &TMorvel::MenuabtastennegClick},
    {"GrauWert", &TMorvel::MenuGrauWertClick},
    {"ToMono", &TMorvel::MenuToMonoClick},
    {"WegOpt", &TMorvel::MenuWegOptClick},
    {"UbermittelnCNC", &TMorvel::MenuUbermittelnCNCClick},
    {"Drucken", &TMorvel::MenuDruckenClick},
};

const Nested kNested[] = {
    {"Neu", &TMorvel::MenuNeuClick},           {"Offnen", &TMorvel::MenuOffnenClick},
    {"Beenden", &TMorvel::MenuBeendenClick},   {"OutLine", &TMorvel::MenuBMPOutLineVektClick},
    {"abtasten", &TMorvel::MenuabtastenClick}, {"Spiegeln", &TMorvel::MenuSpiegelnClick},
    {"Einfgen", &TMorvel::MenuEinfgenClick},   {"Isolieren", &TMorvel::MenuBMPIsolierenClick},
};

// The job ends within the capacity, and every entry before its end is a command.
void expectWellFormed(const PlotBuffer& buffer) {
  const std::size_t end = buffer.endIndex();
  ASSERT_LE(end, buffer.capacity()) << "no ENDE within the capacity";
  for (std::size_t i = 0; i < end; ++i)
    ASSERT_FALSE(test::entryText(buffer, i).empty())
        << "entry " << i << " of " << end << " is empty";
}

// A printer page that tells whether it was sent.
struct SentPage : PrintJob {
  explicit SentPage(bool& sent) : sent_(sent) {}
  void dot(int, int, Color) override {}
  void artwork(const Artwork&) override {}
  bool choosePageFor(double, double) override { return true; }
  PageSize page() const override { return {}; }
  void finish() override { sent_ = true; }

 private:
  bool& sent_;
};

TEST(ReentrancyTest, ANestedCommandDuringAnyPumpLeavesAWellFormedJob) {
  test::TempDir dir;
  const std::string plotFile = dir.write("nested.plt", "PU;PA30,30;PD;PA300,300;PU;");
  // Factor 3: 13 pixels a mm, so that the isolation's 0.2 mm tool is over two pixels wide and
  // the command runs.
  const std::string ini =
      dir.write("nested.ini", "[BMPCONVERT]\nPIXPROMM=13\nBMPXFAKTOR=3\nBMPYFAKTOR=3\n");
  for (const Outer& outer : kOuter) {
    for (const Nested& nested : kNested) {
      SCOPED_TRACE(std::string(outer.name) + " interrupted by " + nested.name);
      test::RecordingHost host;
      TMorvel morvel(host, StartOptions{ini, dir.path() + "/"});
      // The transmission writes to a device that takes anything, never to a serial port of the
      // machine the tests run on.
      morvel.setSerialDevice("/dev/null");
      morvel.start();
      morvel.picture() = boardPicture();
      fillLongJob(morvel.plotBuffer());
      host.openAnswers.push_back(FileChoice{plotFile, 2});
      host.clipboard = Picture(7, 5);
      bool printed = false;
      host.printDialog = [&] { return std::make_unique<SentPage>(printed); };
      int pumpsLeft = 2;
      // The nested command runs at the second pump, once: later pumps go on as usual.
      host.onPump = [&] {
        if (--pumpsLeft == 0) morvel.run(nested.handler);
      };
      morvel.run(outer.handler);
      EXPECT_LE(pumpsLeft, 0) << "the command never pumped twice, so nothing ran nested";
      expectWellFormed(morvel.plotBuffer());
      if (outer.handler == &TMorvel::MenuDruckenClick) {
        EXPECT_TRUE(printed) << "no page was sent";
      }
      host.onPump = nullptr;
      // The program goes on working afterwards.
      morvel.run(&TMorvel::MenuNeuClick);
      EXPECT_EQ(morvel.plotBuffer().endIndex(), 0u);
      EXPECT_EQ(morvel.picture().width(), 800);
      EXPECT_EQ(morvel.picture().height(), 600);
      EXPECT_EQ(host.mitteilung, "Bereit");
    }
  }
}

}  // namespace
}  // namespace talvoren
