#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/io_error.h"
#include "platform/unique_fd.h"

namespace talvoren {

namespace {

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

}  // namespace

RandomAccessFile::RandomAccessFile(const std::string& path)
    : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (!fd_.isOpen()) throw IoError::fromErrno(errno, path_);
  // A failure from here on closes the file again as fd_ goes.
  struct stat status {};
  if (::fstat(fd_.get(), &status) != 0) throw IoError::fromErrno(errno, path_);
  regular_ = S_ISREG(status.st_mode);
  size_ = regular_ ? static_cast<std::uint64_t>(status.st_size) : 0;
}

std::size_t RandomAccessFile::readAt(std::uint64_t offset, unsigned char* data, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n =
        ::pread(fd_.get(), data + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoError::fromErrno(errno, path_);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::size_t readChunk(int fd, void* data, std::size_t size, const std::string& name) {
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) throw IoError::fromErrno(errno, name);
  }
}

namespace {

// Bytes is a std::string or a std::vector<unsigned char>: the chunk holds its own kind of byte.
template <typename Bytes>
void appendToEnd(int fd, Bytes& out, const std::string& name) {
  typename Bytes::value_type chunk[1 << 16];
  while (const std::size_t n = readChunk(fd, chunk, sizeof chunk, name))
    out.insert(out.end(), chunk, chunk + n);
}

}  // namespace

void readToEnd(int fd, std::string& out, const std::string& name) {
  appendToEnd(fd, out, name);
}

void readToEnd(int fd, std::vector<unsigned char>& out, const std::string& name) {
  appendToEnd(fd, out, name);
}

std::vector<unsigned char> readFileBytes(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.isOpen()) throw IoError::fromErrno(errno, path);
  std::vector<unsigned char> bytes;
  readToEnd(fd.get(), bytes, path);
  return bytes;
}

void writeAll(int fd, std::string_view bytes, const std::string& name) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoError::fromErrno(errno, name);
    }
    // A device that takes nothing will never take the rest.
    if (n == 0) throw IoError::fromErrno(EIO, name);
    done += static_cast<std::size_t>(n);
  }
}

namespace {

// A new file beside path, made as open() makes a new file: 0666 less the umask. Its name is set
// into temp.
int createTemporaryBeside(const std::string& path, std::string& temp) {
  static std::atomic<unsigned> counter{0};
  for (;;) {
    temp = directoryOf(path) + ".talvoren-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
}

// True for an existing node that is neither a regular file nor a directory: a device or a pipe.
bool isDeviceOrPipe(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// Writes into an existing device or pipe as it is: renaming a new file over it would replace the
// node itself (as root, /dev/null would become a regular file).
void writeIntoDevice(const std::string& path, std::string_view bytes) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  if (!fd.isOpen()) throw IoError::fromErrno(errno, path);
  writeAll(fd.get(), bytes, path);
  if (fd.close() != 0) throw IoError::fromErrno(errno, path);
}

// Writes bytes into a new file beside target, the file path names with its links followed, with
// the permissions of the file it is to replace, flushed to disk and closed; the new file's name.
// IoError naming path, and nothing left behind, on failure.
std::string writeBeside(const std::string& target, const std::string& path,
                        std::string_view bytes) {
  std::string temp;
  UniqueFd fd(createTemporaryBeside(target, temp));
  if (!fd.isOpen()) throw IoError::fromErrno(errno, path);
  auto fail = [&](int error) {
    ::unlink(temp.c_str());
    return IoError::fromErrno(error, path);
  };
  try {
    writeAll(fd.get(), bytes, path);
  } catch (const IoError&) {
    ::unlink(temp.c_str());
    throw;
  }
  // A file that is replaced keeps its permissions; a new one keeps those it was made with.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && ::fchmod(fd.get(), old.st_mode & 07777) != 0)
    throw fail(errno);
  if (::fsync(fd.get()) != 0) throw fail(errno);
  if (fd.close() != 0) throw fail(errno);
  return temp;
}

void renameOver(const std::string& temp, const std::string& target, const std::string& path) {
  if (std::rename(temp.c_str(), target.c_str()) == 0) return;
  const int error = errno;
  ::unlink(temp.c_str());
  throw IoError::fromErrno(error, path);
}

}  // namespace

std::string followLinks(const std::string& path) {
  // As many links as the system itself follows before it gives up.
  constexpr int kMostLinks = 40;
  std::string at = path;
  for (int i = 0; i < kMostLinks; ++i) {
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(at.c_str(), target, sizeof target);
    if (n < 0) throw IoError::fromErrno(errno, path);
    if (static_cast<std::size_t>(n) == sizeof target) throw IoError::fromErrno(ENAMETOOLONG, path);
    const std::string_view name(target, static_cast<std::size_t>(n));
    const auto slash = at.rfind('/');
    at = name.starts_with('/') || slash == std::string::npos
             ? std::string(name)
             : at.substr(0, slash + 1) + std::string(name);
  }
  throw IoError::fromErrno(ELOOP, path);
}

void writeFileSafely(const std::string& path, std::string_view bytes) {
  // The file a link names is replaced, and the link stays: the new file is made beside it.
  const std::string target = followLinks(path);
  if (isDeviceOrPipe(target)) return writeIntoDevice(target, bytes);
  renameOver(writeBeside(target, path, bytes), target, path);
}

void writeFilesSafely(const std::vector<FileToWrite>& files) {
  std::vector<std::string> targets;
  targets.reserve(files.size());
  for (const FileToWrite& file : files)
    targets.push_back(followLinks(file.path));
  std::vector<std::string> written;
  written.reserve(files.size());
  try {
    for (std::size_t i = 0; i < files.size(); ++i)
      written.push_back(writeBeside(targets[i], files[i].path, files[i].bytes));
  } catch (const IoError&) {
    for (const std::string& temp : written)
      ::unlink(temp.c_str());
    throw;
  }
  for (std::size_t i = 0; i < files.size(); ++i)
    renameOver(written[i], targets[i], files[i].path);
}

std::string fileNamePart(const std::string& path) {
  const auto slash = path.rfind('/');
  // A path ending in a slash gives an empty string.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace talvoren
