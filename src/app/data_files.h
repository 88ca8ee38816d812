#pragma once

#include <string>

namespace talvoren {

inline constexpr const char* kIniFileName = "Talvoren.ini";
inline constexpr const char* kHelpFileName = "Talvoren.html";

// The settings file to read when none is named (--ini): the user's own in talvoren/ of the
// settings folder (~/.config/talvoren/Talvoren.ini), then Talvoren.ini beside the program, then
// the copy installed with the program under share/talvoren. When none exists, the name beside
// the program (read as missing).
std::string findSettingsFile(const std::string& exeDir);

// The help document: beside the program, else the installed one; beside the program when
// neither exists.
std::string findHelpFile(const std::string& exeDir);

}  // namespace talvoren
