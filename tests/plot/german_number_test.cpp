#include "plot/german_number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <limits>
#include <string>

namespace talvoren {
namespace {

// The C library's own fixed-point text of the value, the point made a comma.
std::string byPrintf(double value, int decimals) {
  char text[512];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

TEST(GermanDecimalTest, WritesEveryDigitOfAnyValueAsTheCLibraryDoes) {
  // 1e62 and beyond were cut off at the end of the text's buffer, which was shown whole.
  for (const double value : {0.0, 0.8, -1.5, 87.25, 1e6, 9.99e61, 1e62, -1e62, 1e100, 1.2e300,
                             DBL_MAX, -DBL_MAX, DBL_MIN}) {
    for (const int decimals : {0, 1, 2, 3}) {
      EXPECT_EQ(germanDecimal(value, decimals), byPrintf(value, decimals))
          << value << " with " << decimals;
    }
  }
}

TEST(GermanDecimalTest, KeepsItsDecimalsWithinTwentyAndNamesNonFiniteValues) {
  EXPECT_EQ(germanDecimal(0.5, -3), "0");
  EXPECT_EQ(germanDecimal(0.5, 400), byPrintf(0.5, 20));
  EXPECT_EQ(germanDecimal(std::numeric_limits<double>::infinity(), 2), "inf");
  EXPECT_EQ(germanDecimal(-std::numeric_limits<double>::infinity(), 2), "-inf");
}

}  // namespace
}  // namespace talvoren
