#pragma once

#include <map>
#include <optional>
#include <string>

namespace talvoren {

// A read-only INI file: "[section]" lines, "key=value" lines, ';' comments. Section and key
// names compare without regard to case. A missing file reads as an empty one; one that is there
// but cannot be read (a folder, no permission) is an IoError. Text that is not UTF-8 is read as
// Windows-1252 (Latin-1 and its printable characters of 0x80 to 0x9F), as Windows editors save
// it; a UTF-8 byte-order mark is left out.
class IniFile {
 public:
  static IniFile load(const std::string& path);

  bool exists() const { return exists_; }

  // A decimal integer with optional sign, or hexadecimal written "0x..." or "$..."; anything
  // else, or a missing key, gives fallback.
  long long readInteger(const std::string& section, const std::string& key,
                        long long fallback) const;
  // The value as written, at most 2,047 characters.
  std::string readString(const std::string& section, const std::string& key,
                         const std::string& fallback) const;

 private:
  const std::string* find(const std::string& section, const std::string& key) const;

  bool exists_ = false;
  std::map<std::string, std::string> values_;  // "section\nkey" in lower case -> value
};

// Reads an integer as the INI reader does; false when text is not one. Not parseDecimal: a
// setting may stand between blanks, carry a '+', be hexadecimal ("$1F", "0x1F") and reaches to
// the magnitude of an unsigned 32-bit number either side of 0.
bool parseIniInteger(const std::string& text, long long& value);
// A decimal number with '.' or ',' as the decimal sign; nullopt when text is not one.
std::optional<double> parseIniDecimal(std::string text);

}  // namespace talvoren
