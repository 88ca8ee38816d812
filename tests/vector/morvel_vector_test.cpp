// The Konvert menu commands on the program's own state, with the buffer size from the INI file.

#include <gtest/gtest.h>

#include "app/morvel.h"
#include "job_lines.h"
#include "support/temp_dir.h"

namespace talvoren {
namespace {

using Entries = std::vector<std::string>;

struct MenuCase {
  const char* name;
  TMorvel::Handler handler;
  const char* mountPrompt;
};

void PrintTo(const MenuCase& c, std::ostream* os) {
  *os << c.name;
}

class KonvertMenuTest : public testing::TestWithParam<MenuCase> {
 protected:
  // The smallest buffer the INI file allows, so that the picture below overflows it.
  KonvertMenuTest()
      : ini_(dir_.write("Talvoren.ini", "[TALVOREN]\nPUFFERGROESSE=50000\n")),
        morvel_(host_, StartOptions{ini_, dir_.path() + "/"}) {
    morvel_.start();
    host_.boxes.clear();
  }

  test::TempDir dir_;
  std::string ini_;
  test::RecordingHost host_;
  TMorvel morvel_;
};

TEST_P(KonvertMenuTest, AJobLargerThanTheBufferEndsInsideItWithTheBufferFullMessage) {
  // Holes of 4 x 4 in a black picture for the drill search; for the vectorisers the same
  // picture is a grid of short black lines two pixels wide.
  Picture picture(1200, 1200);
  picture.fill(clBlack);
  for (int y = 4; y < 1190; y += 8)
    for (int x = 4; x < 1190; x += 8)
      test::paintRect(picture, x, y, x + 3, y + 3, clWhite);
  morvel_.picture() = picture;
  morvel_.run(GetParam().handler);

  const PlotBuffer& buffer = morvel_.plotBuffer();
  const Entries job = test::jobEntries(buffer);
  EXPECT_EQ(buffer.capacity(), 50000u);
  ASSERT_LE(job.size(), 50001u);
  EXPECT_GE(job.size(), 49980u);
  EXPECT_EQ(job[2], GetParam().mountPrompt);
  EXPECT_EQ(job[job.size() - 2], "SP0;");
  EXPECT_EQ(host_.buffNutz, "100 %");
  EXPECT_EQ(host_.boxes, (Entries{"MessageBox: Puffer voll (50000 Einträge): der Auftrag wurde "
                                  "gekürzt. PUFFERGROESSE in Talvoren.ini erhöhen."}));
}

INSTANTIATE_TEST_SUITE_P(Commands, KonvertMenuTest,
                         testing::Values(MenuCase{"Bohrsuchen", &TMorvel::MenuBMPBohrsuchenClick,
                                                  "DSLeiterplatte 0,0 Montieren;"},
                                         MenuCase{"OutLineVekt", &TMorvel::MenuBMPOutLineVektClick,
                                                  "DS Leiterplatte Montieren Referenz 0,0;"},
                                         MenuCase{"InLineVekt", &TMorvel::MenuBMPInLineVektClick,
                                                  "DSBitte Fraesteil 0,0 montieren;"}),
                         [](const testing::TestParamInfo<MenuCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace talvoren
