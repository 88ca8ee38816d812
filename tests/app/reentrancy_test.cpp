// Commands chosen while another command pumps run nested on the same state. Whatever they do to
// the picture and the job, the interrupted command must carry on without a crash and leave a
// well-formed job behind.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/morvel.h"
#include "platform/bmp_codec.h"
#include "support/job_entries.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace talvoren {
namespace {

// A small board: pads, a track, a plane and holes, black on white, drawn to the size given (the
// layout of 120 x 90 pixels scaled to it).
Picture boardPicture(int width = 120, int height = 90, PixelFormat format = PixelFormat::Bits24) {
  Picture p(width, height, format);
  auto rect = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0 * height / 90; y < y1 * height / 90; ++y)
      for (int x = x0 * width / 120; x < x1 * width / 120; ++x)
        p.setPixel(x, y, clBlack);
  };
  rect(10, 10, 30, 30);
  rect(30, 18, 90, 22);
  rect(90, 10, 110, 30);
  rect(15, 50, 105, 80);
  for (int y = 16; y < 24; ++y)
    for (int x = 16; x < 24; ++x)
      if ((x - 20) * (x - 20) + (y - 20) * (y - 20) < 12)
        p.setPixel(x * width / 120, y * height / 90, clWhite);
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

// A menu command by the name its test reports.
struct Command {
  const char* name;
  TMorvel::Handler handler;
};

const Command kOuter[] = {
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

const Command kNested[] = {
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
  for (const Command& outer : kOuter) {
    for (const Command& nested : kNested) {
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

// The job a converter leaves after commands ran nested in it: it ends within the table, every
// entry before its end is a command, and unless a nested New emptied it, it opens with a header
// and closes with the closing entries of a converter ("PU;", its end text, "SP0;") or of a file
// read nested ("PU;", "SP0;").
void expectClosedJob(const PlotBuffer& buffer) {
  expectWellFormed(buffer);
  const std::size_t end = buffer.endIndex();
  if (end == 0) return;
  ASSERT_GE(end, 4u) << "a job of " << end << " entries has no room for its header and end";
  const auto text = [&](std::size_t i) { return test::entryText(buffer, i); };
  const bool converterHeader = text(0) == "SP1;" && text(1) == "PU;";
  const bool fileHeader = text(0) == "PU;" && text(1) == "SP1;";
  EXPECT_TRUE(converterHeader || fileHeader) << text(0) << " " << text(1);
  const bool converterEnd = text(end - 3) == "PU;" && text(end - 2).starts_with("DS");
  const bool fileEnd = text(end - 2) == "PU;";
  EXPECT_TRUE(text(end - 1) == "SP0;" && (converterEnd || fileEnd))
      << "the job ends with " << text(end - 3) << " " << text(end - 2) << " " << text(end - 1);
}

// The boxes of faults, which end a command: an internal error, or the platform's.
std::vector<std::string> errorBoxes(const test::RecordingHost& host) {
  std::vector<std::string> errors;
  for (const std::string& box : host.boxes)
    if (box.starts_with("ErrorBox: ")) errors.push_back(box);
  return errors;
}

// The files a nested Open chooses: pictures of another size than the board's, one of 24 bits
// that is smaller, one of 1 bit that is wider; and a plot file.
struct NestedFiles {
  NestedFiles() {
    writeBmpFile(picture24, boardPicture(60, 40));
    writeBmpFile(picture1, boardPicture(150, 70, PixelFormat::Bits1));
  }
  test::TempDir dir;
  // Factor 3: 13 pixels a mm, so that the isolation's 0.2 mm tool is over two pixels wide.
  const std::string ini =
      dir.write("nested.ini", "[BMPCONVERT]\nPIXPROMM=13\nBMPXFAKTOR=3\nBMPYFAKTOR=3\n");
  const std::string picture24 = dir.file("klein24.bmp");
  const std::string picture1 = dir.file("breit1.bmp");
  const std::string plot = dir.write("nested.plt", "PU;PA30,30;PD;PA300,300;PA900,30;PU;");
};

// A command that replaces the picture or the job while a pass pumps.
struct Replacement {
  const char* name;
  TMorvel::Handler handler;
  // The file its Open dialog gets; none for the other commands.
  const std::string NestedFiles::*file;
};

struct NestingCase {
  Command pass;
  Replacement nested;
};

void PrintTo(const NestingCase& c, std::ostream* os) {
  *os << c.pass.name << " interrupted by " << c.nested.name;
}

// The program after start, with the board in place and the pasted picture (the smaller board of
// 24 bits) on the clipboard.
struct NestingSession {
  explicit NestingSession(const NestedFiles& files)
      : morvel(host, {files.ini, files.dir.path() + "/"}) {
    morvel.start();
    morvel.picture() = boardPicture();
    host.clipboard = boardPicture(60, 40);
  }
  test::RecordingHost host;
  TMorvel morvel;
};

// How often the pass pumps when nothing runs nested.
int pumpsOf(const NestedFiles& files, const Command& pass) {
  NestingSession s(files);
  const int before = s.host.pumps;
  s.morvel.run(pass.handler);
  return s.host.pumps - before;
}

class NestedAtEveryPumpTest : public testing::TestWithParam<NestingCase> {};

// At each pump in turn one command runs nested and replaces the picture or the job. Whatever the
// pass does with the picture it finds afterwards, it must end without a fault, leave a job that
// is whole, and a picture that the next command works on.
TEST_P(NestedAtEveryPumpTest, LeavesAWellFormedJobAndAUsablePicture) {
  const NestingCase& c = GetParam();
  const NestedFiles files;
  const int pumps = pumpsOf(files, c.pass);
  ASSERT_GT(pumps, 1);
  for (int at = 1; at <= pumps && !HasFailure(); ++at) {
    SCOPED_TRACE("nested at pump " + std::to_string(at) + " of " + std::to_string(pumps));
    NestingSession s(files);
    bool ran = false;
    int pumpsLeft = at;
    s.host.onPump = [&] {
      if (--pumpsLeft != 0) return;
      if (c.nested.file != nullptr)
        s.host.openAnswers.push_back(FileChoice{files.*c.nested.file, 1});
      const std::size_t boxes = s.host.boxes.size();
      s.morvel.run(c.nested.handler);
      // The nested command did its work: it refused nothing.
      EXPECT_EQ(s.host.boxes.size(), boxes) << s.host.boxes.back();
      ran = true;
    };
    s.morvel.run(c.pass.handler);
    s.host.onPump = nullptr;
    ASSERT_TRUE(ran);
    EXPECT_EQ(errorBoxes(s.host), std::vector<std::string>{});
    expectClosedJob(s.morvel.plotBuffer());
    // The picture left behind is whole: the next command reads and writes all of it.
    const Picture& picture = s.morvel.picture();
    ASSERT_GT(picture.width(), 0);
    ASSERT_GT(picture.height(), 0);
    const Color corner = picture.pixel(picture.width() - 1, picture.height() - 1);
    s.morvel.run(&TMorvel::MenuInvertClick);
    EXPECT_EQ(errorBoxes(s.host), std::vector<std::string>{});
    EXPECT_EQ(s.host.mitteilung, "konvertieren beendet");
    EXPECT_EQ(picture.pixel(picture.width() - 1, picture.height() - 1),
              picture.matched(corner ^ 0xFFFFFFu));
  }
}

constexpr Command kPumpingPasses[] = {
    {"Umriss", &TMorvel::MenuBMPOutLineVektClick},
    {"Mittellinie", &TMorvel::MenuBMPInLineVektClick},
    {"Isolieren", &TMorvel::MenuBMPIsolierenClick},
    {"Bohrsuche", &TMorvel::MenuBMPBohrsuchenClick},
};

const Replacement kReplacements[] = {
    {"Einfuegen", &TMorvel::MenuEinfgenClick, nullptr},
    {"Oeffnen24Bit", &TMorvel::MenuOffnenClick, &NestedFiles::picture24},
    {"Oeffnen1Bit", &TMorvel::MenuOffnenClick, &NestedFiles::picture1},
    {"OeffnenPlot", &TMorvel::MenuOffnenClick, &NestedFiles::plot},
    {"Neu", &TMorvel::MenuNeuClick, nullptr},
};

std::vector<NestingCase> everyNesting() {
  std::vector<NestingCase> cases;
  for (const Command& pass : kPumpingPasses)
    for (const Replacement& nested : kReplacements)
      cases.push_back({pass, nested});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(PassesAndReplacements, NestedAtEveryPumpTest,
                         testing::ValuesIn(everyNesting()),
                         [](const testing::TestParamInfo<NestingCase>& param) {
                           return std::string(param.param.pass.name) + "_" +
                                  param.param.nested.name;
                         });

}  // namespace
}  // namespace talvoren
