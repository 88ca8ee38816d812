#include "plot/move_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace talvoren {
namespace {

using XY = std::pair<long long, long long>;

std::optional<XY> pairOf(std::optional<PlotPoint> p) {
  return p ? std::optional<XY>({p->x, p->y}) : std::nullopt;
}

// "x|y" for the two texts.
std::string joined(MoveTexts texts) {
  return std::string(texts.x) + "|" + std::string(texts.y);
}

std::string tokenOf(std::string_view token) {
  const auto texts = readMoveTokenTexts(token);
  return texts ? joined(*texts) : "no move";
}

struct Row {
  std::string_view entry;
  std::optional<XY> strict;  // readMoveEntry: G-code and pixel recovery
  std::optional<XY> int32;   // readMoveEntry32: the path optimiser
  XY lenient;                // readMoveEntryLenient: preview and toolpath
  std::string_view texts;    // splitMoveTexts: the DXF writer
  std::string_view token;    // readMoveTokenTexts: the plot-file reader
};

constexpr std::nullopt_t none = std::nullopt;

// Hand-worked from each reading's rule; the rows are where the readings part. Each caller
// keeps its reading, so a row that changes changes a job.
const Row kRows[] = {
    {"PA45,75;", XY{45, 75}, XY{45, 75}, {45, 75}, "45|75", "45|75"},
    {"PA-300,-60;", XY{-300, -60}, XY{-300, -60}, {-300, -60}, "-300|-60", "-300|-60"},
    {"PA-0,0;", XY{0, 0}, XY{0, 0}, {0, 0}, "-0|0", "-0|0"},
    // A '+' sign: only the optimiser takes it; the file reader writes no move.
    {"PA+5,7;", none, XY{5, 7}, {0, 7}, "+5|7", "no move"},
    // Blanks before a number: the optimiser and the file reader take them.
    {"PA 5,7;", none, XY{5, 7}, {0, 7}, " 5|7", " 5|7"},
    {"PA5, 7;", none, XY{5, 7}, {5, 0}, "5| 7", "5| 7"},
    // A blank after a number: only the lenient readings.
    {"PA1 ,2;", none, none, {1, 2}, "1 |2", "1 |2"},
    // Without the final ';' the DXF y text is empty; the file reader adds the ';'.
    {"PA5,7", none, none, {5, 7}, "5|", "5|7"},
    // What follows the first ';' after the comma: the optimiser ignores it.
    {"PA5,7;PU;", none, XY{5, 7}, {5, 7}, "5|7", "5|7;PU"},
    // Without a comma: the file reader splits at a blank, the DXF y text starts at 'P'.
    {"PA5;", none, none, {0, 0}, "|PA5", "no move"},
    {"PA5 7;", none, none, {0, 0}, "|PA5 7", "5|7"},
    // An empty or sign-only number.
    {"PA,7;", none, none, {0, 7}, "|7", "no move"},
    {"PA5,;", none, none, {5, 0}, "5|", "no move"},
    {"PA-,7;", none, none, {0, 7}, "-|7", "no move"},
    {"PA--5,7;", none, none, {0, 7}, "--5|7", "no move"},
    // A second comma belongs to y.
    {"PA5,7,9;", none, none, {5, 7}, "5|7,9", "5|7,9"},
    // Size: strict takes 12 digits (leading zeros count), the optimiser 32 bits, the preview
    // stops once the value passes 10^8 and reads at most 10 characters of y.
    {"PA123456789012,0;",
     XY{123456789012, 0},
     none,
     {123456789, 0},
     "123456789012|0",
     "123456789012|0"},
    {"PA1234567890123,0;", none, none, {123456789, 0}, "1234567890123|0", "1234567890123|0"},
    {"PA0000000000012,0;", none, XY{12, 0}, {12, 0}, "0000000000012|0", "0000000000012|0"},
    {"PA0,00000000012;", XY{0, 12}, XY{0, 12}, {0, 1}, "0|00000000012", "0|00000000012"},
    {"PA2147483647,-2147483648;",
     XY{2147483647, -2147483648},
     XY{2147483647, -2147483648},
     {214748364, -214748364},
     "2147483647|-2147483648",
     "2147483647|-2147483648"},
    {"PA2147483648,0;", XY{2147483648, 0}, none, {214748364, 0}, "2147483648|0", "2147483648|0"},
    {"PA0,-2147483649;",
     XY{0, -2147483649},
     none,
     {0, -214748364},
     "0|-2147483649",
     "0|-2147483649"},
    // Not a "PA" entry: strict refuses it, the optimiser and the preview do not look.
    {"XY5,7;", none, XY{5, 7}, {5, 7}, "5|7", "5|7"},
    {"PU;", none, none, {0, 0}, "|PU", "no move"},
};

TEST(MoveEntryReadingsTest, EachReadingKeepsItsEdgeCases) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.entry);
    EXPECT_EQ(pairOf(readMoveEntry(row.entry)), row.strict);
    EXPECT_EQ(pairOf(readMoveEntry32(row.entry)), row.int32);
    const PixelPoint lenient = readMoveEntryLenient(row.entry);
    EXPECT_EQ((XY{lenient.x, lenient.y}), row.lenient);
    EXPECT_EQ(joined(splitMoveTexts(row.entry)), row.texts);
    EXPECT_EQ(tokenOf(row.entry), row.token);
  }
}

}  // namespace
}  // namespace talvoren
