/*
 * Asks the system for folders, memory size, local time and number format. The functions share no
 * state and need no order of calls. Where the system has no answer, the folder and memory queries
 * return a fallback value.
 */
#include "platform/system_info.h"

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace talvoren {

std::string executableDirectory() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "./";
  return exe.parent_path().string() + "/";
}

std::string userConfigDirectory() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative path here is ignored, as the XDG rules ask, and HOME decides instead.
  if (config != nullptr && config[0] == '/') return std::string(config) + "/";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/";
  return {};
}

std::uint64_t totalPhysicalMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  // sysconf gives -1 on failure, which the casts below would turn into a huge size.
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

std::string localDateTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

std::string withThousandsSeparator(std::uint64_t n) {
  // The program's texts are German; a locale without a separator of its own gets the German '.'.
  std::string separator = ".";
  if (const std::lconv* lc = std::localeconv();
      lc != nullptr && lc->thousands_sep != nullptr && lc->thousands_sep[0] != '\0')
    separator = lc->thousands_sep;
  std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Separates where the digits left are a multiple of three: 65016 gets it before index 2,
    // giving 65.016; i > 0 keeps 123 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

}  // namespace talvoren
