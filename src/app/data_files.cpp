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

// The first of the candidates that exists, else the fallback.
std::string firstExisting(std::initializer_list<std::string> candidates,
                          const std::string& fallback) {
  for (const std::string& path : candidates) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return path;
  }
  return fallback;
}

}  // namespace

std::string findSettingsFile(const std::string& exeDir) {
  const std::string config = userConfigDirectory();
  const std::string beside = exeDir + kIniFileName;
  const std::string installed = installedDataDir(exeDir) + kIniFileName;
  if (config.empty()) return firstExisting({beside, installed}, beside);
  // The user's own settings come first, so that the copy a build puts beside the programs never
  // hides them.
  return firstExisting({config + "talvoren/" + kIniFileName, beside, installed}, beside);
}

std::string findHelpFile(const std::string& exeDir) {
  const std::string beside = exeDir + kHelpFileName;
  return firstExisting({beside, installedDataDir(exeDir) + kHelpFileName}, beside);
}

}  // namespace talvoren
