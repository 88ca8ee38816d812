#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/io_error.h"
#include "support/file_size_limit.h"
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

TEST_P(IoErrorTest, CarriesThePlatformTextAndNamesTheDevice) {
  const IoError e = IoError::fromErrno(GetParam().error, "/dev/ttyUSB0");
  EXPECT_EQ(e.what(), std::string(GetParam().text) + ": /dev/ttyUSB0");
  EXPECT_EQ(e.reason(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Codes, IoErrorTest,
                         testing::Values(ErrnoCase{ENOENT, "Datei nicht gefunden"},
                                         ErrnoCase{EACCES, "Dateizugriff verweigert"},
                                         ErrnoCase{EROFS, "Dateizugriff verweigert"},
                                         ErrnoCase{EIO, "E/A-Fehler 5"},
                                         ErrnoCase{ENOSPC, "E/A-Fehler 28"},
                                         ErrnoCase{EFBIG, "E/A-Fehler 27"}));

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
  writeFileSafely(path, std::string("zweite\0", 7));
  EXPECT_EQ(test::readFile(path), std::string("zweite\0", 7));
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"job.plt"});
}

// Sets the process's umask for the test's lifetime.
class Umask {
 public:
  explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
  ~Umask() { ::umask(saved_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t saved_;
};

mode_t modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(WriteFileSafelyTest, ANewFileGetsTheUsualModeLessTheUmaskAndAReplacedOneKeepsItsMode) {
  struct Case {
    mode_t umask;
    std::optional<mode_t> oldMode;  // none: the file is new
    mode_t expected;
  };
  const Case cases[] = {
      {022, std::nullopt, 0666 & ~mode_t{022}},
      {077, std::nullopt, 0666 & ~mode_t{077}},
      {002, std::nullopt, 0666 & ~mode_t{002}},
      {077, 0644, 0644},
      {022, 0600, 0600},
      {022, 0755, 0755},
      {000, 0640, 0640},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::string path = dir.file("job.plt");
    if (c.oldMode) {
      dir.write("job.plt", "alt");
      ASSERT_EQ(::chmod(path.c_str(), *c.oldMode), 0);
    }
    {
      const Umask mask(c.umask);
      writeFileSafely(path, "PU;\r\n");
    }
    EXPECT_EQ(modeOf(path), c.expected)
        << "umask " << std::oct << c.umask << ", old mode " << c.oldMode.value_or(0);
    EXPECT_EQ(test::readFile(path), "PU;\r\n");
  }
}

TEST(WriteFileSafelyTest, IntoAMissingDirectoryFailsWithNotFound) {
  test::TempDir dir;
  try {
    writeFileSafely(dir.file("fehlt/job.plt"), "PU;\r\n");
    FAIL() << "wrote into a missing directory";
  } catch (const IoError& e) {
    EXPECT_EQ(e.what(), "Datei nicht gefunden: " + dir.file("fehlt/job.plt"));
  }
  EXPECT_TRUE(namesIn(dir.path()).empty());
}

TEST(WriteFileSafelyTest, AFailedRenameLeavesWhatWasThereAndNoTemporary) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.file("job.plt"));
  dir.write("job.plt/inhalt", "alt");
  EXPECT_THROW(writeFileSafely(dir.file("job.plt"), "PU;\r\n"), IoError);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"job.plt"});
  EXPECT_EQ(test::readFile(dir.file("job.plt/inhalt")), "alt");
}

TEST(WriteFileSafelyTest, APipeIsWrittenIntoAndStaysAPipe) {
  test::TempDir dir;
  const std::string path = dir.file("fifo");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // A reader that does not block, so that opening the pipe for writing succeeds at once.
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  writeFileSafely(path, "PU;\r\n");
  char got[16] = {};
  const ssize_t n = ::read(reader, got, sizeof got);
  ::close(reader);
  EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), "PU;\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe was replaced by a file";
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"fifo"});
}

using test::FileSizeLimit;

TEST(WriteFileSafelyTest, AWriteThatFailsHalfWayLeavesThePreviousFileIntact) {
  test::TempDir dir;
  const std::string path = dir.write("bild.bmp", "vorher");
  try {
    FileSizeLimit limit(4096);
    writeFileSafely(path, std::string(100000, 'x'));
    FAIL() << "wrote past the file size limit";
  } catch (const IoError& e) {
    EXPECT_EQ(e.what(), "E/A-Fehler 27: " + path);
  }
  EXPECT_EQ(test::readFile(path), "vorher");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"bild.bmp"});
}

TEST(ReadFileBytesTest, ReadsEveryByteAndReportsAMissingFile) {
  test::TempDir dir;
  std::string bytes(200000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 7);
  const std::vector<unsigned char> read = readFileBytes(dir.write("a.bin", bytes));
  EXPECT_EQ(std::string(read.begin(), read.end()), bytes);
  EXPECT_THROW(readFileBytes(dir.file("fehlt.bin")), IoError);
}

}  // namespace
}  // namespace talvoren
