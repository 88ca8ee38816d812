#pragma once

#include <string>

namespace talvoren {

// The lock file that serial programs on Linux keep for a device while they use it, as the
// file-system hierarchy standard describes it: /var/lock/LCK..NAME, NAME being the device's path
// below /dev with '/' as '_' (ttyUSB0, pts_3), holding the owner's process id as ten characters
// and a line end.
class SerialLock {
 public:
  // Takes the lock for device. A lock of a process that still runs means that another program
  // uses the device: IoError naming that program and the file. A lock of a process that is gone
  // is removed. Where no lock can be made (no such folder, or not writable) the device is used
  // without one; a device that does not exist gets none either (opening it reports that).
  explicit SerialLock(const std::string& device);
  ~SerialLock() { release(); }
  SerialLock(const SerialLock&) = delete;
  SerialLock& operator=(const SerialLock&) = delete;

  // Removes the lock file made, if any.
  void release() noexcept;
  // The lock file made, or empty.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The lock file's path for a device path: "/dev/ttyUSB0" gives "/var/lock/LCK..ttyUSB0".
std::string serialLockPath(const std::string& devicePath);

}  // namespace talvoren
