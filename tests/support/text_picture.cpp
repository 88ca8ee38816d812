/*
 * Turns rows of characters into a picture and back, so that tests can write and compare pictures
 * as text. Both directions search the one table kSymbols, so an entry added there serves reading
 * and drawing alike.
 */
#include "support/text_picture.h"

#include <stdexcept>

namespace talvoren::test {

namespace {

struct Symbol {
  char letter;
  Color color;
};

// Letters and colours must each stay unique, since both searches stop at the first match.
constexpr Symbol kSymbols[] = {{'#', clBlack}, {'.', clWhite},  {'r', clRed},  {'y', clYellow},
                               {'g', clGreen}, {'m', clMaroon}, {'+', clGray}, {'s', 0xFEFEFE}};

Color colorOf(char letter) {
  for (const Symbol& s : kSymbols)
    if (s.letter == letter) return s.color;
  throw std::invalid_argument(std::string("pictureOf: no colour is drawn as '") + letter + "'");
}

char letterOf(Color c) {
  for (const Symbol& s : kSymbols)
    if (s.color == c) return s.letter;
  return '?';
}

}  // namespace

Picture pictureOf(const std::vector<std::string>& rows, PixelFormat format) {
  const int height = static_cast<int>(rows.size());
  // No rows give a picture of 0 x 0. Otherwise row 0 sets the width: for the rows "#." and "r" it
  // is 2, and row 1 with its single character throws.
  const std::size_t width = rows.empty() ? 0 : rows[0].size();
  Picture picture(static_cast<int>(width), height, format);
  for (int y = 0; y < height; ++y) {
    const std::string& row = rows[static_cast<std::size_t>(y)];
    if (row.size() != width)
      throw std::invalid_argument("pictureOf: row " + std::to_string(y) +
                                  " is not as long as row 0");
    for (std::size_t x = 0; x < width; ++x)
      picture.setPixel(static_cast<int>(x), y, colorOf(row[x]));
  }
  return picture;
}

std::vector<std::string> textOf(const Picture& picture) {
  std::vector<std::string> rows;
  for (int y = 0; y < picture.height(); ++y) {
    std::string row;
    for (int x = 0; x < picture.width(); ++x)
      row += letterOf(picture.pixel(x, y));
    rows.push_back(row);
  }
  return rows;
}

}  // namespace talvoren::test
