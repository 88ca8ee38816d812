#include "image/mirror_picture.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace talvoren {

namespace {

// Square tiles small enough that a tile of the source and one of the result stay in the cache.
constexpr int kTile = 64;

// The picture's stored pixels transposed, row by row: height() columns by width() rows.
template <typename T>
std::vector<T> transposedPixels(const Picture& picture) {
  const int w = picture.width();
  const int h = picture.height();
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  std::vector<T> result = emptyPixelArray<T>(count);
  result.resize(count);
  if (count == 0) return result;
  const T* source = picture.storedRow<T>(0);
  // The result has h columns: its pixel (x, y) is the source's (y, x).
  for (int y0 = 0; y0 < h; y0 += kTile) {
    const int y1 = std::min(y0 + kTile, h);
    for (int x0 = 0; x0 < w; x0 += kTile) {
      const int x1 = std::min(x0 + kTile, w);
      // Each result row of the tile is written in one run; the tile's source rows stay cached.
      for (int x = x0; x < x1; ++x) {
        T* resultRow = result.data() + static_cast<std::size_t>(x) * static_cast<std::size_t>(h);
        const T* sourceColumn = source + x;
        for (int y = y0; y < y1; ++y)
          resultRow[y] = sourceColumn[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)];
      }
    }
  }
  return result;
}

template <typename T>
void reverseEveryRow(Picture& picture) {
  for (int y = 0; y < picture.height(); ++y) {
    T* row = picture.mutableStoredRow<T>(y);
    std::reverse(row, row + picture.width());
  }
}

template <typename T>
void swapRows(Picture& picture) {
  const auto w = static_cast<std::ptrdiff_t>(picture.width());
  for (int top = 0, bottom = picture.height() - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(picture.mutableStoredRow<T>(top), picture.mutableStoredRow<T>(top) + w,
                     picture.mutableStoredRow<T>(bottom));
}

}  // namespace

void turnOverLeftRight(Picture& picture) {
  picture.visitStorage([&](auto tag) {
    reverseEveryRow<decltype(tag)>(picture);
    return 0;
  });
}

void turnOverTopBottom(Picture& picture) {
  picture.visitStorage([&](auto tag) {
    swapRows<decltype(tag)>(picture);
    return 0;
  });
}

void BMPSpiegeln(Progress& progress, Picture& picture) {
  const int w = picture.width();
  const int h = picture.height();
  // The mirror image is made in one pass before the first pump, so that no command nested in a
  // pump can change the picture half-way through; the rows of the square of side max(w, h) are
  // then reported as done, one per pump.
  Picture mirrored = picture.visitStorage(
      [&](auto tag) { return picture.withPixels(h, w, transposedPixels<decltype(tag)>(picture)); });
  mirrored.tools() = picture.tools();
  // Mirrored at the diagonal, the picture's x is the old y.
  if (const std::optional<Resolution> r = picture.resolution())
    mirrored.setResolution(Resolution{r->yPerMm, r->xPerMm});
  picture = std::move(mirrored);
  progress.repaintPicture();
  const int lastRow = std::max(w, h) - 1;
  for (int i = 1; i <= lastRow; ++i) {
    progress.pump();
    progress.showStep({"spiegeln ", i, lastRow}, " % erledigt");
  }
  progress.setMitteilung("konvertieren beendet");
}

}  // namespace talvoren
