#include "pathopt/vektor_distanz.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pathopt/path_model.h"

namespace talvoren {
namespace {

// The optimiser's distance between two entries read as a plot file's lines; 0 when either is
// unknown to it.
std::int64_t distanceOf(std::string_view a, std::string_view b) {
  const auto pa = optimiserPoint(JobEntry::parse(a));
  const auto pb = optimiserPoint(JobEntry::parse(b));
  return pa && pb ? roundedDistance(*pa, *pb) : 0;
}

TEST(VektorDistanz, TableOfEntries) {
  struct Case {
    const char* a;
    const char* b;
    std::int64_t distance;
  };
  const Case cases[] = {
      {"PA3,4;", "PA0,0;", 5},
      {"PA0,0;", "PA3,4;", 5},
      {"PA-3,4;", "PA3,-4;", 0},  // the absolute values are compared
      {"PA-30,0;", "PA0,40;", 50},
      {"PA1,1;", "PA0,0;", 1},  // 1.41
      {"PA2,2;", "PA0,0;", 3},  // 2.83
      {"PA30,30;", "PA0,0;", 42},
      {"PA300,0;", "PA90,30;", 212},
      {"XY3,4;", "PA0,0;", 0},  // no move
      {"PA 3,  4;", "PA0,0;", 5},
      {"PA+3,-4;", "PA0,0;", 0},  // a '+' is no part of a number
      {"PU;", "PA3,4;", 0},
      {"PA3,4;", "ENDE", 0},
      {"PA3,4", "PA0,0;", 0},  // no ';' behind the comma
      {"PA3;4,", "PA0,0;", 0},
      {"PA,4;", "PA0,0;", 0},
      {"PA3,;", "PA0,0;", 0},
      {"PA3x,4;", "PA0,0;", 0},
      {"PA3,4 ;", "PA0,0;", 0},  // a trailing blank is not part of a number
      {"PA-,4;", "PA0,0;", 0},
      {"", "PA0,0;", 0},
      {"PA2147483647,0;", "PA0,0;", 2147483647},
      {"PA2147483648,0;", "PA0,0;", 0},  // outside 32 bits
      {"PA-2147483648,-2147483648;", "PA0,0;", 3037000500},
      {"PA-2147483648,-2147483648;", "PA2147483647,2147483647;", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(distanceOf(c.a, c.b), c.distance) << c.a << " " << c.b;
}

TEST(VektorDistanz, RoundedSqrtRoundsToNearest) {
  for (std::uint64_t s = 0; s < 200000; ++s)
    ASSERT_EQ(roundedSqrt(s), static_cast<std::uint64_t>(std::llround(std::sqrt(double(s))))) << s;
  // Around the largest squares: r^2 + r rounds down, r^2 + r + 1 up.
  for (std::uint64_t r : {3037000499ULL, 3037000000ULL, 2147483648ULL, 1000000007ULL}) {
    EXPECT_EQ(roundedSqrt(r * r), r);
    EXPECT_EQ(roundedSqrt(r * r - 1), r);
    EXPECT_EQ(roundedSqrt(r * r + r), r);
    EXPECT_EQ(roundedSqrt(r * r + r + 1), r + 1);
  }
  EXPECT_EQ(roundedSqrt(1ULL << 63), 3037000500ULL);
}

}  // namespace
}  // namespace talvoren
