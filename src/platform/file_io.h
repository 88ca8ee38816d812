#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unique_fd.h"

namespace talvoren {

// A file read in pieces at any place, so that a large file is never held whole. IoError when it
// cannot be opened or read.
class RandomAccessFile {
 public:
  explicit RandomAccessFile(const std::string& path);

  // A plain file has a size known in advance; a pipe or a device does not.
  bool isRegular() const { return regular_; }
  std::uint64_t size() const { return size_; }
  // Reads up to count bytes from offset on into data; fewer only at the end of the file.
  std::size_t readAt(std::uint64_t offset, unsigned char* data, std::size_t count);

 private:
  std::string path_;
  UniqueFd fd_;
  bool regular_ = false;
  std::uint64_t size_ = 0;
};

// The whole file; IoError when it cannot be opened or read.
std::vector<unsigned char> readFileBytes(const std::string& path);

// Reads up to size bytes from the descriptor into data, going on after signals; 0 at its end.
// IoError naming the file or device `name` on failure.
std::size_t readChunk(int fd, void* data, std::size_t size, const std::string& name);

// Reads the descriptor in chunks up to its end, going on after signals, and appends what it gave
// to out. IoError naming the file or device `name` on failure.
void readToEnd(int fd, std::string& out, const std::string& name);
void readToEnd(int fd, std::vector<unsigned char>& out, const std::string& name);

// Writes all of bytes to the descriptor, going on after signals and partial writes. IoError
// naming the file or device `name` on failure, and for a device that takes nothing.
void writeAll(int fd, std::string_view bytes, const std::string& name);

// Writes bytes to a new file beside path, flushes it to disk and renames it over path, so that a
// failure never leaves a half-written file where the previous one was. The file keeps the
// permissions of the one it replaces; a new one gets 0666 less the umask. A symbolic link stays
// and the file it names is replaced (made, when the link names none yet). IoError on failure.
void writeFileSafely(const std::string& path, std::string_view bytes);

// The path the symbolic links that path's last part is lead to (a relative link read from the
// link's folder); path itself when it is no link or does not exist. IoError for a loop of
// links.
std::string followLinks(const std::string& path);

// A file of a set to be written together.
struct FileToWrite {
  std::string path;
  std::string bytes;
};

// Writes every file as writeFileSafely does, but all of them beside their places first: a
// failure before the last is written leaves every one of them as it was. (The renames that
// follow are each complete or not done.) Not for devices. IoError on failure.
void writeFilesSafely(const std::vector<FileToWrite>& files);

// The part after the last '/', or the whole path.
std::string fileNamePart(const std::string& path);

}  // namespace talvoren
