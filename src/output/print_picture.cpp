#include "output/print_picture.h"

#include <algorithm>

namespace talvoren {

ProgressStep printStep(int y, int height) {
  return {"Drucke: ", std::min(y, height - 1), height - 1};
}

void printPicture(Progress& progress, const Picture& picture, PrintJob& job) {
  for (int y = 0; y < picture.height(); ++y) {
    // The row is read before the pump, so its pointer is not kept across one.
    picture.visitStorage([&](auto tag) {
      const auto* row = picture.storedRow<decltype(tag)>(y);
      const int width = picture.width();
      for (int x = 0; x < width; ++x) {
        const Color c = picture.colorOf(row[x]);
        if (c != clWhite) job.dot(x, y, c);
      }
    });
    progress.pump();
    progress.showStep(printStep(y, picture.height()), " % erledigt");
  }
}

}  // namespace talvoren
