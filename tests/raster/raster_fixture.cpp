/*
 * Lets raster tests write pictures and expected results as rows of letters. letterOf searches
 * through colorOf instead of keeping a table of its own, so the two directions cannot drift apart.
 */
#include "raster_fixture.h"

namespace talvoren::test {

namespace {

constexpr Color kMidGrey = 0x808080;
constexpr Color kLightGrey = 0xFEFEFE;

Color colorOf(char letter) {
  switch (letter) {
    case '#':
      return clBlack;
    case 'r':
      return clRed;
    case 'g':
      return kMidGrey;
    case 's':
      return kLightGrey;
    default:
      return clWhite;
  }
}

char letterOf(Color c) {
  for (char letter : {'.', '#', 'r', 'g', 's'})
    if (colorOf(letter) == c) return letter;
  return '?';
}

}  // namespace

Picture pictureOf(std::initializer_list<std::string_view> rows) {
  const int height = static_cast<int>(rows.size());
  // The first row sets the width: later rows need at least as many letters, and extra ones are
  // ignored.
  const int width = height > 0 ? static_cast<int>(rows.begin()->size()) : 0;
  Picture picture(width, height);
  int y = 0;
  for (std::string_view row : rows) {
    for (int x = 0; x < width; ++x)
      picture.setPixel(x, y, colorOf(row[static_cast<std::size_t>(x)]));
    ++y;
  }
  return picture;
}

std::string rowText(const Picture& picture, int y) {
  std::string text;
  for (int x = 0; x < picture.width(); ++x)
    text += letterOf(picture.pixel(x, y));
  return text;
}

std::string bodyOf(const PlotBuffer& buffer, std::size_t from) {
  const std::size_t end = buffer.endIndex();
  std::string body;
  // With the end at index 9 the trailer is 6 to 9 and the last entry taken is 5. Adding 4 to i,
  // not subtracting it from end, avoids unsigned wrap-around in a short job.
  for (std::size_t i = from; i + 4 <= end; ++i)
    body += (body.empty() ? "" : " ") + std::string(buffer.at(i));
  return body;
}

}  // namespace talvoren::test
