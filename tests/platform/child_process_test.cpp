/*
 * Runs small programs through runProgram and checks the ProgramOutcome that comes back: how the
 * run ended, its code and its output. Scripts go through shell(), while tests that need exact
 * arguments or a callback call runProgram directly. Tests about processes left behind let the
 * script write a background process's id to a file, then poll that id with stillRunning. Time
 * limits are much shorter than the sleeps they cut off, so a kill that does not happen shows as a
 * wrong ending or a late return.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace talvoren {
namespace {

using Ending = ProgramOutcome::Ending;
using namespace std::chrono_literals;

ProgramOutcome shell(const std::string& script, std::chrono::milliseconds limit = 10s,
                     std::size_t maxOutput = 1 << 20) {
  return runProgram({"/bin/sh", "-c", script}, limit, maxOutput, nullptr);
}

TEST(ChildProcessTest, ReportsHowTheProgramEndedAndWhatItWrote) {
  struct Case {
    const char* script;
    Ending ending;
    // The exit status for Exited, the signal's number for Signalled.
    int code;
    std::string output;
  };
  // In the first row printf receives a\0b and writes three bytes. The expected string gives its
  // length, because a plain literal would end at the zero byte.
  const Case cases[] = {
      {"printf 'a\\0b'", Ending::Exited, 0, std::string("a\0b", 3)},
      {"printf x; exit 3", Ending::Exited, 3, "x"},
      {"kill -SEGV $$", Ending::Signalled, SIGSEGV, ""},
      {"kill -TRAP $$", Ending::Signalled, SIGTRAP, ""},
      {"echo lost >&2", Ending::Exited, 0, ""},  // standard error goes nowhere
      {"cat", Ending::Exited, 0, ""},            // standard input is empty
  };
  for (const Case& c : cases) {
    const ProgramOutcome o = shell(c.script);
    EXPECT_EQ(o.ending, c.ending) << c.script;
    EXPECT_EQ(o.code, c.code) << c.script;
    EXPECT_EQ(o.output, c.output) << c.script;
  }
}

TEST(ChildProcessTest, ArgumentsReachTheProgramAsTheyAreAndNothingRunsThem) {
  test::TempDir dir;
  const std::string marker = dir.file("ran");
  const std::vector<std::string> words = {"a b", "; touch " + marker, "$(touch " + marker + ")",
                                          "*", "-n"};
  // printf reuses its format until the arguments run out, so each word comes back in brackets of
  // its own, and a split or expanded word would show.
  std::vector<std::string> argv = {"/usr/bin/printf", "[%s]"};
  argv.insert(argv.end(), words.begin(), words.end());
  const ProgramOutcome o = runProgram(argv, 10s, 4096, nullptr);
  EXPECT_EQ(o.ending, Ending::Exited);
  EXPECT_EQ(o.output, "[a b][; touch " + marker + "][$(touch " + marker + ")][*][-n]");
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(ChildProcessTest, TheProgramInheritsNoDescriptorButItsThree) {
  const int open = ::open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
  ASSERT_GE(open, 0);
  // A descriptor passed on from the test process would appear here as one more number.
  const ProgramOutcome o = shell("ls /proc/$$/fd");  // the shell's own descriptors
  ::close(open);
  EXPECT_EQ(o.output, "0\n1\n2\n");
}

TEST(ChildProcessTest, AProgramPastItsTimeIsKilledWhileTheCallerKeepsBeingCalled) {
  int calls = 0;
  const auto started = std::chrono::steady_clock::now();
  // At one call about every 50 ms, 300 ms gives room for some six calls; asking for three allows
  // for a slow machine.
  const ProgramOutcome o = runProgram({"/bin/sleep", "30"}, 300ms, 4096, [&calls] { ++calls; });
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(o.ending, Ending::TimedOut);
  EXPECT_LT(took, 5s);
  EXPECT_GE(calls, 3);  // about every 50 ms
}

TEST(ChildProcessTest, AProgramDoneAtOnceStillHasTheCallerCalledOnce) {
  int calls = 0;
  const ProgramOutcome o = runProgram({"/bin/true"}, 10s, 4096, [&calls] { ++calls; });
  EXPECT_EQ(o.ending, Ending::Exited);
  EXPECT_GE(calls, 1);
}

TEST(ChildProcessTest, AProgramThatClosesItsOutputButGoesOnIsKilledAtItsTimeToo) {
  // Closing standard output gives the reading side its end of file while the program still runs,
  // so that end must not pass for the program's own.
  const ProgramOutcome o = shell("exec >&-; sleep 30", 300ms);
  EXPECT_EQ(o.ending, Ending::TimedOut);
}

// Whether the process is gone or only a corpse: it runs no more.
bool stillRunning(pid_t pid) {
  const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
  const std::string text = std::filesystem::exists(stat) ? test::readFile(stat) : "";
  // The line reads like "12 (sleep) S 1": the state letter stands two characters after the
  // parenthesis. The last one is sought because the name may itself contain parentheses. A missing
  // file gives empty text and so false.
  const std::size_t paren = text.rfind(')');
  return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] != 'Z';
}

// A helper that leaves a process behind which keeps its output open: its reply is complete
// when it ends, and what it left behind is stopped.
TEST(ChildProcessTest, WhatTheProgramLeavesRunningEndsWithItAndItsOutputCounts) {
  test::TempDir dir;
  const std::string pidFile = dir.file("pid");
  // The background sleep inherits the output, so waiting for its end of file would reach the 20 s
  // limit and give TimedOut.
  const ProgramOutcome o =
      shell("sleep 30 & echo $! > " + pidFile + "; printf 'ganze Antwort'; exit 0", 20s);
  EXPECT_EQ(o.ending, Ending::Exited);
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.output, "ganze Antwort");
  const pid_t left = std::stoi(test::readFile(pidFile));
  // Polls for about a second at most, 100 times 10 ms.
  for (int i = 0; i < 100 && stillRunning(left); ++i)
    ::usleep(10000);
  EXPECT_FALSE(stillRunning(left));
}

TEST(ChildProcessTest, AtItsTimeWhatTheProgramStartedIsKilledToo) {
  test::TempDir dir;
  const std::string pidFile = dir.file("pid");
  // The id is written before wait, so the file is complete when the time runs out.
  const ProgramOutcome o = shell("sleep 30 & echo $! > " + pidFile + "; wait", 300ms);
  EXPECT_EQ(o.ending, Ending::TimedOut);
  const pid_t left = std::stoi(test::readFile(pidFile));
  for (int i = 0; i < 100 && stillRunning(left); ++i)
    ::usleep(10000);
  EXPECT_FALSE(stillRunning(left));
}

TEST(ChildProcessTest, OutputPastTheLimitStopsTheProgram) {
  const ProgramOutcome o = runProgram({"/usr/bin/yes"}, 10s, 100000, nullptr);
  EXPECT_EQ(o.ending, Ending::TooMuchOutput);
}

TEST(ChildProcessTest, AProgramThatIsNotThereIsNotStarted) {
  const ProgramOutcome o = runProgram({"/nonexistent/talvoren-gerber"}, 10s, 4096, nullptr);
  EXPECT_EQ(o.ending, Ending::NotStarted);
  // For NotStarted the code is the errno of the failed start.
  EXPECT_EQ(o.code, ENOENT);
  // No search along PATH: a bare name is a path too.
  EXPECT_EQ(runProgram({"sh", "-c", "true"}, 10s, 4096, nullptr).ending, Ending::NotStarted);
}

}  // namespace
}  // namespace talvoren
