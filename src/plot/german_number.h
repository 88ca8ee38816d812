#pragma once

#include <string>

namespace talvoren {

// A number as the user reads it: the given count of decimals (0 to 20), a decimal comma ("0,80",
// "-1,5"), every digit of any finite value; "inf" and "nan" as such.
std::string germanDecimal(double value, int decimals);

}  // namespace talvoren
