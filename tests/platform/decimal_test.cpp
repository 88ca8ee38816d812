/*
 * Runs tables of texts through parseDecimal and parseFiniteDouble and compares each result with
 * the expected value, or with nullopt where the text must be refused. A text counts only as a
 * whole, so a blank, a plus sign or a trailing character gives nothing.
 */
#include "platform/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace talvoren {
namespace {

template <typename T>
struct DecimalCase {
  std::string_view text;
  std::optional<T> value;
};

TEST(DecimalTest, ASignedIntegerIsTheWholeTextOrNothing) {
  // Both ends of int are accepted and one step beyond either is not. The smallest is written as a
  // difference because 2147483648 does not fit an int before the minus applies.
  const DecimalCase<int> cases[] = {
      {"0", 0},
      {"42", 42},
      {"-17", -17},
      {"-0", 0},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"12x", std::nullopt},
      {"1.5", std::nullopt},
      {"0x10", std::nullopt},
      {"--5", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parseDecimal<int>(c.text), c.value) << c.text;
}

TEST(DecimalTest, AnUnsignedIntegerTakesNoSign) {
  // The first two rows are 2^64 - 1 and 2^64.
  const DecimalCase<std::uint64_t> cases[] = {
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"-1", std::nullopt},
      {"-0", std::nullopt},
      {"123", 123},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parseDecimal<std::uint64_t>(c.text), c.value) << c.text;
}

TEST(DecimalTest, ReadsOnlyTheViewNotWhatFollowsIt) {
  constexpr std::string_view text = "1234";
  // The digits 3 and 4 still follow in memory, so reading past the view would give 1234.
  EXPECT_EQ(parseDecimal<int>(text.substr(0, 2)), 12);
}

TEST(DecimalTest, AFiniteDoubleIsTheWholeTextOrNothing) {
  // 1e999 exceeds the largest double, about 1.8e308, and must give nothing rather than infinity.
  const DecimalCase<double> cases[] = {
      {"12", 12.0},           {"-0.5", -0.5},        {".25", 0.25},           {"1e3", 1000.0},
      {"2.5E-1", 0.25},       {"", std::nullopt},    {"+1", std::nullopt},    {" 1", std::nullopt},
      {"1 ", std::nullopt},   {"1,5", std::nullopt}, {"1x", std::nullopt},    {"inf", std::nullopt},
      {"-inf", std::nullopt}, {"nan", std::nullopt}, {"1e999", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parseFiniteDouble(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace talvoren
