#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace talvoren {

// The temporary file of one optimiser run. It gets a fresh name in the user's temporary
// directory ($TMPDIR, else /tmp), is made readable by the user alone and never follows a link
// that someone planted there; it is removed when the object goes.
class TempJobFile {
 public:
  TempJobFile();
  ~TempJobFile();
  TempJobFile(const TempJobFile&) = delete;
  TempJobFile& operator=(const TempJobFile&) = delete;

  // Makes the file; false when it cannot be made.
  bool create();
  // The file's path; before create() succeeded, the pattern its name is made from.
  const std::string& path() const { return path_; }
  // Writes the bytes and closes the file; IoError when that fails.
  void writeAndClose(std::string_view bytes);
  // Opens the file again by its name and reads it whole; nullopt when it cannot be opened or
  // is no longer the file written; IoError when reading fails.
  std::optional<std::string> reopenAndRead();

 private:
  std::string path_;
  UniqueFd fd_;
  UniqueFd held_;
  bool created_ = false;
  unsigned long long device_ = 0;
  unsigned long long inode_ = 0;
};

}  // namespace talvoren
