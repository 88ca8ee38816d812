/*
 * Reads an INI file once into a map and answers look-ups from it without touching the file again.
 * load gets the text through readText, which settles the encoding, and files each value under a
 * key made by slot; find builds the same key, so the two always match. Values stay text until
 * asked for, and readInteger converts them at each call.
 */
#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <limits>
#include <sstream>

#include "platform/decimal.h"
#include "platform/file_io.h"
#include "platform/io_error.h"
#include "platform/text_encoding.h"
#include "platform/unique_fd.h"

namespace talvoren {

namespace {

// Applied by readString only; readInteger parses the whole stored value.
constexpr std::size_t kMaxTextLength = 2047;

// '\r' counts as a blank, which is what makes files with Windows line ends readable, as
// std::getline leaves it on the line.
std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// Lines are split at '\n', so no name from the file contains it and the pairs "ab", "c" and "a",
// "bc" stay distinct.
std::string slot(const std::string& section, const std::string& key) {
  return asciiLowerCase(section) + '\n' + asciiLowerCase(key);
}

}  // namespace

std::optional<double> parseIniDecimal(std::string text) {
  // Every comma becomes a point, so it never groups thousands: "1,234" is read as 1.234.
  for (char& c : text)
    if (c == ',') c = '.';
  return parseFiniteDouble(text);
}

bool parseIniInteger(const std::string& text, long long& value) {
  const std::string t = trimmed(text);
  std::size_t i = 0;
  bool negative = false;
  // The sign stands before the prefix: "-$1F" gives -31.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  int base = 10;
  if (i < t.size() && t[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Refuses an empty text, a lone sign and a prefix without digits.
  if (i >= t.size()) return false;
  // 32-bit range as the platform's reader has it; larger texts are not integers.
  constexpr long long kLimit = std::numeric_limits<unsigned int>::max();
  long long result = 0;
  for (; i < t.size(); ++i) {
    const int c = static_cast<unsigned char>(t[i]);
    int digit;
    if (std::isdigit(c)) {
      digit = c - '0';
    } else if (base == 16 && std::isxdigit(c)) {
      digit = std::tolower(c) - 'a' + 10;
    } else {
      return false;
    }
    result = result * base + digit;
    // Checked after each digit, so result cannot overflow: at most 2^32 - 1 goes into the next
    // step, and times 16 plus 15 that fits a long long easily.
    if (result > kLimit) return false;
  }
  // Written only on success; on false the caller's variable keeps its value.
  value = negative ? -result : result;
  return true;
}

namespace {

// The file's text as UTF-8, or nullopt when there is no file; IoError when there is one that
// cannot be read (a folder, no permission).
std::optional<std::string> readText(const std::string& path) {
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.isOpen()) {
    if (errno == ENOENT) return std::nullopt;
    throw IoError::fromErrno(errno, path);
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throw IoError::fromErrno(errno, path);
  // Opening a folder for reading succeeds on POSIX systems, so it has to be recognised here.
  if (S_ISDIR(info.st_mode)) throw IoError::fromErrno(EISDIR, path);
  std::string text;
  readToEnd(fd.get(), text, path);
  // Windows editors save UTF-8 with a mark before the text, or their "ANSI" code page.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
  // Decided for the text as a whole: a single invalid byte has all of it converted.
  return isUtf8(text) ? text : utf8FromWindows1252(text);
}

}  // namespace

IniFile IniFile::load(const std::string& path) {
  IniFile ini;
  const std::optional<std::string> text = readText(path);
  if (!text) return ini;
  ini.exists_ = true;
  // Keys before the first section line are filed under an empty section name.
  std::string section;
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    const std::string t = trimmed(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    if (t.front() == '[') {
      const auto close = t.find(']');
      // Without a closing bracket the rest of the line is the name; text after the bracket is
      // ignored.
      section = trimmed(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      continue;
    }
    // The first '=' divides the line, so "a=b=c" gives the value "b=c".
    const auto eq = t.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = trimmed(t.substr(0, eq));
    // The first occurrence of a key wins, as with the platform's reader.
    ini.values_.emplace(slot(section, key), trimmed(t.substr(eq + 1)));
  }
  return ini;
}

// Points into the map, or is nullptr for a missing key; a key with an empty value is found.
const std::string* IniFile::find(const std::string& section, const std::string& key) const {
  const auto it = values_.find(slot(section, key));
  return it == values_.end() ? nullptr : &it->second;
}

long long IniFile::readInteger(const std::string& section, const std::string& key,
                               long long fallback) const {
  const std::string* text = find(section, key);
  long long value = 0;
  if (text == nullptr || !parseIniInteger(*text, value)) return fallback;
  return value;
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
  const std::string* text = find(section, key);
  // Only a missing key gives the fallback; "key=" gives an empty string, whereas readInteger falls
  // back there too.
  if (text == nullptr) return fallback;
  return text->substr(0, kMaxTextLength);
}

}  // namespace talvoren
