#pragma once

#include <sys/types.h>

#include <atomic>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace talvoren::test {

// A pair of connected pseudo terminals made by socat: what is written to near() comes out of
// far(). socat runs while the object lives and is stopped when it goes.
class SocatPair {
 public:
  SocatPair();
  ~SocatPair();
  SocatPair(const SocatPair&) = delete;
  SocatPair& operator=(const SocatPair&) = delete;

  // The terminal devices (/dev/pts/N) behind the two links.
  const std::string& near() const { return near_; }
  const std::string& far() const { return far_; }
  // Stops socat now: the terminals hang up.
  void stop();

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  std::string near_;
  std::string far_;
};

// Collects everything that arrives at a terminal, in a thread of its own, from construction
// until finish(), which waits until the line has been quiet for a moment.
class FarEndReader {
 public:
  explicit FarEndReader(const std::string& device);
  ~FarEndReader();
  FarEndReader(const FarEndReader&) = delete;
  FarEndReader& operator=(const FarEndReader&) = delete;

  // The bytes received, once nothing more has come for a while.
  std::string finish();

 private:
  void readLoop();

  int fd_ = -1;
  std::atomic<bool> stopping_{false};
  std::string received_;
  std::thread thread_;
};

}  // namespace talvoren::test
