#pragma once

#include <string>

#include "plot/rounding.h"

namespace talvoren {

// How far a pass over rows 0 to lastRow is once row has been finished, in whole per cent
// (halves to even). A picture of a single row is finished with its first row: 100.
inline long long rowPercent(int row, int lastRow) {
  return lastRow > 0 ? percentHalfEven(row, lastRow) : 100;
}

// The progress text: the activity, the row percentage and the closing words.
inline std::string rowProgressText(const char* activity, int row, int lastRow,
                                   const char* closing) {
  return activity + std::to_string(rowPercent(row, lastRow)) + closing;
}

}  // namespace talvoren
