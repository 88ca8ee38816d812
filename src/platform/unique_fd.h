#pragma once

namespace talvoren {

// Owns one POSIX descriptor and closes it when it goes, on every path. Moving hands the
// descriptor over and leaves the source empty, so that it is closed exactly once. The
// destructor and reset() cannot report a failed close; a writer that must know its bytes
// reached the disk calls close() and looks at the result.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) noexcept : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  // The descriptor, or -1 when there is none.
  int get() const noexcept { return fd_; }
  bool isOpen() const noexcept { return fd_ >= 0; }
  // Gives up the descriptor without closing it; the caller owns it then.
  int release() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes the descriptor held, ignoring a failure, and takes fd in its place.
  void reset(int fd = -1) noexcept;
  // Closes now and returns what close() returned, errno set as it left it: -1 when the close
  // failed. The object is empty afterwards either way; with nothing held, 0.
  int close() noexcept;

 private:
  int fd_ = -1;
};

}  // namespace talvoren
