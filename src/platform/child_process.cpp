#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/unique_fd.h"

extern char** environ;

namespace talvoren {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPollMs = 50;

// The spawn attributes and file actions, released whatever happens.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  SpawnSetup() { posix_spawn_file_actions_init(&actions); }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() { posix_spawn_file_actions_destroy(&actions); }
};

// Starts argv with its standard output on outputEnd; the pid, or -errno.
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
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, args[0], &setup.actions, nullptr, args.data(), environ);
  return error == 0 ? pid : -error;
}

ProgramOutcome outcomeOf(int status) {
  if (WIFSIGNALED(status)) return {ProgramOutcome::Ending::Signalled, WTERMSIG(status), {}};
  return {ProgramOutcome::Ending::Exited, WEXITSTATUS(status), {}};
}

// Kills pid and waits for it; the outcome says why it was stopped.
ProgramOutcome stop(pid_t pid, ProgramOutcome::Ending why) {
  ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return {why, 0, {}};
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
    // Phase one: collect the output until the program closes it; phase two: wait for its end.
    if (reading) {
      pollfd fd{readEnd.get(), POLLIN, 0};
      if (::poll(&fd, 1, kPollMs) > 0) {
        const ssize_t n = ::read(readEnd.get(), chunk.data(), chunk.size());
        if (n > 0) output.append(chunk.data(), static_cast<std::size_t>(n));
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) reading = false;
        if (output.size() > maxOutput) return stop(pid, Ending::TooMuchOutput);
      }
    } else {
      int status = 0;
      const pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid || (done < 0 && errno != EINTR)) {
        ProgramOutcome outcome =
            done == pid ? outcomeOf(status) : ProgramOutcome{Ending::Exited, -1, {}};
        outcome.output = std::move(output);
        return outcome;
      }
      ::poll(nullptr, 0, kPollMs);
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
