#include "app/data_files.h"

#include <filesystem>
#include <initializer_list>

#include "platform/system_info.h"

namespace talvoren {

namespace {

// Installed, the programs are in bin/ and their data in share/talvoren/ beside it.
std::string installedDataDir(const std::string& exeDir) {
  return (std::filesystem::path(exeDir) / ".." / "share" / "talvoren").lexically_normal().string() +
         "/";
}

std::string firstExisting(std::initializer_list<std::string> candidates) {
  for (const std::string& path : candidates) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return path;
  }
  return *candidates.begin();
}

}  // namespace

std::string findSettingsFile(const std::string& exeDir) {
  const std::string config = userConfigDirectory();
  const std::string beside = exeDir + kIniFileName;
  const std::string installed = installedDataDir(exeDir) + kIniFileName;
  if (config.empty()) return firstExisting({beside, installed});
  return firstExisting({beside, config + "talvoren/" + kIniFileName, installed});
}

std::string findHelpFile(const std::string& exeDir) {
  return firstExisting({exeDir + kHelpFileName, installedDataDir(exeDir) + kHelpFileName});
}

}  // namespace talvoren
