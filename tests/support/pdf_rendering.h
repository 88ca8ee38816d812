#pragma once

#include <string>

#include "platform/color.h"
#include "platform/picture.h"
#include "support/temp_dir.h"

namespace talvoren::test {

// A part of a printed page, rendered back from its PDF by pdftoppm at four pixels per printer
// device unit (poppler smooths images that it enlarges less than four times). A unit reads as one
// of its middle pixels, so that the rounding of the image's edges does not count.
struct Rendering {
  int left = 0;  // device units
  int top = 0;
  int width = 0;
  int height = 0;
  int pixelWidth = 0;
  std::string samples;  // red, green, blue for each pixel, row by row

  // The colour of device unit (x, y) of the page.
  Color at(int x, int y) const;
};

// The device units [left, left + width) x [top, top + height) of the PDF's page.
Rendering render(const TempDir& dir, const std::string& pdf, int left, int top, int width,
                 int height);

// Every picture pixel must show as its 3 x 3 cell of device units: a black ring around its own
// colour where it is not white, paper where it is; and nothing right of the picture or below it.
void expectDotsOf(const Picture& picture, const Rendering& page);

}  // namespace talvoren::test
