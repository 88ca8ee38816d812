#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_table.h"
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
  // The first three lines come from start-up, the other four from the step "new".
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
  // The directory is fresh and empty, so the named ini file cannot exist.
  const auto r = cli("--ini " + test::shellQuote(dir.file("fehlt.ini")) + " --trace dump");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "ENDE\n");
  EXPECT_EQ(r.err, "Morvel.Caption: Talvoren\nMitteilung: Ini-Datei fehlt\nBuffNutz: 0 %\n");
}

// A settings file named on the command line that is there but cannot be read ends the run
// before any step, with the reason; the steps would otherwise run on the built-in settings.
TEST(CliTest, ASettingsFileThatCannotBeReadEndsTheRunBeforeAnyStep) {
  test::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string folder = dir.file("ordner.ini");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string locked = dir.write("gesperrt.ini", "[TALVOREN]\nSTARTMSG=Hallo\n");
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  struct Case {
    std::string path;
    std::string reason;
  };
  for (const Case& c :
       {Case{folder, "Ordner statt Datei"}, Case{locked, "Dateizugriff verweigert"}}) {
    const auto r = test::runCliInAsUser(
        dir.path(), "--ini " + test::shellQuote(c.path) + " --trace new save plt neu.plt");
    EXPECT_EQ(r.status, 1) << c.path;
    EXPECT_NE(r.err.find("ErrorBox: Einstellungsdatei kann nicht gelesen werden: " + c.path + " (" +
                         c.reason + "); es gelten die eingebauten Einstellungen\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Talvoren - [Namenlos]"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("neu.plt")));
  }
}

TEST(CliTest, WithoutTraceShowsTheLastMessageOfEachStep) {
  const auto r = cli("new");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  // One line for start-up and one for "new", each the last message shown by then.
  EXPECT_EQ(r.err, "Bereit\nBereit\n");
}

TEST(CliTest, InfoPrintsTheInfoBoxTexts) {
  const auto r = cli("info");
  EXPECT_EQ(r.status, 0);
  // Only the fixed beginning is compared, because the memory figures differ between machines.
  EXPECT_TRUE(r.out.starts_with("Talvoren Infos\nTalvoren\nV0.01 vom Sept 1999\n")) << r.out;
  EXPECT_NE(r.out.find("Arbeitsspeicher gesamt:  "), std::string::npos);
}

// With a job, info tells how long the machine takes for it: a square of 100 mm sides (3,939 plot
// units) is 400 mm cut at the shipped 200 mm/min, one plunge of 3.1 mm down at 60 and up at 1000
// mm/min: 123.3 s; no travel, as the job starts at the origin.
TEST(CliTest, InfoTellsTheMachiningTimeOfTheJob) {
  test::TempDir dir;
  const std::string job = dir.write(
      "square.plt", "SP1;\nPU;\nPA0,0;\nPD;\nPA3939,0;\nPA3939,3939;\nPA0,3939;\nPA0,0;\nPU;\n");
  const auto r = test::runCliIn(dir.path(), "open square.plt info");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string last = r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1);
  EXPECT_TRUE(last.starts_with("Auftrag: ") &&
              last.ends_with(" Einträge, Maschinenzeit etwa 2 min (Fräsweg 400 mm, Leerweg 0 mm, "
                             "1-mal eintauchen)\n"))
      << r.err;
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

// Several cases put a valid "new" in front of the error. Had it run, "Bereit" would come first on
// standard error, and the comparison with the start of that stream would fail.
TEST_P(CliUsageTest, RejectsABadCommandLineBeforeAnythingRuns) {
  const auto r = cli(GetParam().args);
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_TRUE(r.err.starts_with(GetParam().errorStart)) << r.err;
  EXPECT_EQ(r.out, "");
}

// The two scale cases differ: one has too few numbers, the other has four arguments, the last of
// which is no number.
INSTANTIATE_TEST_SUITE_P(
    UsageTable, CliUsageTest,
    testing::Values(UsageCase{"", 2, "Aufruf: talvoren-cli"},
                    UsageCase{"new frobnicate", 2, "talvoren-cli: unbekannter Schritt frobnicate"},
                    UsageCase{"--verbose new", 2, "talvoren-cli: unbekannte Option --verbose"},
                    UsageCase{"new open", 2, "talvoren-cli: open braucht DATEI"},
                    UsageCase{"scale 1 2 3", 2, "talvoren-cli: scale braucht X1 Y1 X2 Y2"},
                    UsageCase{"scale 1 2 3 x", 2, "talvoren-cli: scale braucht X1 Y1 X2 Y2"}));

// The lines of --help's list of steps: from "Schritte:" to the next empty line.
std::vector<std::string> stepLines(const std::string& help) {
  const std::vector<std::string> lines = test::linesOf(help);
  const auto title = std::find(lines.begin(), lines.end(), "Schritte:");
  if (title == lines.end()) return {};
  return {title + 1, std::find(title, lines.end(), "")};
}

// Whether one of the lines is head, one blank or more, then help.
bool listsStep(const std::vector<std::string>& lines, const std::string& head,
               const std::string& help) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    if (line.size() <= head.size() + help.size() || !line.starts_with(head) ||
        !line.ends_with(help))
      return false;
    const std::string between = line.substr(head.size(), line.size() - head.size() - help.size());
    return between.find_first_not_of(' ') == std::string::npos;
  });
}

// The steps come from the command table, as the menu does; the command line adds dump alone.
TEST(CliTest, HelpListsEveryStepOfTheCommandTableAndNothingElse) {
  const auto r = cli("--help");
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> steps = stepLines(r.out);
  std::size_t tableSteps = 0;
  for (const Menu& menu : kMainMenu)
    for (const Command& command : menu.items) {
      if (command.step == nullptr) continue;
      ++tableSteps;
      const std::string head =
          std::string("  ") + command.step + (*command.usage != 0 ? " " : "") + command.usage;
      EXPECT_TRUE(listsStep(steps, head, command.help)) << head << "\n" << r.out;
    }
  EXPECT_TRUE(
      listsStep(steps, "  dump", "Plot-Puffer bis einschließlich ENDE auf die Standardausgabe"));
  EXPECT_EQ(steps.size(), tableSteps + 1) << r.out;
  EXPECT_NE(r.out.find("  talvoren-cli open platine.gtl isolate save nc kupfer.nc"),
            std::string::npos)
      << r.out;
}

// An entry's title in the manual page, such as .BR scan ", " scan\-neg: its words without the
// macro and the quoted text between them, and with "\-" as "-".
std::vector<std::string> titleWords(std::string title) {
  for (std::size_t open = title.find('"'); open != std::string::npos; open = title.find('"')) {
    const std::size_t close = title.find('"', open + 1);
    title.replace(open, close == std::string::npos ? close : close + 1 - open, " ");
  }
  for (std::size_t at = title.find("\\-"); at != std::string::npos; at = title.find("\\-", at))
    title.erase(at, 1);
  std::istringstream in(title);
  std::string word;
  in >> word;  // the macro
  std::vector<std::string> words;
  while (in >> word)
    words.push_back(word);
  return words;
}

// The words of the entries' titles (the lines after .TP) in the manual page's section SCHRITTE.
std::vector<std::string> manualStepWords(const std::string& page) {
  const std::vector<std::string> lines = test::linesOf(page);
  std::vector<std::string> words;
  for (auto line = std::find(lines.begin(), lines.end(), ".SH SCHRITTE");
       line != lines.end() && line + 1 != lines.end() && !(line + 1)->starts_with(".SH"); ++line) {
    if (*line != ".TP") continue;
    const std::vector<std::string> title = titleWords(*(line + 1));
    words.insert(words.end(), title.begin(), title.end());
  }
  return words;
}

TEST(CliTest, TheManualPageDescribesEveryStepOfHelp) {
  const std::vector<std::string> words =
      manualStepWords(test::readFile(test::sourceDir() + "/data/talvoren-cli.1"));
  const std::vector<std::string> steps = stepLines(cli("--help").out);
  ASSERT_FALSE(steps.empty());
  for (const std::string& line : steps) {
    std::istringstream head(line);
    std::string step;
    head >> step;
    EXPECT_NE(std::find(words.begin(), words.end(), step), words.end()) << step;
  }
}

}  // namespace
}  // namespace talvoren
