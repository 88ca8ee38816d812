#pragma once

#include <string>
#include <string_view>

namespace talvoren {

// True when the bytes are UTF-8: every sequence complete and shortest, no surrogate, nothing
// past U+10FFFF.
bool isUtf8(std::string_view bytes);

// Windows-1252 bytes (the "ANSI" text of Windows editors, Latin-1 with the printable characters
// of 0x80 to 0x9F, such as € and „) as UTF-8; the five bytes Windows-1252 leaves free stand for
// the Latin-1 control characters they are there.
std::string utf8FromWindows1252(std::string_view bytes);

// The text with its ASCII letters in lower or upper case, every other byte as it is, whatever
// the locale: for names and words of files and settings.
std::string asciiLowerCase(std::string_view text);
std::string asciiUpperCase(std::string_view text);

}  // namespace talvoren
