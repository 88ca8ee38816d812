/*
 * Checks the text and code of an IoError, whole-file reading, and the promise of writeFileSafely
 * that a failed write leaves the old state. The write tests use real files in a TempDir and
 * afterwards list the directory with namesIn, where a forgotten temporary would appear as an extra
 * entry. Failures are provoked for real: by a missing directory, by a directory in the target's
 * place, and by a lowered file size limit.
 */
#include "platform/file_io.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/io_error.h"
#include "support/temp_dir.h"

namespace talvoren {
namespace {

struct ErrnoCase {
  int error;
  const char* text;
};

void PrintTo(const ErrnoCase& c, std::ostream* os) {
  *os << "errno " << c.error;
}

class IoErrorTest : public testing::TestWithParam<ErrnoCase> {};

TEST_P(IoErrorTest, CarriesThePlatformTextAndTheCode) {
  const IoError e = IoError::fromErrno(GetParam().error);
  EXPECT_STREQ(e.what(), GetParam().text);
  EXPECT_EQ(e.code(), GetParam().error);
}

// EACCES and EROFS share one text, so only code() tells them apart. Codes without a text of their
// own show their number, here as Linux counts them: ENOSPC is 28.
INSTANTIATE_TEST_SUITE_P(Codes, IoErrorTest,
                         testing::Values(ErrnoCase{ENOENT, "Datei nicht gefunden"},
                                         ErrnoCase{EACCES, "Dateizugriff verweigert"},
                                         ErrnoCase{EROFS, "Dateizugriff verweigert"},
                                         ErrnoCase{EIO, "E/A-Fehler 5"},
                                         ErrnoCase{ENOSPC, "E/A-Fehler 28"},
                                         ErrnoCase{EFBIG, "E/A-Fehler 27"}));

// Does not descend into subdirectories. The iterator promises no order, so a comparison with more
// than one name would have to sort first.
std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  return names;
}

TEST(WriteFileSafelyTest, WritesANewFileAndReplacesAnOldOneWithoutLeavingATemporary) {
  test::TempDir dir;
  const std::string path = dir.file("job.plt");
  writeFileSafely(path, "erste\r\n");
  EXPECT_EQ(test::readFile(path), "erste\r\n");
  // Seven characters: six letters and a zero byte. The explicit length keeps the zero, which shows
  // that the content is not treated as a C string.
  writeFileSafely(path, std::string("zweite\0", 7));
  EXPECT_EQ(test::readFile(path), std::string("zweite\0", 7));
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"job.plt"});
  // Masking with perms::all leaves the nine read, write and execute bits. The finished file must
  // have mode 0644, whatever mode a temporary had.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0644));
}

TEST(WriteFileSafelyTest, IntoAMissingDirectoryFailsWithNotFound) {
  test::TempDir dir;
  try {
    writeFileSafely(dir.file("fehlt/job.plt"), "PU;\r\n");
    FAIL() << "wrote into a missing directory";
  } catch (const IoError& e) {
    EXPECT_STREQ(e.what(), "Datei nicht gefunden");
  }
  EXPECT_TRUE(namesIn(dir.path()).empty());
}

TEST(WriteFileSafelyTest, AFailedRenameLeavesWhatWasThereAndNoTemporary) {
  test::TempDir dir;
  // A file cannot be renamed over a directory, so this lets the new content be written and makes
  // only the last step fail.
  std::filesystem::create_directory(dir.file("job.plt"));
  dir.write("job.plt/inhalt", "alt");
  EXPECT_THROW(writeFileSafely(dir.file("job.plt"), "PU;\r\n"), IoError);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"job.plt"});
  EXPECT_EQ(test::readFile(dir.file("job.plt/inhalt")), "alt");
}

// Lowers the file size limit for the test's lifetime, so that a write fails half-way.
class FileSizeLimit {
 public:
  // The order matters: a write beyond the limit raises SIGXFSZ, which ends the process by default.
  // Once the signal is ignored, the write fails with EFBIG instead.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    // Only the soft limit goes down. The hard limit stays, because an ordinary process could not
    // raise it again in the destructor.
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST(WriteFileSafelyTest, AWriteThatFailsHalfWayLeavesThePreviousFileIntact) {
  test::TempDir dir;
  const std::string path = dir.write("bild.bmp", "vorher");
  try {
    // The limit holds for the whole process, so it lives only inside the try block. Stack
    // unwinding restores it before the catch body runs and before the file is read again.
    FileSizeLimit limit(4096);
    writeFileSafely(path, std::string(100000, 'x'));
    FAIL() << "wrote past the file size limit";
  } catch (const IoError& e) {
    EXPECT_STREQ(e.what(), "E/A-Fehler 27");
  }
  EXPECT_EQ(test::readFile(path), "vorher");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"bild.bmp"});
}

TEST(ReadFileBytesTest, ReadsEveryByteAndReportsAMissingFile) {
  test::TempDir dir;
  std::string bytes(200000, '\0');
  // The cast keeps the low 8 bits, and as 7 is odd, 256 steps run through each byte value once,
  // zero and line breaks included.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 7);
  const std::vector<unsigned char> read = readFileBytes(dir.write("a.bin", bytes));
  EXPECT_EQ(std::string(read.begin(), read.end()), bytes);
  EXPECT_THROW(readFileBytes(dir.file("fehlt.bin")), IoError);
}

}  // namespace
}  // namespace talvoren
