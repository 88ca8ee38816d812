#include "output/print_picture.h"

#include <algorithm>
#include <string>

#include "plot/rounding.h"

namespace talvoren {

std::string printProgressText(int y, int height) {
  // A picture that shrank during the pump could put y past its last row; the text stays at 100.
  const long long percent =
      height <= 1 ? 100 : percentHalfEven(std::min(y, height - 1), height - 1);
  return "Drucke: " + std::to_string(percent) + " % erledigt";
}

void printPicture(Host& host, const Picture& picture, PrintJob& job) {
  for (int y = 0; y < picture.height(); ++y) {
    // The row is read before the pump, so its pointer is not kept across one.
    const Color* row = picture.row(y);
    const int width = picture.width();
    for (int x = 0; x < width; ++x) {
      if (row[x] != clWhite) job.dot(x, y, row[x]);
    }
    host.pump();
    host.setMitteilung(printProgressText(y, picture.height()));
  }
}

}  // namespace talvoren
