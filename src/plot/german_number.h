#pragma once

#include <cstddef>
#include <string>

namespace talvoren {

// "1 Bohrung", "3 Bohrungen": a count and the word in its number.
inline std::string counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A number as the user reads it: the given count of decimals (0 to 20), a decimal comma ("0,80",
// "-1,5"), every digit of any finite value; "inf" and "nan" as such.
std::string germanDecimal(double value, int decimals);

// The same without the zeros at the end, nor a comma left alone ("0,1", "30", "0,154").
std::string germanShortDecimal(double value, int decimals);

// The same two with another decimal point: '.' for what programs read (G-code, PDF), whatever
// the locale.
std::string fixedDecimal(double value, int decimals, char point);
std::string shortDecimal(double value, int decimals, char point);

}  // namespace talvoren
