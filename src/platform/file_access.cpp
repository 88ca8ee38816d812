#include "platform/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <memory>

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

bool isDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> filesInDirectory(const std::string& directory) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
  if (!dir) throw IoError::fromErrno(errno, directory);
  std::vector<std::string> names;
  errno = 0;
  const std::string base = directory + "/";
  while (const dirent* entry = ::readdir(dir.get())) {
    struct stat info {};
    if (::stat((base + entry->d_name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
      names.emplace_back(entry->d_name);
    errno = 0;
  }
  if (errno != 0) throw IoError::fromErrno(errno, directory);
  std::sort(names.begin(), names.end());
  return names;
}

void makeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && isDirectory(path))) return;
  throw IoError::fromErrno(errno, path);
}

std::string fileHead(const std::string& path, std::size_t size) {
  FileReader file(path);
  if (!file.isOpen()) throw IoError::fromErrno(errno == 0 ? ENOENT : errno, path);
  std::string head(size, '\0');
  std::size_t done = 0;
  while (done < size) {
    const std::size_t n = file.read(head.data() + done, size - done);
    if (n == 0) break;
    done += n;
  }
  head.resize(done);
  return head;
}

}  // namespace talvoren
