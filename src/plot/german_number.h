#pragma once

#include <string>

namespace talvoren {

// A number as the user reads it: the given count of decimals, a decimal comma ("0,80", "-1,5").
std::string germanDecimal(double value, int decimals);

}  // namespace talvoren
