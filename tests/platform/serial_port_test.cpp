// The serial port on a real pseudo terminal: one program at a time by the conventions serial
// programs keep (a lock file, an flock, the terminal's exclusive mode), everything released when
// it closes, and every line setting read back.

#include "platform/serial_port.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/io_error.h"
#include "platform/serial_lock.h"
#include "support/temp_dir.h"

// POSIX leaves this declaration to the program. It hands the test's own environment to the
// programs started below.
extern char** environ;

namespace talvoren {
namespace {

// A pseudo terminal; its far end is the device a program opens.
class Pty {
 public:
  // The far end can be opened only after grantpt and unlockpt, so their order matters. O_NOCTTY
  // keeps the terminal from becoming the test's controlling terminal.
  Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(::grantpt(master_), 0);
    EXPECT_EQ(::unlockpt(master_), 0);
    // ptsname returns a buffer that a later call may overwrite, so the name is copied.
    device_ = ::ptsname(master_);
  }
  // The device lasts only as long as this descriptor is open. Tests declare the Pty before the
  // port, so that the port is destroyed first.
  ~Pty() { ::close(master_); }
  // A copy would close the same descriptor a second time.
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  const std::string& device() const { return device_; }
  // The lock file serial programs agree on for it, written out by hand.
  std::string lockFile() const { return "/var/lock/LCK..pts_" + device_.substr(9); }

 private:
  int master_ = -1;
  // A path such as /dev/pts/3; lockFile() drops the nine characters of "/dev/pts/" and keeps the
  // 3.
  std::string device_;
};

// Another program, running while the object lives (and whatever it starts).
class OtherProgram {
 public:
  explicit OtherProgram(std::vector<std::string> words) {
    // The pointers lead into the strings of words, which live until the constructor returns and so
    // outlast the spawn call. The array must end with a null pointer.
    std::vector<char*> args;
    for (std::string& w : words)
      args.push_back(w.data());
    args.push_back(nullptr);
    // A group of its own, so that what it starts goes with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Zero makes the child's own pid the id of its group, which is why the destructor can signal
    // the whole group as -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    EXPECT_EQ(::posix_spawnp(&pid_, args[0], nullptr, &attributes, args.data(), environ), 0);
    posix_spawnattr_destroy(&attributes);
  }
  // SIGKILL goes to the group, so a sleep started by flock ends too. Waiting afterwards keeps the
  // child from staying behind as a zombie.
  ~OtherProgram() {
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// The id of a process that has ended.
pid_t endedProcess() {
  // The wait below is essential: until it is reaped, an ended child still occupies its pid and
  // would look like an existing process.
  pid_t pid = -1;
  // The argument array takes pointers to non-const char, which a string literal does not give.
  char name[] = "true";
  char* args[] = {name, nullptr};
  EXPECT_EQ(::posix_spawnp(&pid, "true", nullptr, nullptr, args, environ), 0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

void writeLock(const std::string& path, pid_t pid) {
  // The pid is right-aligned in ten characters, so 1234 gets six blanks before it. The temporary
  // stream closes at the end of the statement, so the file is complete before a port is opened.
  std::ofstream(path) << std::string(10 - std::to_string(pid).size(), ' ') << pid << '\n';
}

std::string fileText(const std::string& path) {
  // A file that cannot be opened gives an empty string.
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool lockFolderWritable() {
  return ::access("/var/lock", W_OK) == 0;
}

int exclusiveMode(int fd) {
  // -1 is neither of the values the tests expect, so a failed ioctl cannot pass for an answer.
  int exclusive = -1;
  EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
  return exclusive;
}

std::string refusal(const std::string& device) {
  try {
    // If the open succeeds, the port closes again at the end of the block, and the empty result
    // means it was not refused.
    SerialPort port(device, SerialAccess::ReadWrite);
  } catch (const IoError& error) {
    return error.what();
  }
  return "";
}

TEST(SerialPortTest, WhileOpenTheDeviceIsExclusiveAndLockedAndClosingReleasesBoth) {
  if (!lockFolderWritable()) GTEST_SKIP() << "/var/lock is not writable here";
  Pty pty;
  // A descriptor opened before the port shows the terminal's mode throughout.
  const int probe = ::open(pty.device().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(probe, 0);
  // The first round closes through close() and then also runs the destructor on the closed port;
  // the second leaves everything to the destructor.
  for (const bool closeFirst : {true, false}) {
    {
      SerialPort port(pty.device(), SerialAccess::ReadWrite);
      // The mode belongs to the terminal, not to a descriptor, so the probe sees what the port has
      // set. Opening the probe only now could fail, because exclusive mode turns away further
      // opens.
      EXPECT_EQ(exclusiveMode(probe), 1);
      char ours[16];
      std::snprintf(ours, sizeof ours, "%10d\n", static_cast<int>(::getpid()));
      EXPECT_EQ(fileText(pty.lockFile()), ours);
      if (closeFirst) port.close();
    }
    EXPECT_EQ(exclusiveMode(probe), 0) << (closeFirst ? "close()" : "destructor");
    EXPECT_FALSE(exists(pty.lockFile()));
  }
  ::close(probe);
}

TEST(SerialPortTest, ALockFileOfARunningProgramRefusesThePortAndStays) {
  if (!lockFolderWritable()) GTEST_SKIP() << "/var/lock is not writable here";
  Pty pty;
  // The sleep far outlasts the test, so its pid stays valid until the destructor ends it.
  OtherProgram other({"sleep", "30"});
  writeLock(pty.lockFile(), other.pid());
  EXPECT_EQ(refusal(pty.device()),
            "Schnittstelle von einem anderen Programm belegt (sleep, Prozess " +
                std::to_string(other.pid()) + ", Sperrdatei " + pty.lockFile() +
                "): " + pty.device());
  // std::stoi skips the leading blanks. The refused port must leave the other program's file as it
  // was.
  EXPECT_EQ(std::stoi(fileText(pty.lockFile())), other.pid());
  ::unlink(pty.lockFile().c_str());
}

TEST(SerialPortTest, ALockFileLeftByAProgramThatEndedIsTakenOver) {
  if (!lockFolderWritable()) GTEST_SKIP() << "/var/lock is not writable here";
  Pty pty;
  writeLock(pty.lockFile(), endedProcess());
  {
    SerialPort port(pty.device(), SerialAccess::ReadWrite);
    // The stale pid has been replaced by this process's own.
    EXPECT_EQ(std::stoi(fileText(pty.lockFile())), ::getpid());
  }
  EXPECT_FALSE(exists(pty.lockFile()));
}

TEST(SerialPortTest, AnUnreadableLockFileRefusesThePortAndNamesTheFile) {
  if (!lockFolderWritable()) GTEST_SKIP() << "/var/lock is not writable here";
  Pty pty;
  std::ofstream(pty.lockFile()) << "kaputt\n";
  EXPECT_EQ(refusal(pty.device()),
            "Schnittstelle belegt: Sperrdatei " + pty.lockFile() + " unlesbar: " + pty.device());
  ::unlink(pty.lockFile().c_str());
}

TEST(SerialPortTest, AnFlockOfAnotherProgramRefusesThePort) {
  Pty pty;
  // flock(1) locks the device and holds the lock while the command it was given runs.
  OtherProgram other({"flock", pty.device(), "sleep", "30"});
  // Until flock(1) holds the lock, this test takes it itself and gives it back.
  const int probe = ::open(pty.device().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(probe, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // LOCK_NB makes the call fail at once when the lock is taken, and that failure ends the loop.
  // Without this wait the port could be opened before flock(1) has its lock.
  while (::flock(probe, LOCK_EX | LOCK_NB) == 0) {
    ::flock(probe, LOCK_UN);
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "flock(1) never took the lock";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::close(probe);
  // The probe's last attempt failed and it is closed by now, so the lock that refuses the port is
  // the other program's.
  EXPECT_EQ(refusal(pty.device()),
            "Schnittstelle von einem anderen Programm belegt (flock): " + pty.device());
  EXPECT_FALSE(exists(pty.lockFile())) << "nothing left behind";
}

TEST(SerialPortTest, ADeviceThatIsNoTerminalIsNamed) {
  test::TempDir dir;
  const std::string file = dir.write("port", "");
  // Opening a plain file succeeds; only configure() finds out that it is no terminal.
  SerialPort port(file, SerialAccess::ReadWrite);
  EXPECT_EQ(port.configure({115200, 8}), file + " ist keine serielle Schnittstelle");
}

TEST(SerialPortTest, ASettingThePseudoTerminalDoesNotKeepIsNamed) {
  Pty pty;
  SerialPort port(pty.device(), SerialAccess::ReadWrite);
  EXPECT_EQ(port.configure({115200, 8}), "");
  // A pseudo terminal always reads back 8 data bits.
  EXPECT_EQ(port.configure({115200, 7}),
            "Die Schnittstelle " + pty.device() + " nimmt die Einstellung 7 Datenbits nicht an");
  EXPECT_EQ(port.configure({12345, 8}),
            "Die Schnittstelle " + pty.device() + " nimmt die Einstellung Baudrate 12345 nicht an");
}

// Each setting, spoilt alone in what the device gives back, is the one named.
TEST(RefusedLineSetting, NamesEachSettingTheDeviceDidNotKeep) {
  const SerialLine line{115200, 8};
  termios wanted{};
  // Starts with the flags a raw 8N1 line must not have, and VMIN at 0. The empty result asserted
  // below then shows that the two apply functions really change them.
  wanted.c_cflag = CS7 | PARENB | CSTOPB | CRTSCTS;
  wanted.c_oflag = OPOST | ONLCR;
  wanted.c_lflag = ECHO | ICANON | ISIG;
  wanted.c_iflag = IXON | ICRNL;
  wanted.c_cc[VMIN] = 0;
  wanted.c_cc[VTIME] = 5;
  ASSERT_TRUE(applyLineSettings(wanted, line));
  applyRawInput(wanted);
  ASSERT_EQ(refusedLineSetting(wanted, line, SerialAccess::ReadWrite), "");

  struct Case {
    const char* named;
    // A plain function pointer is enough, because the lambdas below capture nothing.
    void (*spoil)(termios&);
  };
  // The data size is a field of several bits, not a flag, so CSIZE is cleared before CS7 goes in;
  // or-ing CS7 onto CS8 would leave CS8.
  const Case cases[] = {
      {"Baudrate 115200", [](termios& t) { ::cfsetospeed(&t, B9600); }},
      {"Baudrate 115200", [](termios& t) { ::cfsetispeed(&t, B9600); }},
      {"8 Datenbits", [](termios& t) { t.c_cflag = (t.c_cflag & ~tcflag_t{CSIZE}) | CS7; }},
      {"keine Parität", [](termios& t) { t.c_cflag |= PARENB; }},
      {"1 Stoppbit", [](termios& t) { t.c_cflag |= CSTOPB; }},
      {"keine Flusssteuerung", [](termios& t) { t.c_cflag |= CRTSCTS; }},
      {"keine Flusssteuerung", [](termios& t) { t.c_iflag |= IXOFF; }},
      {"Rohmodus", [](termios& t) { t.c_oflag |= OPOST; }},
      {"Rohmodus", [](termios& t) { t.c_lflag |= ICANON; }},
      {"Rohmodus", [](termios& t) { t.c_iflag |= ICRNL; }},
      {"Rohmodus", [](termios& t) { t.c_cflag &= ~tcflag_t{CREAD}; }},
      {"Rohmodus", [](termios& t) { t.c_cc[VMIN] = 0; }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the faults from adding up.
    termios readBack = wanted;
    c.spoil(readBack);
    EXPECT_EQ(refusedLineSetting(readBack, line, SerialAccess::ReadWrite), c.named);
  }
  // A port that only writes keeps the flow control the device has.
  termios flowControl = wanted;
  // The same flag is refused as "keine Flusssteuerung" above, where the port also reads.
  flowControl.c_cflag |= CRTSCTS;
  EXPECT_EQ(refusedLineSetting(flowControl, line, SerialAccess::WriteOnly), "");
  // A rate or size the terminal interface lacks is never held.
  EXPECT_EQ(refusedLineSetting(wanted, {12345, 8}, SerialAccess::ReadWrite), "Baudrate 12345");
  EXPECT_EQ(refusedLineSetting(wanted, {115200, 9}, SerialAccess::ReadWrite), "9 Datenbits");
}

// A leading /dev/ is dropped whole, while a path elsewhere loses just its first slash: /srv/port
// becomes srv_port.
TEST(SerialLockPath, NamesTheDeviceBelowDevWithSlashesAsUnderscores) {
  EXPECT_EQ(serialLockPath("/dev/ttyUSB0"), "/var/lock/LCK..ttyUSB0");
  EXPECT_EQ(serialLockPath("/dev/pts/3"), "/var/lock/LCK..pts_3");
  EXPECT_EQ(serialLockPath("/srv/port"), "/var/lock/LCK..srv_port");
}

}  // namespace
}  // namespace talvoren
