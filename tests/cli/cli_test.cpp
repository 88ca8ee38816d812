#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

test::CommandResult cli(const std::string& args) {
  return test::runCli(args);
}

TEST(CliTest, TracesStartUpAndNewWithTheShippedSettings) {
  const auto r = cli("--trace new dump");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "ENDE\n");
  EXPECT_EQ(r.err,
            "Morvel.Caption: Talvoren\n"
            "Mitteilung: Bereit\n"
            "BuffNutz: 0 %\n"
            "Morvel.Caption: Talvoren - [Namenlos]\n"
            "ImageDispForm.Caption: Talvoren - [Namenlos]\n"
            "Mitteilung: Bereit\n"
            "BuffNutz: 0 %\n");
}

TEST(CliTest, AMissingIniFileGreetsWithIniDateiFehlt) {
  test::TempDir dir;
  const auto r = cli("--ini " + test::shellQuote(dir.file("fehlt.ini")) + " --trace dump");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "ENDE\n");
  EXPECT_EQ(r.err, "Morvel.Caption: Talvoren\nMitteilung: Ini-Datei fehlt\nBuffNutz: 0 %\n");
}

TEST(CliTest, WithoutTraceShowsTheLastMessageOfEachStep) {
  const auto r = cli("new");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Bereit\nBereit\n");
}

TEST(CliTest, InfoPrintsTheInfoBoxTexts) {
  const auto r = cli("info");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("Talvoren Infos\nTalvoren\nV0.01 vom Sept 1999\n")) << r.out;
  EXPECT_NE(r.out.find("Arbeitsspeicher gesamt:  "), std::string::npos);
}

struct UsageCase {
  const char* args;
  int status;
  const char* errorStart;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << c.args;
}

class CliUsageTest : public testing::TestWithParam<UsageCase> {};

TEST_P(CliUsageTest, RejectsABadCommandLineBeforeAnythingRuns) {
  const auto r = cli(GetParam().args);
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_TRUE(r.err.starts_with(GetParam().errorStart)) << r.err;
  EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    UsageTable, CliUsageTest,
    testing::Values(UsageCase{"", 2, "Aufruf: talvoren-cli"},
                    UsageCase{"new frobnicate", 2, "talvoren-cli: unbekannter Schritt frobnicate"},
                    UsageCase{"--verbose new", 2, "talvoren-cli: unbekannte Option --verbose"},
                    UsageCase{"new open", 2, "talvoren-cli: open braucht DATEI"},
                    UsageCase{"scale 1 2 3", 2, "talvoren-cli: scale braucht X1 Y1 X2 Y2"},
                    UsageCase{"scale 1 2 3 x", 2, "talvoren-cli: scale braucht X1 Y1 X2 Y2"}));

TEST(CliTest, HelpListsEveryStep) {
  const auto r = cli("--help");
  EXPECT_EQ(r.status, 0);
  for (const char* step :
       {"new", "open", "save", "dump", "info", "drill", "outline", "inline", "scan", "scan-neg",
        "grey", "mono", "invert", "mirror", "smooth", "scale", "optimise"})
    EXPECT_NE(r.out.find(std::string("  ") + step + " "), std::string::npos) << step;
  EXPECT_NE(r.out.find("  talvoren-cli open platine.gtl isolate optimise save nc kupfer.nc"),
            std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace talvoren
