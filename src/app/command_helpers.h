#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace talvoren {

// The texts one after the other, each but the last followed by separator.
inline std::string joined(const std::vector<std::string>& texts, const char* separator = "\n") {
  std::string text;
  for (const std::string& t : texts)
    text += (text.empty() ? "" : separator) + t;
  return text;
}

// "1 Bohrung", "3 Bohrungen": a count and the word in its number.
inline std::string counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace talvoren
