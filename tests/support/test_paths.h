#pragma once

#include <string>
#include <vector>

namespace talvoren::test {

// build/bin, where the programs and their data files are.
std::string binDir();
// The repository's root.
std::string sourceDir();

// Runs a shell command; stdout and stderr captured, exit status returned.
struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};
CommandResult runCommand(const std::string& command);

// Runs LinuxCNC's interpreter on a G-code file ("rs274 -g"), within a minute. Each run has a
// home of its own: the interpreter truncates and maps ~/.tool.mmap, so that runs side by side
// sharing one home kill each other (SIGBUS).
CommandResult runRs274(const std::string& gcodePath);

// Runs build/bin/talvoren-cli with these words (shell syntax), in the current directory or in dir.
CommandResult runCli(const std::string& args);
CommandResult runCliIn(const std::string& dir, const std::string& args);
// The shell command that runCliIn runs.
std::string cliCommandIn(const std::string& dir, const std::string& args);

// Runs talvoren-cli in dir as a user whom file permissions bind: the tests' own user, or nobody
// when they run as root (whom no permission stops). dir must let that user in.
CommandResult runCliInAsUser(const std::string& dir, const std::string& args);

// Single-quotes a word for the shell.
std::string shellQuote(const std::string& word);

// True when the program is on PATH.
bool haveProgram(const std::string& name);

// Fails the test, naming the Debian package to install, when the program is not on the PATH.
void requireProgram(const std::string& name, const std::string& package);

// The lines of a program's output, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

}  // namespace talvoren::test
