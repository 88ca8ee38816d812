/*
 * Runs the program against a simulated GRBL machine: a generated job goes into the plot buffer,
 * Save as turns it into G-code, and a menu command sends or checks it. start() must come first,
 * because it creates program_, which the other fixture methods dereference. It leaves the saved
 * file's text in gcode_, the reference against which tests compare what the machine received. The
 * free functions work on that text or on the simulator's record.
 */
#include "grbl_program.h"

#include <algorithm>

#include "app/file_dialogs.h"
#include "output/grbl_protocol.h"
#include "support/job_entries.h"
#include "support/test_paths.h"

namespace talvoren::test {

// The change falls before move moves / 2: with 400 moves, before i = 200. With no moves it is
// never inserted.
std::vector<std::string> millingJob(int moves, bool drillChange) {
  std::vector<std::string> job = {"SP1;", "PU;", "PA0,0;", "PD;"};
  for (int i = 0; i < moves; ++i) {
    if (drillChange && i == moves / 2) {
      job.insert(job.end(), {"PU;", "DSBohrer 0,8 mm einsetzen;", "WK;", "PA0,0;", "PD;"});
    }
    // X steps by 37 and wraps at 3000 (i = 81 gives 2997, i = 82 gives 34); Y rises by one every
    // ten moves.
    job.push_back("PA" + std::to_string((i * 37) % 3000) + "," + std::to_string(i / 10) + ";");
  }
  job.insert(job.end(), {"PU;", "SP0;"});
  return job;
}

void GrblProgramTest::start(const GrblSimulator& machine, const std::vector<std::string>& job,
                            const std::string& comcnc, const JobScale& scale) {
  // comcnc is pasted straight before the next section header, so its lines must end with a
  // newline.
  program_ = std::make_unique<StartedProgram>("[COMCNC]\nPROTOKOLL=GRBL\nPORT=" + machine.device() +
                                              "\n" + comcnc + "[GCODE]\nSICHERE_HOEHE=3\n");
  PlotBuffer& buffer = program_->morvel->plotBuffer();
  for (std::size_t i = 0; i < job.size(); ++i)
    test::setEntry(buffer, i, job[i]);
  buffer.set(job.size(), JobEntry::end());
  buffer.setScale(scale);
  const std::string path = program_->dir.file("job.nc");
  program_->saveAs(path, kSaveGcode);
  gcode_ = readFile(path);
  // Drops what starting and saving wrote, so messages() shows just the later command's.
  program_->lines.clear();
}

void GrblProgramTest::send() {
  program_->morvel->run(&TMorvel::MenuUbermittelnCNCClick);
}

void GrblProgramTest::check() {
  program_->morvel->run(&TMorvel::MenuPruflaufClick);
}

std::vector<std::string> GrblProgramTest::messages() const {
  std::vector<std::string> out;
  for (const std::string& line : program_->lines)
    if (line.rfind("Mitteilung: ", 0) == 0) out.push_back(line.substr(12));
  // The prefix is 12 characters long.
  return out;
}

std::string GrblProgramTest::lastMessage() const {
  const std::vector<std::string> shown = messages();
  return shown.empty() ? "" : shown.back();
}

std::string GrblProgramTest::boxes() const {
  std::string all;
  for (const std::string& box : host().boxes)
    all += box + "\n";
  return all;
}

std::string heldAtPauses(const std::string& gcode) {
  std::string held;
  for (const std::string& line : splitGcodeLines(gcode))
    held += line == "M0" ? "G90 G0 Z3\nM5\n" : line + "\n";
  return held;
}

std::vector<std::string> linesFrom(const GrblRecord& record, const std::string& first) {
  const auto at = std::find_if(record.lines.rbegin(), record.lines.rend(),
                               [&](const std::string& l) { return l.rfind(first, 0) == 0; });
  if (at == record.lines.rend()) return {};
  // base() points one past the element found, so stepping back one includes the matching line
  // itself.
  return {at.base() - 1, record.lines.end()};
}

void expectSafeStop(const GrblRecord& record) {
  const std::size_t hold = record.realtime.find('!');
  const std::size_t reset = record.realtime.find('\x18');
  ASSERT_NE(hold, std::string::npos);
  ASSERT_NE(reset, std::string::npos);
  EXPECT_LT(hold, reset);
  EXPECT_TRUE(record.alarms.empty());
  EXPECT_EQ(record.softResets, 1);
  // Comparing the whole tail also proves that nothing ran after M5.
  EXPECT_EQ(linesFrom(record, "G90 G21 G0 Z3"), (std::vector<std::string>{"G90 G21 G0 Z3", "M5"}));
  EXPECT_DOUBLE_EQ(record.z, 3);
  EXPECT_FALSE(record.spindleOn);
}

}  // namespace talvoren::test
