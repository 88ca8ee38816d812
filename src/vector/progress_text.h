#pragma once

#include <string>
#include <string_view>

namespace talvoren {

// phase, the decimal of done / total x 100 rounded with halves to even, and tail; a picture that
// lost its rows meanwhile (a nested command) counts as done.
std::string progressText(std::string_view phase, long long done, long long total,
                         std::string_view tail);

}  // namespace talvoren
