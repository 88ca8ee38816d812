#include "app/file_kind.h"

#include <string>

namespace talvoren {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The line in capitals without blanks, so that "g1 z-0.1 f60" and "G1Z-0.1F60" read alike, and
// without a leading line number ("N10").
std::string_view withoutLineNumber(std::string_view line, std::string& packed) {
  packed.clear();
  for (const char c : line)
    if (c != ' ' && c != '\t')
      packed += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  std::string_view rest = packed;
  if (rest.starts_with('N')) {
    std::size_t i = 1;
    while (i < rest.size() && isDigit(rest[i]))
      ++i;
    rest.remove_prefix(i);
  }
  return rest;
}

// A word: the letter and number at word, and not a longer number ("G2" is not "G21").
bool hasWord(std::string_view line, std::string_view word) {
  for (std::size_t at = line.find(word); at != std::string_view::npos;
       at = line.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at == 0 || !isDigit(line[at - 1])) && (end == line.size() || !isDigit(line[end])))
      return true;
  }
  return false;
}

bool isGcodeLine(std::string_view line) {
  if (hasWord(line, "G20") || hasWord(line, "G21")) return true;
  const bool move = line.starts_with("G0") || line.starts_with("G1") || line.starts_with("G2") ||
                    line.starts_with("G3");
  const std::size_t z = line.find('Z');
  return move && z != std::string_view::npos && z + 1 < line.size() &&
         (isDigit(line[z + 1]) || line[z + 1] == '-' || line[z + 1] == '+' || line[z + 1] == '.');
}

bool isGerberLine(std::string_view line) {
  return line.find("%FS") != std::string_view::npos || line.find("%MO") != std::string_view::npos ||
         line.find("%AD") != std::string_view::npos;
}

}  // namespace

FileKind sniffFileKind(std::string_view head) {
  std::string packed;
  while (!head.empty()) {
    const std::size_t end = head.find_first_of("\r\n");
    const std::string_view raw = head.substr(0, end);
    head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
    // Excellon's comments may name anything, even another format.
    if (raw.starts_with(';')) continue;
    const std::string_view line = withoutLineNumber(raw, packed);
    if (isGerberLine(line)) return FileKind::Gerber;
    if (isGcodeLine(line)) return FileKind::Gcode;
  }
  return FileKind::Other;
}

}  // namespace talvoren
