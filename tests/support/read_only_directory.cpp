#include "support/read_only_directory.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

#include "support/test_paths.h"

namespace talvoren::test {

namespace {

constexpr unsigned kOverrideBit = 1u << CAP_DAC_OVERRIDE;

struct Capabilities {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
};

Capabilities ownCapabilities() {
  Capabilities caps;
  if (::syscall(SYS_capget, &caps.header, caps.data) != 0)
    throw std::runtime_error("capget failed");
  return caps;
}

// Raises or lowers the override in the effective set; it stays permitted, so it can come back.
void setOverride(bool on) {
  Capabilities caps = ownCapabilities();
  caps.data[0].effective =
      on ? caps.data[0].effective | kOverrideBit : caps.data[0].effective & ~kOverrideBit;
  if (::syscall(SYS_capset, &caps.header, caps.data) != 0)
    throw std::runtime_error("capset failed");
}

}  // namespace

ReadOnlyDirectory::ReadOnlyDirectory(std::string path) : path_(std::move(path)) {
  if (::chmod(path_.c_str(), 0555) != 0) throw std::runtime_error("chmod failed: " + path_);
  lowered_ = (ownCapabilities().data[0].effective & kOverrideBit) != 0;
  if (lowered_) setOverride(false);
}

ReadOnlyDirectory::~ReadOnlyDirectory() {
  if (lowered_) setOverride(true);
  ::chmod(path_.c_str(), 0755);
}

std::string ReadOnlyDirectory::withoutWriteOverride(const std::string& command) const {
  // A program root starts gets every right again unless the bounding set leaves one out.
  return lowered_ ? "setpriv --bounding-set=-dac_override sh -c " + shellQuote(command) : command;
}

}  // namespace talvoren::test
