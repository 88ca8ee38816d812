// Where an installed program finds its settings and its help.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/morvel.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace talvoren {
namespace {

// An installation under prefix/: the programs in bin/, the shipped data in share/talvoren/, and
// the user's settings folder beside them; each Talvoren.ini says where it lies.
class Installation {
 public:
  // Makes the three folders but puts no file in them, so a test decides with put() which of them
  // holds a Talvoren.ini. XDG_CONFIG_HOME belongs to the whole process; it points at config/ until
  // the destructor puts the old state back.
  Installation() {
    std::filesystem::create_directories(dir.file("prefix/bin"));
    std::filesystem::create_directories(dir.file("prefix/share/talvoren"));
    std::filesystem::create_directories(dir.file("config/talvoren"));
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The text is copied before setenv runs, because the pointer from getenv may no longer lead to
    // the old value afterwards.
    if (old != nullptr) savedConfig_ = old;
    // Tells a variable that was unset from one set to an empty text, so that the destructor can
    // restore either state.
    hadConfig_ = old != nullptr;
    ::setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
  }
  ~Installation() {
    if (hadConfig_) {
      ::setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
  }
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  // The file's start message is its own folder, so the greeting shown after start tells which copy
  // was read.
  std::string put(const std::string& where) {
    return dir.write(where + "/Talvoren.ini", "[TALVOREN]\nSTARTMSG=" + where + "\n");
  }

  test::TempDir dir;

 private:
  std::string savedConfig_;
  bool hadConfig_ = false;
};

struct Started {
  test::RecordingHost host;
  TMorvel morvel;
  Started(const std::string& exeDir, const std::string& iniPath = "")
      : morvel(host, StartOptions{iniPath, exeDir}) {
    morvel.start();
  }
};

TEST(DataFilesTest, TheSettingsAreSoughtInTheUsersFolderThenBesideTheProgramThenTheShippedCopy) {
  struct Case {
    const char* name;
    bool beside, user, shipped;
    const char* startMessage;
  };
  for (const Case& c : {
           // The build's copy beside the programs never hides the user's own.
           Case{"all three", true, true, true, "config/talvoren"},
           Case{"user and shipped", false, true, true, "config/talvoren"},
           Case{"beside and shipped", true, false, true, "prefix/bin"},
           Case{"shipped only", false, false, true, "prefix/share/talvoren"},
           Case{"none", false, false, false, "Ini-Datei fehlt"},
       }) {
    // Each case gets a fresh installation, so no file of the previous case can answer the search.
    Installation install;
    if (c.beside) install.put("prefix/bin");
    if (c.user) install.put("config/talvoren");
    if (c.shipped) install.put("prefix/share/talvoren");
    Started program(install.dir.file("prefix/bin/"));
    EXPECT_EQ(program.host.mitteilung, c.startMessage) << c.name;

    // The Info box names the file that was read.
    program.morvel.run(&TMorvel::MenuInfoClick);
    ASSERT_TRUE(program.host.info.has_value());
    const std::string& named = program.host.info->comments;
    // The std::string makes this a comparison of text; two const char pointers would be compared
    // as addresses.
    if (c.startMessage == std::string("Ini-Datei fehlt")) {
      EXPECT_EQ(named, "Keine Talvoren.ini gefunden: eingebaute Einstellungen") << c.name;
    } else {
      // The expected path is in normal form, so a name that still held a .. step or a doubled
      // slash would not match.
      const std::string read =
          std::filesystem::path(install.dir.file(c.startMessage) + "/Talvoren.ini")
              .lexically_normal()
              .string();
      EXPECT_EQ(named, "Einstellungen aus: " + read) << c.name;
    }
  }
}

TEST(DataFilesTest, AnIniNamedOnTheCommandLineComesBeforeEveryOther) {
  Installation install;
  install.put("prefix/bin");
  install.put("config/talvoren");
  // This file lies outside the two folders filled above and has another name, so only the path
  // passed to Started can lead to it.
  const std::string own = install.dir.write("own.ini", "[TALVOREN]\nSTARTMSG=eigene\n");
  Started program(install.dir.file("prefix/bin/"), own);
  EXPECT_EQ(program.host.mitteilung, "eigene");
}

TEST(DataFilesTest, TheInstalledHelpIsFoundWhenNoneLiesBesideTheProgram) {
  Installation install;
  install.dir.write("prefix/share/talvoren/Talvoren.html", "<html></html>");
  // prefix/bin holds no help document here, so the path must come from the share folder next to
  // bin.
  Started program(install.dir.file("prefix/bin/"));
  program.morvel.run(&TMorvel::MenuHilfeThemenClick);
  EXPECT_EQ(program.host.helpPath,
            std::filesystem::path(install.dir.file("prefix/share/talvoren/Talvoren.html"))
                .lexically_normal()
                .string());
}

}  // namespace
}  // namespace talvoren
