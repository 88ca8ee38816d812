#include "pathopt/temp_job_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/file_io.h"
#include "platform/io_error.h"

namespace talvoren {

namespace {

constexpr const char* kNamePattern = "Talvoren-XXXXXX.TMP";
constexpr int kSuffixLength = 4;  // ".TMP"

std::string temporaryDirectory() {
  const char* dir = std::getenv("TMPDIR");
  std::string path = dir != nullptr && *dir != '\0' ? dir : "/tmp";
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path == "/" ? path : path + "/";
}

}  // namespace

TempJobFile::TempJobFile() : path_(temporaryDirectory() + kNamePattern) {}

TempJobFile::~TempJobFile() {
  if (fd_ >= 0) ::close(fd_);
  if (held_ >= 0) ::close(held_);
  if (created_) ::unlink(path_.c_str());
}

bool TempJobFile::create() {
  // mkostemps makes a new file (never an existing one or a link) with mode 0600.
  std::string name = path_;
  const int fd = ::mkostemps(name.data(), kSuffixLength, O_CLOEXEC);
  if (fd < 0) return false;
  fd_ = fd;
  path_ = name;
  created_ = true;
  struct stat info {};
  if (::fstat(fd_, &info) != 0) throw IoError::fromErrno(errno, path_);
  device_ = info.st_dev;
  inode_ = info.st_ino;
  return true;
}

void TempJobFile::writeAndClose(std::string_view bytes) {
  writeAll(fd_, bytes, path_);
  // A second descriptor keeps the file's inode in use, so that no other file can take its
  // number before the file is opened again and compared.
  held_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (held_ < 0) throw IoError::fromErrno(errno, path_);
  const int result = ::close(fd_);
  fd_ = -1;
  if (result != 0) throw IoError::fromErrno(errno, path_);
}

std::optional<std::string> TempJobFile::reopenAndRead() {
  const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  fd_ = fd;
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || info.st_dev != device_ || info.st_ino != inode_)
    return std::nullopt;
  std::string text;
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoError::fromErrno(errno, path_);
    }
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd_);
  fd_ = -1;
  return text;
}

}  // namespace talvoren
