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
  // Closed before the name is removed; as members they would close only after it.
  fd_.reset();
  held_.reset();
  if (created_) ::unlink(path_.c_str());
}

bool TempJobFile::create() {
  // mkostemps makes a new file (never an existing one or a link) with mode 0600.
  std::string name = path_;
  const int fd = ::mkostemps(name.data(), kSuffixLength, O_CLOEXEC);
  if (fd < 0) return false;
  fd_.reset(fd);
  path_ = name;
  created_ = true;
  struct stat info {};
  if (::fstat(fd_.get(), &info) != 0) throw IoError::fromErrno(errno, path_);
  device_ = info.st_dev;
  inode_ = info.st_ino;
  return true;
}

void TempJobFile::writeAndClose(std::string_view bytes) {
  writeAll(fd_.get(), bytes, path_);
  // A second descriptor keeps the file's inode in use, so that no other file can take its
  // number before the file is opened again and compared.
  held_.reset(::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0));
  if (!held_.isOpen()) throw IoError::fromErrno(errno, path_);
  if (fd_.close() != 0) throw IoError::fromErrno(errno, path_);
}

std::optional<std::string> TempJobFile::reopenAndRead() {
  fd_.reset(::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd_.isOpen()) return std::nullopt;
  struct stat info {};
  if (::fstat(fd_.get(), &info) != 0 || info.st_dev != device_ || info.st_ino != inode_)
    return std::nullopt;
  std::string text;
  readToEnd(fd_.get(), text, path_);
  fd_.reset();
  return text;
}

}  // namespace talvoren
