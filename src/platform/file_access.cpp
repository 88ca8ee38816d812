#include "platform/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_io.h"
#include "platform/io_error.h"

namespace talvoren {

FileReader::FileReader(const std::string& path)
    : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  // A directory opens for reading on this platform, but it is not a file to read.
  struct stat info {};
  if (fd_.isOpen() && (::fstat(fd_.get(), &info) != 0 || S_ISDIR(info.st_mode))) fd_.reset();
}

std::size_t FileReader::read(char* data, std::size_t size) {
  return readChunk(fd_.get(), data, size, path_);
}

namespace {

// Whether this process may do mode to path with the rights its writes use: access() alone asks
// for those of the real user, and a process of root has them even where its own were lowered.
bool mayAccess(const std::string& path, int mode) {
  return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

}  // namespace

bool canReplaceFile(const std::string& linkOrPath) {
  std::string path;
  try {
    path = followLinks(linkOrPath);
  } catch (const IoError&) {
    return false;
  }
  const auto slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  struct stat info {};
  if (::stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  if (!mayAccess(directory, W_OK | X_OK)) return false;
  if (::stat(path.c_str(), &info) != 0) return errno == ENOENT;
  return S_ISREG(info.st_mode) && mayAccess(path, W_OK);
}

}  // namespace talvoren
