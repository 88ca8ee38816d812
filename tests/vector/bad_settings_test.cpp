// Settings that cannot work (a step or divisor of 0) are refused with a message naming the setting;
// the job and the picture stay as they were.

#include <gtest/gtest.h>

#include <functional>

#include "job_lines.h"
#include "support/job_entries.h"
#include "vector/drill_search.h"
#include "vector/inline_vectorizer.h"
#include "vector/outline_vectorizer.h"

namespace talvoren {
namespace {

using Command =
    std::function<void(Progress&, PlotBuffer&, Picture&, const ConvertSettings&, const JobScale&)>;

// One refused command: spoil sets a single setting to 0 among defaults, and box is the message's
// text without the "MessageBox: " that the host puts in front.
struct BadSettingCase {
  const char* name;
  Command command;
  std::function<void(ConvertSettings&)> spoil;
  const char* box;
};

// GoogleTest finds this overload by its name and prints the case's name in failures instead of its
// raw bytes.
void PrintTo(const BadSettingCase& c, std::ostream* os) {
  *os << c.name;
}

class BadSettingTest : public testing::TestWithParam<BadSettingCase> {};

TEST_P(BadSettingTest, IsRefusedAndLeavesJobAndPictureAlone) {
  const BadSettingCase& c = GetParam();
  Picture picture(30, 30);
  test::paintRect(picture, 5, 5, 20, 20, clBlack);
  test::paintRect(picture, 10, 10, 14, 14, rgb(200, 120, 40));
  // A copy from before the run, to compare with afterwards, as the command gets the picture by a
  // reference it could write through.
  const Picture before = picture;
  PlotBuffer buffer;
  test::setEntry(buffer, 0, "SP1;");
  test::setEntry(buffer, 1, "PA30,30;");
  test::setEntry(buffer, 2, "ENDE");
  ConvertSettings settings;
  c.spoil(settings);
  test::RecordingHost recording;
  c.command(recording, buffer, picture, settings, test::scaleOf(settings));
  // The whole list is compared, so a second box or a changed label or caption fails the test as
  // well as a wrong text.
  EXPECT_EQ(recording.lines, (std::vector<std::string>{std::string("MessageBox: ") + c.box}));
  EXPECT_EQ(test::jobEntries(buffer), (std::vector<std::string>{"SP1;", "PA30,30;", "ENDE"}));
  EXPECT_EQ(picture.colors(), before.colors());
  EXPECT_EQ(picture.format(), before.format());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, BadSettingTest,
    testing::Values(BadSettingCase{"DrillRaster", ScanImg, [](ConvertSettings& s) { s.Raster = 0; },
                                   "Ungültige Einstellung RASTER = 0"},
                    BadSettingCase{"DrillPixProMM", ScanImg,
                                   [](ConvertSettings& s) { s.PixProMM = 0; },
                                   "Ungültige Einstellung PIXPROMM = 0"},
                    BadSettingCase{"InLinePixProLinie", ScanInLine,
                                   [](ConvertSettings& s) { s.PixProLinie = 0; },
                                   "Ungültige Einstellung PIXPROLINIE = 0"}),
    [](const testing::TestParamInfo<BadSettingCase>& param) {
      // GoogleTest accepts only letters, digits and underscores here, and the names within the
      // suite must differ.
      return std::string(param.param.name);
    });

// The settings that only one command divides or steps by do not hold up the others.
TEST(BadSettingTest, OtherCommandsIgnoreTheSettingsTheyDoNotUse) {
  ConvertSettings settings;
  // The same three settings that the cases above spoil one at a time are all 0 at once here.
  settings.Raster = 0;
  settings.PixProMM = 0;
  settings.PixProLinie = 0;
  Picture picture(20, 20);
  test::paintRect(picture, 5, 5, 9, 9, clBlack);
  PlotBuffer buffer;
  test::RecordingHost host;
  ScanOutLine(host, buffer, picture, settings, test::scaleOf(settings));
  EXPECT_TRUE(host.boxes.empty());
  // A missing box alone would also fit a command that gave up silently; the entries prove that the
  // square's outline reached the job.
  EXPECT_EQ(test::jobBody(buffer).size(), 8u);
}

}  // namespace
}  // namespace talvoren
