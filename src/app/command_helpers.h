#pragma once

#include <string>
#include <vector>

#include "plot/german_number.h"

namespace talvoren {

// The texts one after the other, each but the last followed by separator.
inline std::string joined(const std::vector<std::string>& texts, const char* separator = "\n") {
  std::string text;
  for (const std::string& t : texts)
    text += (text.empty() ? "" : separator) + t;
  return text;
}

}  // namespace talvoren
