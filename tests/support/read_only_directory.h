#pragma once

#include <string>

namespace talvoren::test {

// While it lives, the directory at path may be read but not written, as one on a read-only medium
// or of another user: its mode is r-x, and a process of root, which may write anywhere, has that
// right (CAP_DAC_OVERRIDE) lowered meanwhile; programs started through withoutWriteOverride() run
// without it too.
class ReadOnlyDirectory {
 public:
  explicit ReadOnlyDirectory(std::string path);
  ~ReadOnlyDirectory();
  ReadOnlyDirectory(const ReadOnlyDirectory&) = delete;
  ReadOnlyDirectory& operator=(const ReadOnlyDirectory&) = delete;

  // A shell command that runs command with no right to write where the modes forbid it.
  std::string withoutWriteOverride(const std::string& command) const;

 private:
  std::string path_;
  bool lowered_ = false;
};

}  // namespace talvoren::test
