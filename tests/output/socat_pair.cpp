/*
 * Joins two pseudo terminals through a socat child process and records what arrives at one of
 * them. The SocatPair constructor returns only once both links exist, so the device names are
 * known by then. FarEndReader gathers bytes on a thread of its own, and finish() joins that thread
 * before it hands out the string, which is why the string needs no lock.
 */
#include "socat_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace talvoren::test {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(10);
constexpr int kQuietMilliseconds = 300;

}  // namespace

SocatPair::SocatPair() {
  const std::string nearLink = dir_.file("near");
  const std::string farLink = dir_.file("far");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const std::string a = "pty,raw,echo=0,link=" + nearLink;
    const std::string b = "pty,raw,echo=0,link=" + farLink;
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, STDERR_FILENO);
    ::execlp("socat", "socat", "-d", "-d", a.c_str(), b.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // socat makes both links before it starts passing data.
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  std::error_code error;
  while (!(std::filesystem::exists(nearLink, error) && std::filesystem::exists(farLink, error))) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // waitpid() has already collected the child here, so the id is cleared: the system may give
      // it to another process.
      pid_ = -1;
      throw std::runtime_error("socat ended at once (is it installed?)");
    }
    if (std::chrono::steady_clock::now() > deadline) {
      // The destructor does not run for a constructor that throws, so the child is ended here.
      stop();
      throw std::runtime_error("socat made no terminals");
    }
    ::usleep(10000);
  }
  near_ = std::filesystem::canonical(nearLink).string();
  far_ = std::filesystem::canonical(farLink).string();
  // The links appear a moment before the transfer loop runs.
  ::usleep(100000);
}

SocatPair::~SocatPair() {
  stop();
}

void SocatPair::stop() {
  // A second call does nothing. kill() must not see -1, which would signal every process it may
  // reach.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

FarEndReader::FarEndReader(const std::string& device) {
  fd_ = ::open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) throw std::runtime_error("cannot open " + device);
  termios settings{};
  ::tcgetattr(fd_, &settings);
  ::cfmakeraw(&settings);
  ::tcsetattr(fd_, TCSANOW, &settings);
  thread_ = std::thread([this] { readLoop(); });
}

FarEndReader::~FarEndReader() {
  finish();
  ::close(fd_);
}

std::string FarEndReader::finish() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  return received_;
}

void FarEndReader::readLoop() {
  char chunk[4096];
  for (;;) {
    // Once asked to stop, the loop ends at the first quiet spell.
    const bool stopping = stopping_;
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, stopping ? kQuietMilliseconds : 20);
    if (ready > 0 && (p.revents & POLLIN) != 0) {
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n > 0) {
        received_.append(chunk, static_cast<std::size_t>(n));
        // On an open line new bytes restart the wait: data 200 ms after the request to stop moves
        // the end to at least 300 ms after that data.
        continue;
      }
    }
    if (stopping) return;
    // A hung-up terminal reports itself at once; wait for the request to stop.
    if (ready > 0) ::usleep(20000);
  }
}

}  // namespace talvoren::test
