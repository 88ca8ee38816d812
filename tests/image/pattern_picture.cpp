/*
 * Turns rows of letters into a picture and a picture back into rows, both through the one table
 * kSymbols, so a test can state its input and its expected result as text.
 */
#include "pattern_picture.h"

namespace talvoren::test {

namespace {

struct Symbol {
  char letter;
  Color color;
};

constexpr Symbol kSymbols[] = {{'B', clBlack},  {'W', clWhite}, {'G', clGreen},
                               {'M', clMaroon}, {'R', clRed},   {'Y', clYellow}};

}  // namespace

Picture patternPicture(const std::vector<std::string>& rows, PixelFormat format) {
  const int height = static_cast<int>(rows.size());
  // The first row sets the width, so each later row must be at least as long; no rows give a 0 by
  // 0 picture.
  const int width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  Picture picture(width, height, format);
  // A letter without an entry in kSymbols leaves its pixel as the new picture had it.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (const Symbol& s : kSymbols)
        if (s.letter == rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
          picture.setPixel(x, y, s.color);
  return picture;
}

std::vector<std::string> patternOf(const Picture& picture) {
  std::vector<std::string> rows;
  for (int y = 0; y < picture.height(); ++y) {
    std::string row;
    for (int x = 0; x < picture.width(); ++x) {
      char letter = '?';
      for (const Symbol& s : kSymbols)
        if (s.color == picture.pixel(x, y)) letter = s.letter;
      row += letter;
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace talvoren::test
