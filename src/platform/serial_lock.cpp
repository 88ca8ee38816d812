#include "platform/serial_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/decimal.h"
#include "platform/io_error.h"
#include "platform/unique_fd.h"

namespace talvoren {

namespace {

constexpr const char* kLockDir = "/var/lock/";

// What a descriptor gives, up to size bytes (a lock file or a process name is short).
std::string readShortFile(const std::string& path, std::size_t size) {
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd.isOpen()) return {};
  std::string text(size, '\0');
  const ssize_t n = ::read(fd.get(), text.data(), size);
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return text;
}

// The process id in a lock file: blanks, digits, a line end.
std::optional<pid_t> lockOwner(const std::string& lockPath) {
  std::string text = readShortFile(lockPath, 32);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] == ' ')
    ++digits;
  const std::optional<pid_t> pid = parseDecimal<pid_t>(std::string_view(text).substr(digits));
  if (!pid || *pid <= 0) return std::nullopt;
  return pid;
}

bool processRuns(pid_t pid) {
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

// "minicom, Prozess 1234": the name is what the process calls itself, when it can be read.
std::string processText(pid_t pid) {
  std::string name = readShortFile("/proc/" + std::to_string(pid) + "/comm", 64);
  if (!name.empty() && name.back() == '\n') name.pop_back();
  const std::string number = "Prozess " + std::to_string(pid);
  return name.empty() ? number : name + ", " + number;
}

// Makes the lock file; false with errno EEXIST when another one is there, with another errno
// when none can be made (and nothing is left behind then).
bool createLock(const std::string& lockPath) {
  UniqueFd fd(::open(lockPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
  if (!fd.isOpen()) return false;
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
  if (::write(fd.get(), text, static_cast<std::size_t>(length)) == length && fd.close() == 0)
    return true;
  ::unlink(lockPath.c_str());
  errno = EIO;
  return false;
}

}  // namespace

std::string serialLockPath(const std::string& devicePath) {
  std::string name = devicePath.starts_with("/dev/") ? devicePath.substr(5) : devicePath;
  while (!name.empty() && name.front() == '/')
    name.erase(0, 1);
  for (char& c : name)
    if (c == '/') c = '_';
  return kLockDir + ("LCK.." + name);
}

SerialLock::SerialLock(const std::string& device) {
  char resolved[PATH_MAX];
  // A link such as /dev/serial/by-id/... locks the device it names.
  if (::realpath(device.c_str(), resolved) == nullptr) return;
  const std::string lockPath = serialLockPath(resolved);
  // A second try after removing a lock its owner left behind.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (createLock(lockPath)) {
      path_ = lockPath;
      return;
    }
    if (errno != EEXIST) return;
    const std::optional<pid_t> owner = lockOwner(lockPath);
    if (!owner) {
      throw IoError("Schnittstelle belegt: Sperrdatei " + lockPath + " unlesbar", device);
    }
    if (*owner != ::getpid() && processRuns(*owner)) {
      throw IoError("Schnittstelle von einem anderen Programm belegt (" + processText(*owner) +
                        ", Sperrdatei " + lockPath + ")",
                    device);
    }
    ::unlink(lockPath.c_str());
  }
}

void SerialLock::release() noexcept {
  if (path_.empty()) return;
  ::unlink(path_.c_str());
  path_.clear();
}

}  // namespace talvoren
