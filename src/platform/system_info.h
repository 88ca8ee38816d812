#pragma once

#include <cstdint>
#include <string>

namespace talvoren {

// The directory of the running program file, with its final '/'.
std::string executableDirectory();

// The user's folder for settings: $XDG_CONFIG_HOME, else ~/.config; with its final '/', empty
// when neither is known.
std::string userConfigDirectory();

// The machine's total physical memory in bytes (0 when the OS does not tell).
std::uint64_t totalPhysicalMemory();

// The local date and time now, "2027-01-05 14:03".
std::string localDateTime();

// n with a thousands separator every three digits, as the user's locale writes it
// ("65.016" in a German locale).
std::string withThousandsSeparator(std::uint64_t n);

}  // namespace talvoren
