#include "platform/unique_fd.h"

#include <unistd.h>

namespace talvoren {

void UniqueFd::reset(int fd) noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

int UniqueFd::close() noexcept {
  if (fd_ < 0) return 0;
  // Once close() has returned the descriptor is gone whatever it said, so it is never tried again.
  return ::close(release());
}

}  // namespace talvoren
