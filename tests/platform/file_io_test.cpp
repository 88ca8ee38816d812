/*
 * Drives the file functions against real files, links, pipes and devices, and checks both what is
 * on disk and the German text of the IoError. Writing tests prepare an old state, write, and then
 * compare contents, modes and the directory's names, where a leftover temporary would show as an
 * extra name. Failures come from real causes such as a missing folder, a full tmpfs or a file size
 * limit. The readToEnd tests open their own descriptors, and one of them interrupts the read with
 * signals that a global counter records.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_access.h"
#include "platform/io_error.h"
#include "platform/unique_fd.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace talvoren {
namespace {

struct ErrnoCase {
  int error;
  const char* text;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it the
// output would be the raw bytes of the struct, pointer included.
void PrintTo(const ErrnoCase& c, std::ostream* os) {
  *os << "errno " << c.error;
}

class IoErrorTest : public testing::TestWithParam<ErrnoCase> {};

TEST_P(IoErrorTest, CarriesThePlatformTextAndNamesTheDevice) {
  const IoError e = IoError::fromErrno(GetParam().error, "/dev/ttyUSB0");
  EXPECT_EQ(e.what(), std::string(GetParam().text) + ": /dev/ttyUSB0");
  // reason() is the text alone, without the colon and the name that what() adds.
  EXPECT_EQ(e.reason(), GetParam().text);
}

// Some codes share a text: EACCES with EROFS, and ENOSPC with EDQUOT. The last row checks the
// fallback, which shows the number itself; EDOM is 33 on Linux.
INSTANTIATE_TEST_SUITE_P(Codes, IoErrorTest,
                         testing::Values(ErrnoCase{ENOENT, "Datei nicht gefunden"},
                                         ErrnoCase{EACCES, "Dateizugriff verweigert"},
                                         ErrnoCase{EROFS, "Dateizugriff verweigert"},
                                         ErrnoCase{EIO,
                                                   "E/A-Fehler, Gerät getrennt oder "
                                                   "Datenträger defekt"},
                                         ErrnoCase{ENOSPC, "Datenträger voll"},
                                         ErrnoCase{EDQUOT, "Datenträger voll"},
                                         ErrnoCase{EFBIG, "Datei zu groß"},
                                         ErrnoCase{EISDIR, "Ordner statt Datei"},
                                         ErrnoCase{ENOTDIR, "Teil des Pfads ist kein Ordner"},
                                         ErrnoCase{ENOTTY, "kein serielles Gerät"},
                                         // A code no file or device gives.
                                         ErrnoCase{EDOM, "E/A-Fehler 33"}));

// The iterator gives names in no fixed order, so a caller that compares more than one name sorts
// them first. Names that begin with a dot are included, so a hidden temporary is seen too.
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
  // The length 7 takes in the zero byte after the six letters, so the test also shows that
  // contents are not cut at a zero.
  writeFileSafely(path, std::string("zweite\0", 7));
  EXPECT_EQ(test::readFile(path), std::string("zweite\0", 7));
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"job.plt"});
}

// Sets the process's umask for the test's lifetime.
class Umask {
 public:
  // umask() sets the new mask and returns the old one, so one call both installs and remembers.
  // The mask belongs to the whole process, not to a thread.
  explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
  ~Umask() { ::umask(saved_); }
  // A copy would set the saved mask a second time when it is destroyed.
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t saved_;
};

// stat() follows links, so for a link this is the mode of the file it names. The mask 07777 drops
// the file type and keeps the permission, set-id and sticky bits.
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
  // New files: 0666 less 022 is 0644, less 077 is 0600, less 002 is 0664. Replaced files: an old
  // 0644 stays 0644 under umask 077, where a new file would get 0600, so the old mode has to be
  // carried over.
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
      // chmod sets exactly this mode; the umask plays no part in it.
      ASSERT_EQ(::chmod(path.c_str(), *c.oldMode), 0);
    }
    {
      // The inner block limits the mask to the write, and the old one is back before the checks.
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
    // The message names the path the caller gave, not that of a temporary.
    EXPECT_EQ(e.what(), "Datei nicht gefunden: " + dir.file("fehlt/job.plt"));
  }
  EXPECT_TRUE(namesIn(dir.path()).empty());
}

TEST(WriteFileSafelyTest, AFailedRenameLeavesWhatWasThereAndNoTemporary) {
  test::TempDir dir;
  // A file cannot be renamed over a directory. The file inside it shows whether the old content
  // was touched.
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
  // The five bytes fit into the pipe's buffer, so the write ends although nobody reads until
  // afterwards.
  writeFileSafely(path, "PU;\r\n");
  char got[16] = {};
  const ssize_t n = ::read(reader, got, sizeof got);
  ::close(reader);
  // A failed read returns -1, which must not become a huge length; it counts as empty text and
  // fails the comparison.
  EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), "PU;\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe was replaced by a file";
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"fifo"});
}

std::string linkText(const std::string& link) {
  char text[4096];
  // readlink() adds no terminating zero, so the length must come from its result. It fails on
  // anything that is not a link, and the words returned then match no target used here.
  const ssize_t n = ::readlink(link.c_str(), text, sizeof text);
  return n < 0 ? std::string("(no link)") : std::string(text, static_cast<std::size_t>(n));
}

// Saving over a link writes the file it names, still by a new file renamed over that one: the
// link stays a link, to the same name, and nothing is left beside either.
TEST(WriteFileSafelyTest, ALinkStaysAndTheFileItNamesIsReplaced) {
  struct Case {
    const char* name;
    std::string target;  // the link's text, "@" standing for the other directory
    std::string file;    // the file that must hold the new bytes, "@" likewise
  };
  const Case cases[] = {
      {"relative", "real.plt", "real.plt"},
      {"absolute, into another directory", "@/real.plt", "@/real.plt"},
      {"relative, through a second link", "zwischen.plt", "real.plt"},
      {"to a file not there yet", "neu.plt", "neu.plt"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    test::TempDir other;
    // With /tmp/x as the other directory, "@/real.plt" becomes "/tmp/x/real.plt"; a text without
    // "@" stays as it is.
    auto place = [&](std::string text) {
      if (text.starts_with('@')) text.replace(0, 1, other.path());
      return text;
    };
    dir.write("real.plt", "alt");
    other.write("real.plt", "alt");
    // 0640 differs from the 0644 a new file gets under the common umask 022, so a mode that was
    // not carried over shows.
    ASSERT_EQ(::chmod(dir.file("real.plt").c_str(), 0640), 0);
    // A relative link text counts from the link's own directory, not from the working directory,
    // so writing through these links must resolve them that way.
    ASSERT_EQ(::symlink("real.plt", dir.file("zwischen.plt").c_str()), 0);
    const std::string link = dir.file("link.plt");
    ASSERT_EQ(::symlink(place(c.target).c_str(), link.c_str()), 0);
    // Taken once all files and links are in place, so that whatever the write adds stands out.
    const std::vector<std::string> before = namesIn(dir.path());

    writeFileSafely(link, "PU;\r\n");

    EXPECT_EQ(linkText(link), place(c.target)) << c.name;
    const std::string file = place(c.file);
    // An absolute path lies in the other directory; a relative one belongs to dir.
    const std::string written = file.starts_with('/') ? file : dir.file(file);
    EXPECT_EQ(test::readFile(written), "PU;\r\n") << c.name;
    // Only this file was given a known mode: neu.plt is new, and the one in the other directory
    // keeps whatever mode it was created with.
    if (c.file == "real.plt") {
      EXPECT_EQ(modeOf(written), 0640u) << c.name;
    }
    std::vector<std::string> after = before;
    // Just one case may add a name, that of the file the link pointed to in vain. Any other new
    // name would be a leftover temporary.
    if (c.file == "neu.plt") after.push_back("neu.plt");
    std::vector<std::string> names = namesIn(dir.path());
    std::sort(names.begin(), names.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(names, after) << c.name;
    EXPECT_EQ(namesIn(other.path()), std::vector<std::string>{"real.plt"}) << c.name;
  }
}

TEST(WriteFileSafelyTest, ALoopOfLinksIsNamed) {
  test::TempDir dir;
  // a.plt leads to b.plt and back again, so following the links never reaches a file.
  ASSERT_EQ(::symlink("b.plt", dir.file("a.plt").c_str()), 0);
  ASSERT_EQ(::symlink("a.plt", dir.file("b.plt").c_str()), 0);
  try {
    writeFileSafely(dir.file("a.plt"), "PU;\r\n");
    FAIL() << "wrote through a loop of links";
  } catch (const IoError& e) {
    EXPECT_EQ(e.what(), "zu viele symbolische Verknüpfungen: " + dir.file("a.plt"));
  }
  EXPECT_EQ(namesIn(dir.path()).size(), 2u);
}

// A disk that is full: a small file system of its own, made in a mount namespace of this test's
// process alone (which needs the right to mount).
TEST(WriteFileSafelyTest, AFullDiskIsNamedInWordsAndThePreviousFileStays) {
  test::TempDir dir;
  // The order matters: first a mount namespace of its own, then all mounts made private so that
  // nothing spreads back to the system, and only then the tmpfs over the test's directory. The
  // first step that fails skips the test. The process stays in the new namespace afterwards.
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "no right to mount a small tmpfs here";
  // Written after the mount, so that the old file lies on the small file system; one written
  // earlier would be hidden beneath it.
  const std::string path = dir.write("board.plt", "vorher");
  try {
    // 200000 bytes cannot fit into 64k, which is 65536.
    writeFileSafely(path, std::string(200000, 'x'));
    FAIL() << "wrote past the end of the disk";
  } catch (const IoError& e) {
    EXPECT_EQ(e.what(), "Datenträger voll: " + path);
  }
  EXPECT_EQ(test::readFile(path), "vorher");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"board.plt"});
  ::umount(dir.path().c_str());
}

TEST(WriteFileSafelyTest, TheFullDeviceIsNamedInWords) {
  try {
    // Every write to /dev/full fails with ENOSPC, so this checks the same text without needing the
    // right to mount.
    writeFileSafely("/dev/full", "PU;\r\n");
    FAIL() << "wrote into /dev/full";
  } catch (const IoError& e) {
    EXPECT_EQ(e.what(), std::string("Datenträger voll: /dev/full"));
  }
}

using test::FileSizeLimit;

TEST(WriteFileSafelyTest, AWriteThatFailsHalfWayLeavesThePreviousFileIntact) {
  test::TempDir dir;
  const std::string path = dir.write("bild.bmp", "vorher");
  try {
    // The limit lives only inside the try block and is gone before the checks below. 100000 bytes
    // go well past its 4096, and the error expected is the one for EFBIG.
    FileSizeLimit limit(4096);
    writeFileSafely(path, std::string(100000, 'x'));
    FAIL() << "wrote past the file size limit";
  } catch (const IoError& e) {
    EXPECT_EQ(e.what(), "Datei zu groß: " + path);
  }
  EXPECT_EQ(test::readFile(path), "vorher");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"bild.bmp"});
}

// A set of files: all of them written, or, when one cannot be, none changed and no temporary left.
TEST(WriteFilesSafelyTest, WritesAllOrLeavesEveryFileAsItWas) {
  test::TempDir dir;
  dir.write("a.nc", "alt");
  // One file that exists and one that does not, so both replacing and creating are covered.
  writeFilesSafely({{dir.file("a.nc"), "neu a"}, {dir.file("b.nc"), "neu b"}});
  EXPECT_EQ(test::readFile(dir.file("a.nc")), "neu a");
  EXPECT_EQ(test::readFile(dir.file("b.nc")), "neu b");

  try {
    FileSizeLimit limit(4096);
    // The short file comes first and would fit by itself. It must still not be put in place before
    // the second is written, or a.nc would hold "kurz" after the failure.
    writeFilesSafely({{dir.file("a.nc"), "kurz"}, {dir.file("c.nc"), std::string(100000, 'x')}});
    FAIL() << "wrote past the file size limit";
  } catch (const IoError& e) {
    EXPECT_EQ(e.what(), "Datei zu groß: " + dir.file("c.nc"));
  }
  EXPECT_EQ(test::readFile(dir.file("a.nc")), "neu a");
  std::vector<std::string> names = namesIn(dir.path());
  std::sort(names.begin(), names.end());
  // Neither c.nc nor a temporary for either file may remain.
  EXPECT_EQ(names, (std::vector<std::string>{"a.nc", "b.nc"}));
}

TEST(FileAccessTest, AFoldersFilesAreListedSortedWithoutItsFolders) {
  test::TempDir dir;
  // Created out of order, so that a sorted result does not come from the order of creation.
  dir.write("b.gbr", "b");
  dir.write("a.drl", "a");
  std::filesystem::create_directory(dir.file("unter"));
  // A link to a file is listed like a file, while the folder made above is left out.
  std::filesystem::create_symlink(dir.file("a.drl"), dir.file("c.lnk"));
  EXPECT_EQ(filesInDirectory(dir.path()), (std::vector<std::string>{"a.drl", "b.gbr", "c.lnk"}));
  EXPECT_TRUE(isDirectory(dir.file("unter")));
  EXPECT_FALSE(isDirectory(dir.file("a.drl")));
  try {
    filesInDirectory(dir.file("fehlt"));
    FAIL() << "listed a missing folder";
  } catch (const IoError& e) {
    EXPECT_EQ(e.what(), "Datei nicht gefunden: " + dir.file("fehlt"));
  }
}

TEST(FileAccessTest, AFolderIsMadeOnceAndAFilesHeadIsItsFirstBytes) {
  test::TempDir dir;
  makeDirectory(dir.file("neu"));
  // Making a folder that is already there is no error. A file of that name is one, and so is a
  // missing parent, which is not created along the way.
  makeDirectory(dir.file("neu"));
  EXPECT_TRUE(isDirectory(dir.file("neu")));
  dir.write("datei", "abc");
  EXPECT_THROW(makeDirectory(dir.file("datei")), IoError);
  EXPECT_THROW(makeDirectory(dir.file("fehlt/neu")), IoError);
  EXPECT_EQ(fileHead(dir.file("datei"), 2), "ab");
  // Asking for more than the file holds gives the whole file, not an error.
  EXPECT_EQ(fileHead(dir.file("datei"), 100), "abc");
  EXPECT_THROW(fileHead(dir.file("fehlt"), 2), IoError);
}

TEST(ReadFileBytesTest, ReadsEveryByteAndReportsAMissingFile) {
  test::TempDir dir;
  std::string bytes(200000, '\0');
  // Since 7 is odd, the products run through all 256 byte values, so zeros, line ends and bytes
  // above 127 are all covered.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 7);
  const std::vector<unsigned char> read = readFileBytes(dir.write("a.bin", bytes));
  EXPECT_EQ(std::string(read.begin(), read.end()), bytes);
  EXPECT_THROW(readFileBytes(dir.file("fehlt.bin")), IoError);
}

TEST(ReadToEndTest, AppendsEveryByteAfterWhatTheBufferHeldAcrossManyChunks) {
  test::TempDir dir;
  std::string bytes(200000, '\0');
  // The pattern repeats after 251 bytes, a prime, so it does not line up with chunks whose size is
  // a power of two; a doubled or swapped chunk would show.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 31 % 251);
  const std::string path = dir.write("job.plt", bytes);

  std::string text = "vorher";
  const UniqueFd forText(::open(path.c_str(), O_RDONLY));
  readToEnd(forText.get(), text, "job.plt");
  EXPECT_EQ(text, "vorher" + bytes);

  std::vector<unsigned char> data = {0xff, 0x00};
  // Opened anew because the first read left its descriptor at the end of the file.
  const UniqueFd forData(::open(path.c_str(), O_RDONLY));
  readToEnd(forData.get(), data, "job.plt");
  ASSERT_EQ(data.size(), 2 + bytes.size());
  EXPECT_EQ(data[0], 0xff);
  EXPECT_EQ(data[1], 0x00);
  EXPECT_EQ(std::string(data.begin() + 2, data.end()), bytes);
}

TEST(ReadToEndTest, AReadErrorNamesTheFile) {
  test::TempDir dir;
  // A directory opens for reading, but reading it fails with EISDIR.
  const UniqueFd directory(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY));
  ASSERT_TRUE(directory.isOpen());
  std::string text;
  try {
    // The last argument only names the source in messages, which is why the text expected below
    // has "ordner" and not the directory's path.
    readToEnd(directory.get(), text, "ordner");
    FAIL() << "read a directory";
  } catch (const IoError& e) {
    EXPECT_EQ(e.what(), std::string("Ordner statt Datei: ordner"));
  }
}

// A handler is given nothing but the signal's number, so the counter has to be global. It is
// atomic because the handler can break in at any point.
std::atomic<int> signalsCaught{0};

void countSignal(int) {
  signalsCaught.fetch_add(1);
}

// Installs a handler for SIGUSR1 without SA_RESTART, so that the signal breaks off a read that
// waits; the old handler comes back when the object goes.
class InterruptingSignal {
 public:
  InterruptingSignal() {
    struct sigaction action {};
    action.sa_handler = countSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    // The same call stores the previous handler in saved_, which the destructor puts back.
    EXPECT_EQ(::sigaction(SIGUSR1, &action, &saved_), 0);
  }
  ~InterruptingSignal() { ::sigaction(SIGUSR1, &saved_, nullptr); }
  InterruptingSignal(const InterruptingSignal&) = delete;
  InterruptingSignal& operator=(const InterruptingSignal&) = delete;

 private:
  struct sigaction saved_ {};
};

TEST(ReadToEndTest, GoesOnWhenASignalBreaksOffTheWait) {
  // Must exist before the writer starts: without a handler, SIGUSR1 ends the whole process.
  const InterruptingSignal signal;
  signalsCaught = 0;
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  UniqueFd readEnd(ends[0]);
  UniqueFd writeEnd(ends[1]);
  // The reader waits on an empty pipe while the writer signals it again and again; the bytes
  // come only then, few enough that the pipe takes them even if nobody reads.
  constexpr int kSignals = 20;
  // Taken in the test's own thread, so that pthread_kill reaches the thread that reads; a signal
  // sent to the process could land in the writer instead.
  const pthread_t reader = ::pthread_self();
  std::thread writer([&] {
    for (int i = 0; i < kSignals; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      ::pthread_kill(reader, SIGUSR1);
    }
    writeAll(writeEnd.get(), "PU;PD100,100;", "pipe");
    // The end of file comes only when the last write end is closed; without this readToEnd would
    // wait for ever.
    writeEnd.reset();
  });
  std::string text;
  // The error is kept until after the join, because leaving the test while the thread is still
  // joinable would call std::terminate.
  std::optional<std::string> failure;
  try {
    readToEnd(readEnd.get(), text, "pipe");
  } catch (const IoError& e) {
    failure = e.what();
  }
  writer.join();
  EXPECT_EQ(failure, std::nullopt);
  EXPECT_EQ(text, "PU;PD100,100;");
  // Signals sent while one is still pending arrive as one, so only their arrival is certain.
  EXPECT_GT(signalsCaught, 0);
}

}  // namespace
}  // namespace talvoren
