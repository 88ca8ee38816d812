// talvoren-cli sending a board's job to the simulated GRBL machine: the whole program as the
// user runs it, Ctrl+C and the drill-change prompt on a real terminal included.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "grbl_program.h"
#include "output/grbl_protocol.h"
#include "platform/bmp_codec.h"
#include "platform/picture.h"
#include "support/grbl_simulator.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

// Each test runs the built command-line program against a simulated machine and judges it from
// three sides: exit status, stderr text and the simulator's record of what reached it. The fixture
// draws a small board into a temporary directory that the ini file, the saved job and the captured
// stderr share. The simulator has to exist before the ini file is written, because its device path
// goes in as PORT. Runs that need no intervention block in cli(); tests that must act while the
// program streams use spawnCli() and collect the result with waitExit().
extern char** environ;

namespace talvoren {
namespace {

using test::GrblRecord;
using test::GrblSimulator;
using test::GrblSimulatorOptions;

// Three pads and a track: an outline job of a few hundred lines that starts with the prompt to
// mount the board (a drill-change pause).
void writeBoard(const std::string& path) {
  Picture board(200, 124);
  board.fill(clWhite);
  // The end coordinates are exclusive: block(20, 20, 50, 50) blackens 30 by 30 pixels, the last at
  // 49.
  auto block = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        board.setPixel(x, y, clBlack);
  };
  block(20, 20, 50, 50);
  block(120, 30, 160, 70);
  block(60, 76, 90, 90);
  // Starts at the first pad's right edge and ends at the second's left edge, in rows both pads
  // cover, so the three become one connected shape.
  block(50, 32, 120, 38);
  // Round pads give the outline many corners.
  for (int i = 0; i < 6; ++i) {
    // The centres run from 20 to 170 and the radius is 9, so the discs stay inside the 200 pixel
    // width and 11 white columns separate neighbours.
    const int cx = 20 + 30 * i;
    for (int y = 100; y < 122; ++y)
      for (int x = cx - 10; x <= cx + 10; ++x)
        if ((x - cx) * (x - cx) + (y - 110) * (y - 110) <= 81) board.setPixel(x, y, clBlack);
  }
  writeBmpFile(path, board);
}

class GrblCliTest : public ::testing::Test {
 protected:
  void SetUp() override { writeBoard(dir_.file("board.bmp")); }
  void writeIni(const GrblSimulator& machine) {
    dir_.write("Talvoren.ini", "[COMCNC]\nPROTOKOLL=GRBL\nPORT=" + machine.device() + "\n");
  }
  test::CommandResult cli(const std::string& steps) {
    return test::runCliIn(dir_.path(), "--ini Talvoren.ini " + steps);
  }
  std::string savedJob() { return test::readFile(dir_.file("job.nc")); }

  // Starts talvoren-cli with these words, stdin from stdinFd (or /dev/null), stderr to a file.
  pid_t spawnCli(const std::vector<std::string>& words, int stdinFd = -1) {
    std::vector<std::string> argv = {test::binDir() + "/talvoren-cli", "--ini",
                                     dir_.file("Talvoren.ini")};
    argv.insert(argv.end(), words.begin(), words.end());
    // These pointers reach into the strings of argv, so argv must be complete before they are
    // taken and must outlive the spawn.
    std::vector<char*> args;
    for (std::string& a : argv)
      args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the child changes directory, which lets the steps name board.bmp and job.nc without a
    // path.
    posix_spawn_file_actions_addchdir_np(&actions, dir_.path().c_str());
    if (stdinFd >= 0) {
      posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    const std::string errPath = dir_.file("stderr.txt");
    // A file rather than a pipe: it can be read again and again while the child still runs, as the
    // wait for the prompt does.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }
  // Blocks until the child ends. A death by signal gives 128 plus its number, so an unhandled
  // SIGINT shows as 130 and can't pass for the program's own exit status 1.
  int waitExit(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string cliStderr() { return test::readFile(dir_.file("stderr.txt")); }

  test::TempDir dir_;
};

// Polls every 5 ms and gives up after 20 s with false, so a condition that never comes true fails
// the test instead of hanging it.
bool waitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST_F(GrblCliTest, StreamsTheBoardsJobWithNoLineLost) {
  GrblSimulator machine;
  // The device named on the command line, as a user of a USB adapter does.
  dir_.write("Talvoren.ini", "[COMCNC]\nPROTOKOLL=GRBL\n");
  const test::CommandResult run =
      cli("open board.bmp outline save nc job.nc send --yes " + machine.device());
  EXPECT_EQ(run.status, 0) << run.err;
  // The sender rewrites the job's pauses before streaming, so the saved file needs the same change
  // before the bytes can be compared.
  const std::string gcode = test::heldAtPauses(savedJob());
  const GrblRecord record = machine.record();
  EXPECT_EQ(test::jobBytes(record.received), gcode);
  EXPECT_EQ(test::jobLines(record.lines).size(), splitGcodeLines(gcode).size());
  EXPECT_LE(record.peakBuffered, 127u);
  EXPECT_EQ(record.dropped, 0u);
  EXPECT_NE(run.err.find("Bohrerwechsel: "), std::string::npos)
      << "the job's prompt held the stream, --yes went on";
  EXPECT_NE(run.err.find("Übermittlung abgeschlosen"), std::string::npos) << run.err;
}

TEST_F(GrblCliTest, WithoutTerminalOrYesADrillChangeFailsBeforeSending) {
  GrblSimulator machine;
  writeIni(machine);
  // The redirect keeps the outcome the same when the tests themselves are started from a terminal.
  const test::CommandResult run = cli("open board.bmp outline send < /dev/null");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Bohrerwechsel"), std::string::npos) << run.err;
  EXPECT_EQ(machine.record().received, "");
}

TEST_F(GrblCliTest, AnErrorStopsTheStreamAndNamesTheLine) {
  GrblSimulatorOptions options;
  options.errorAtLine[60] = 22;
  GrblSimulator machine(options);
  writeIni(machine);
  const test::CommandResult run = cli("open board.bmp outline save nc job.nc send --yes");
  EXPECT_EQ(run.status, 1);
  // The machine's 60th line is of the job as the sender holds it at the mounting prompt, whose
  // pause turned into two lines of its own: the job's line 59.
  const std::vector<std::string> lines = splitGcodeLines(savedJob());
  const std::vector<std::string> held = splitGcodeLines(test::heldAtPauses(savedJob()));
  ASSERT_EQ(std::count(lines.begin(), lines.begin() + 59, "M0"), 1);
  EXPECT_EQ(held[59], lines[58]);
  EXPECT_NE(run.err.find("Zeile 59: " + lines[58]), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("error:22 kein Vorschub F gesetzt"), std::string::npos);
}

TEST_F(GrblCliTest, CheckRunWithoutFaults) {
  GrblSimulator machine;
  writeIni(machine);
  // There is no --yes here: a check run has to get past the mounting pause without it.
  const test::CommandResult run = cli("open board.bmp outline send --check");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Prüflauf ohne Fehler"), std::string::npos) << run.err;
}

TEST_F(GrblCliTest, CtrlCStopsSafely) {
  GrblSimulatorOptions options;
  // Slow moves keep the job running long enough for the signal to arrive in the middle of it.
  options.msPerMove = 5;
  GrblSimulator machine(options);
  writeIni(machine);
  const pid_t pid = spawnCli({"open", "board.bmp", "outline", "send", "--yes"});
  ASSERT_TRUE(waitUntil([&] { return machine.record().lines.size() >= 80; }));
  ::kill(pid, SIGINT);
  EXPECT_EQ(waitExit(pid), 1) << cliStderr();
  const GrblRecord record = machine.record();
  // '!' is GRBL's feed hold and 0x18 its soft reset. A reset during motion loses the position and
  // raises an alarm, so the hold must come first.
  const std::size_t hold = record.realtime.find('!');
  const std::size_t reset = record.realtime.find('\x18');
  ASSERT_NE(hold, std::string::npos);
  ASSERT_NE(reset, std::string::npos);
  EXPECT_LT(hold, reset);
  EXPECT_TRUE(record.alarms.empty()) << "reset only at rest";
  // Guards the unsigned size() - 2 below against wrapping round.
  ASSERT_GE(record.lines.size(), 2u);
  // The lift states its own modes, so Z3 means an absolute height in millimetres whatever the job
  // had set.
  EXPECT_EQ(record.lines[record.lines.size() - 2], "G90 G21 G0 Z3");
  EXPECT_EQ(record.lines.back(), "M5");
  EXPECT_FALSE(record.spindleOn);
  EXPECT_DOUBLE_EQ(record.z, 3);
}

TEST_F(GrblCliTest, OnATerminalTheDrillChangeWaitsForEnter) {
  GrblSimulator machine;
  writeIni(machine);
  // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal. This
  // is the master side; the other side can be opened only after grantpt and unlockpt.
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const int input = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
  ASSERT_GE(input, 0);
  const pid_t pid =
      spawnCli({"open", "board.bmp", "outline", "save", "nc", "job.nc", "send"}, input);
  ::close(input);
  ASSERT_TRUE(waitUntil([&] { return cliStderr().find("Weiter mit Enter") != std::string::npos; }))
      << cliStderr();
  // The sender holds the stream until Enter, the tool up and the spindle off.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Counted after a first pause so that lines still under way have arrived; the second pause must
  // then add none.
  const std::size_t linesAtPrompt = machine.record().lines.size();
  EXPECT_EQ(machine.state(), "Idle");
  EXPECT_DOUBLE_EQ(machine.record().z, 3);
  EXPECT_FALSE(machine.record().spindleOn);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(machine.record().lines.size(), linesAtPrompt) << "nothing goes on before Enter";
  // What is written to the master side reaches the child's stdin as typed input, here the Enter
  // key.
  ASSERT_EQ(::write(terminal, "\n", 1), 1);
  // The master side stays open until the child has ended, since closing it would hang up the
  // child's terminal.
  EXPECT_EQ(waitExit(pid), 0) << cliStderr();
  ::close(terminal);
  // No resume was needed because the sender withheld the lines itself instead of having the
  // machine pause.
  EXPECT_EQ(machine.record().resumes, 0);
  EXPECT_EQ(test::jobBytes(machine.record().received), test::heldAtPauses(savedJob()));
}

}  // namespace
}  // namespace talvoren
