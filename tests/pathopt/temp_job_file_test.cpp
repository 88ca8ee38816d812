/*
 * Checks the life of the temporary job file on a real directory: create, write and close, reopen
 * and read, removal with the object. The cases also cover two files alive at once and a path whose
 * file was exchanged between writing and reading.
 */
#include "pathopt/temp_job_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "job_helpers.h"
#include "support/temp_dir.h"

namespace talvoren {
namespace {

class TempJobFileTest : public testing::Test {
 protected:
  // Declared before the member built from its path, so it is also destroyed after it.
  test::TempDir tmp;
  test::ScopedTmpDir tmpdir{tmp.path()};
};

TEST_F(TempJobFileTest, RoundTripInTheUsersOwnFileRemovedAfterwards) {
  std::string path;
  {
    TempJobFile file;
    ASSERT_TRUE(file.create());
    path = file.path();
    EXPECT_EQ(std::filesystem::path(path).parent_path(), tmp.path());
    EXPECT_TRUE(std::filesystem::path(path).filename().string().starts_with("Talvoren-"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    file.writeAndClose("SP1;\r\nPU;\r\n");
    EXPECT_EQ(file.reopenAndRead(), "SP1;\r\nPU;\r\n");
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(TempJobFileTest, TwoRunsGetTwoFiles) {
  TempJobFile a, b;
  ASSERT_TRUE(a.create());
  ASSERT_TRUE(b.create());
  EXPECT_NE(a.path(), b.path());
}

// A file taken away or swapped for another (or for a link) is not read back.
TEST_F(TempJobFileTest, SwappedFileIsNotReadBack) {
  enum Swap { kRemoved, kReplaced, kLinked };
  for (Swap swap : {kRemoved, kReplaced, kLinked}) {
    TempJobFile file;
    ASSERT_TRUE(file.create());
    file.writeAndClose("PU;\r\n");
    const std::string other = tmp.write("fremd", "PA6,6;\r\n");
    // The old name must go first, since neither the copy nor the link replaces an existing file.
    // The substitute holds readable text, so a read that went by the name alone would return it.
    ASSERT_EQ(::unlink(file.path().c_str()), 0);
    if (swap == kReplaced) std::filesystem::copy_file(other, file.path());
    if (swap == kLinked) std::filesystem::create_symlink(other, file.path());
    EXPECT_EQ(file.reopenAndRead(), std::nullopt) << swap;
  }
}

}  // namespace
}  // namespace talvoren
