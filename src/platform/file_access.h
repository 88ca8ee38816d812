#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/unique_fd.h"

namespace talvoren {

// A file opened for reading only, so that read-only files and media open too; read in chunks.
class FileReader {
 public:
  // Opens path; isOpen() tells whether that worked.
  explicit FileReader(const std::string& path);

  bool isOpen() const { return fd_.isOpen(); }
  // Reads up to size bytes into data; 0 at the end of the file. IoError on a read error.
  std::size_t read(char* data, std::size_t size);

 private:
  std::string path_;
  UniqueFd fd_;
};

// True when writeFileSafely(path, ...) can be expected to succeed: the directory exists and may
// be written, and an existing file of that name is a regular file that may be written; for a
// link, the file it names and that file's directory. Touches nothing.
bool canReplaceFile(const std::string& path);

// Whether path names a directory (following links).
bool isDirectory(const std::string& path);

// The names of the regular files in a directory (following links), sorted; IoError when it
// cannot be read.
std::vector<std::string> filesInDirectory(const std::string& directory);

// Makes the directory unless it is one already (its parent must exist); IoError on failure.
void makeDirectory(const std::string& path);

// The first size bytes of a file (fewer when it is shorter); IoError when it cannot be read.
std::string fileHead(const std::string& path, std::size_t size);

}  // namespace talvoren
