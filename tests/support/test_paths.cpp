/*
 * Runs programs for the tests through the shell and collects their exit status and output. The
 * helpers build a command string, quoting paths with shellQuote(), and runCommand() executes it;
 * args go in unquoted, since callers write them in shell syntax.
 */
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "support/temp_dir.h"

namespace talvoren::test {

std::string binDir() {
  return TALVOREN_BIN_DIR;
}
std::string sourceDir() {
  return TALVOREN_SOURCE_DIR;
}

std::string shellQuote(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped quote
      // added and the quoting opened again: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

CommandResult runCommand(const std::string& command) {
  TempDir dir;
  const std::string outPath = dir.file("out");
  const std::string errPath = dir.file("err");
  // The parentheses make the redirections cover the whole command; in "cd x && y" they would
  // otherwise bind to y alone. With /dev/null as input, a program that reads stdin meets its end
  // instead of waiting.
  const std::string full =
      "(" + command + ") >" + shellQuote(outPath) + " 2>" + shellQuote(errPath) + " </dev/null";
  CommandResult result;
  const int raw = std::system(full.c_str());
  // -1 means that the shell itself did not exit normally, so there is no exit status to report.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  return result;
}

CommandResult runRs274(const std::string& gcodePath) {
  const TempDir home;
  return runCommand("HOME=" + shellQuote(home.path()) + " timeout 60 rs274 -g " +
                    shellQuote(gcodePath));
}

CommandResult runCli(const std::string& args) {
  return runCommand(shellQuote(binDir() + "/talvoren-cli") + " " + args);
}

std::string cliCommandIn(const std::string& dir, const std::string& args) {
  return "cd " + shellQuote(dir) + " && " + shellQuote(binDir() + "/talvoren-cli") + " " + args;
}

CommandResult runCliIn(const std::string& dir, const std::string& args) {
  return runCommand(cliCommandIn(dir, args));
}

CommandResult runCliInAsUser(const std::string& dir, const std::string& args) {
  const std::string user =
      ::geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : "";
  return runCommand("cd " + shellQuote(dir) + " && " + user +
                    shellQuote(binDir() + "/talvoren-cli") + " " + args);
}

bool haveProgram(const std::string& name) {
  return runCommand("command -v " + shellQuote(name)).status == 0;
}

void requireProgram(const std::string& name, const std::string& package) {
  // ASSERT_TRUE returns from this function only: the test is marked as failed, but its body runs
  // on unless it checks for the failure.
  ASSERT_TRUE(haveProgram(name)) << name << " is missing: install " << package
                                 << " (scripts/common.sh)";
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

}  // namespace talvoren::test
