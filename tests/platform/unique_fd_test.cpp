#include "platform/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <utility>

namespace talvoren {
namespace {

bool isOpenDescriptor(int fd) {
  return ::fcntl(fd, F_GETFD) != -1;
}

// The two ends of a fresh pipe; whatever the test has not handed to an owner is closed at the end.
struct Pipe {
  int ends[2] = {-1, -1};
  Pipe() { EXPECT_EQ(::pipe(ends), 0); }
  ~Pipe() {
    for (const int fd : ends)
      if (isOpenDescriptor(fd)) ::close(fd);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int readEnd() const { return ends[0]; }
  int writeEnd() const { return ends[1]; }
};

TEST(UniqueFdTest, ClosesItsDescriptorWhenItGoes) {
  const Pipe pipe;
  { const UniqueFd owner(pipe.readEnd()); }
  EXPECT_FALSE(isOpenDescriptor(pipe.readEnd()));
  EXPECT_TRUE(isOpenDescriptor(pipe.writeEnd()));
}

TEST(UniqueFdTest, AMoveLeavesTheSourceEmptyAndTheDescriptorIsClosedOnce) {
  const Pipe pipe;
  std::optional<UniqueFd> source(std::in_place, pipe.readEnd());
  UniqueFd target(std::move(*source));
  EXPECT_EQ(source->get(), -1);
  EXPECT_FALSE(source->isOpen());
  EXPECT_EQ(target.get(), pipe.readEnd());

  target.reset();
  EXPECT_FALSE(isOpenDescriptor(pipe.readEnd()));
  // The number just freed is the lowest free one, so the next descriptor takes it; a second close
  // by the moved-from owner would now close that stranger.
  const UniqueFd stranger(::dup(pipe.writeEnd()));
  ASSERT_EQ(stranger.get(), pipe.readEnd());
  source.reset();
  EXPECT_TRUE(isOpenDescriptor(stranger.get()));
}

TEST(UniqueFdTest, MoveAssignmentClosesWhatTheTargetHeld) {
  const Pipe pipe;
  UniqueFd source(pipe.readEnd());
  UniqueFd target(pipe.writeEnd());
  target = std::move(source);
  EXPECT_FALSE(isOpenDescriptor(pipe.writeEnd()));
  EXPECT_EQ(target.get(), pipe.readEnd());
  EXPECT_FALSE(source.isOpen());
  EXPECT_TRUE(isOpenDescriptor(pipe.readEnd()));
}

TEST(UniqueFdTest, ReleaseHandsTheDescriptorOverWithoutClosingIt) {
  const Pipe pipe;
  {
    UniqueFd owner(pipe.readEnd());
    EXPECT_EQ(owner.release(), pipe.readEnd());
    EXPECT_FALSE(owner.isOpen());
  }
  EXPECT_TRUE(isOpenDescriptor(pipe.readEnd()));
}

TEST(UniqueFdTest, ResetClosesTheOldDescriptorAndTakesTheNewOne) {
  const Pipe pipe;
  UniqueFd owner(pipe.readEnd());
  owner.reset(pipe.writeEnd());
  EXPECT_FALSE(isOpenDescriptor(pipe.readEnd()));
  EXPECT_EQ(owner.get(), pipe.writeEnd());
  EXPECT_TRUE(isOpenDescriptor(pipe.writeEnd()));
}

TEST(UniqueFdTest, CloseReportsWhatTheSystemSaidAndLeavesTheOwnerEmpty) {
  const Pipe pipe;
  UniqueFd closesWell(pipe.readEnd());
  EXPECT_EQ(closesWell.close(), 0);
  EXPECT_FALSE(closesWell.isOpen());
  EXPECT_FALSE(isOpenDescriptor(pipe.readEnd()));

  // Closed behind the owner's back: its own close fails, and says why.
  UniqueFd closesBadly(pipe.writeEnd());
  ASSERT_EQ(::close(pipe.writeEnd()), 0);
  errno = 0;
  EXPECT_EQ(closesBadly.close(), -1);
  EXPECT_EQ(errno, EBADF);
  EXPECT_FALSE(closesBadly.isOpen());

  // Nothing held: nothing to close and nothing to report.
  EXPECT_EQ(closesBadly.close(), 0);
  EXPECT_EQ(UniqueFd().close(), 0);
}

}  // namespace
}  // namespace talvoren
