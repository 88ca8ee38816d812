/*
 * Builds a program on a RecordingHost and drives its menu commands as a user would. Each dialog
 * answer is queued before the command runs, because the dialog takes it during the run.
 */
#include "support/started_program.h"

#include "support/job_entries.h"

namespace talvoren::test {

std::unique_ptr<TMorvel> startedProgram(RecordingHost& host, const std::string& dir,
                                        const std::string& iniPath) {
  auto morvel = std::make_unique<TMorvel>(host, StartOptions{iniPath, dir + "/"});
  morvel->start();
  return morvel;
}

StartedProgram::StartedProgram(const std::string& ini) {
  if (!ini.empty()) dir.write("Talvoren.ini", ini);
  morvel = startedProgram(host, dir.path(), dir.file("Talvoren.ini"));
  // startLines is still empty here, so the swap hands it the start-up lines and leaves lines empty
  // for later ones.
  startLines.swap(lines);
}

void StartedProgram::open(const std::string& path) {
  host.openAnswers.push_back(FileChoice{path, 1});
  morvel->run(&TMorvel::MenuOffnenClick);
}

void StartedProgram::saveAs(const std::string& path, int kind) {
  host.saveAnswers.push_back(FileChoice{path, kind});
  morvel->run(&TMorvel::MenuSpeichernunterClick);
}

std::vector<std::string> StartedProgram::entries() const {
  return entriesOf(morvel->plotBuffer());
}

}  // namespace talvoren::test
