#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/unique_fd.h"

extern char** environ;

namespace talvoren {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPollMs = 50;

// The spawn attributes and file actions, released whatever happens.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
};

// Starts argv with its standard output on outputEnd, as the first of a process group of its
// own, so that whatever it starts can be stopped with it; the pid, or -errno.
pid_t startProgram(const std::vector<std::string>& argv, int outputEnd) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  SpawnSetup setup;
  posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&setup.actions, outputEnd, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&setup.attributes, 0);
  pid_t pid = -1;
  const int error =
      ::posix_spawn(&pid, args[0], &setup.actions, &setup.attributes, args.data(), environ);
  return error == 0 ? pid : -error;
}

ProgramOutcome outcomeOf(int status) {
  if (WIFSIGNALED(status)) return {ProgramOutcome::Ending::Signalled, WTERMSIG(status), {}};
  return {ProgramOutcome::Ending::Exited, WEXITSTATUS(status), {}};
}

// True once the program has ended (or another waiter took it); it stays unreaped, so that its
// pid and the number of its process group go to no other process meanwhile.
bool hasEnded(pid_t pid) {
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
    return errno != EINTR;
  return info.si_pid == pid;
}

// Kills the program and all it started, and reaps it; how it ended, or nullopt when another
// waiter reaped it.
std::optional<int> killAndReap(pid_t pid) {
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  int status = 0;
  for (;;) {
    if (::waitpid(pid, &status, 0) == pid) return status;
    if (errno != EINTR) return std::nullopt;
  }
}

ProgramOutcome stop(pid_t pid, ProgramOutcome::Ending why) {
  killAndReap(pid);
  return {why, 0, {}};
}

// Appends what the pipe holds now, without waiting for more.
void drain(int fd, std::string& output, std::vector<char>& chunk, std::size_t maxOutput) {
  pollfd p{fd, POLLIN, 0};
  while (output.size() <= maxOutput && ::poll(&p, 1, 0) > 0) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    output.append(chunk.data(), static_cast<std::size_t>(n));
  }
}

// Appends what the pipe gives within waitMs; false at its end or a failure.
bool readSome(int fd, std::string& output, std::vector<char>& chunk, int waitMs) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, waitMs) <= 0) return true;
  const ssize_t n = ::read(fd, chunk.data(), chunk.size());
  if (n > 0) output.append(chunk.data(), static_cast<std::size_t>(n));
  return n > 0 || (n < 0 && (errno == EINTR || errno == EAGAIN));
}

}  // namespace

ProgramOutcome runProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeLimit,
                          std::size_t maxOutput, const std::function<void()>& whileWaiting) {
  using Ending = ProgramOutcome::Ending;
  int ends[2];
  if (argv.empty() || ::pipe2(ends, O_CLOEXEC) != 0) return {Ending::NotStarted, errno, {}};
  UniqueFd readEnd(ends[0]);
  UniqueFd writeEnd(ends[1]);
  const pid_t pid = startProgram(argv, writeEnd.get());
  writeEnd.reset();
  if (pid < 0) return {Ending::NotStarted, -pid, {}};
  // Once at the start, so that a caller's status shows at once and its window is pumped even when
  // the program is done within the first poll.
  if (whileWaiting) whileWaiting();

  const Clock::time_point deadline = Clock::now() + timeLimit;
  Clock::time_point lastCall = Clock::now();
  std::string output;
  std::vector<char> chunk(65536);
  bool reading = true;
  for (;;) {
    // The output is collected until the program closes it or ends; one that ends while
    // something it started still holds the output open has written all it will, and what it
    // left running goes with it.
    if (reading) {
      reading = readSome(readEnd.get(), output, chunk, kPollMs);
    } else {
      ::poll(nullptr, 0, kPollMs);
    }
    if (output.size() > maxOutput) return stop(pid, Ending::TooMuchOutput);
    if (hasEnded(pid)) {
      ::kill(-pid, SIGKILL);
      if (reading) drain(readEnd.get(), output, chunk, maxOutput);
      if (output.size() > maxOutput) return stop(pid, Ending::TooMuchOutput);
      const std::optional<int> status = killAndReap(pid);
      ProgramOutcome outcome = status ? outcomeOf(*status) : ProgramOutcome{Ending::Exited, -1, {}};
      outcome.output = std::move(output);
      return outcome;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return stop(pid, Ending::TimedOut);
    if (now - lastCall >= std::chrono::milliseconds(kPollMs)) {
      lastCall = now;
      if (whileWaiting) whileWaiting();
    }
  }
}

}  // namespace talvoren
