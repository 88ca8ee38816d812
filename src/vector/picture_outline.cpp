#include "vector/picture_outline.h"

#include <clipper.hpp>

#include "vector/pixel_tone.h"

namespace talvoren {

namespace {

// The pixels of one row that are dark, as rectangles of half-pixel units (the edges of pixel px
// lie at 2 px - 1 and 2 px + 1 around its centre 2 px), so that the union's corners are whole.
template <typename Stored>
void addDarkRuns(const Picture& picture, int y, ClipperLib::Paths& runs) {
  const Stored* row = picture.storedRow<Stored>(y);
  const int width = picture.width();
  for (int x = 0; x < width;) {
    if (!isDark(picture.colorOf(row[x]))) {
      ++x;
      continue;
    }
    const int from = x;
    while (x < width && isDark(picture.colorOf(row[x])))
      ++x;
    const ClipperLib::cInt left = 2LL * from - 1;
    const ClipperLib::cInt right = 2LL * x - 1;
    const ClipperLib::cInt top = 2LL * y - 1;
    const ClipperLib::cInt bottom = 2LL * y + 1;
    runs.push_back({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
  }
}

}  // namespace

std::vector<Contour> pictureOuterContours(const Picture& picture, const JobScale& scale) {
  ClipperLib::Paths runs;
  for (int y = 0; y < picture.height(); ++y)
    picture.visitStorage([&](auto tag) { addDarkRuns<decltype(tag)>(picture, y, runs); });
  ClipperLib::Clipper clipper;
  // Strictly simple, so that a hole whose edge lies on the line of a row's edge is a hole of its
  // own and not a notch cut into the outside.
  clipper.StrictlySimple(true);
  clipper.AddPaths(runs, ClipperLib::ptSubject, true);
  ClipperLib::PolyTree tree;
  clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  const double mmX = scale.mmOf(scale.xFactor()) / 2;
  const double mmY = scale.mmOf(scale.yFactor()) / 2;
  std::vector<Contour> contours;
  // The top level of the tree: the areas that nothing encloses, without their holes.
  for (int i = 0; i < tree.ChildCount(); ++i) {
    Contour contour;
    // Without the corners that lie on a straight edge, one at every row.
    ClipperLib::Path path;
    ClipperLib::CleanPolygon(tree.Childs[static_cast<std::size_t>(i)]->Contour, path, 0.5);
    for (const ClipperLib::IntPoint& p : path)
      contour.push_back({static_cast<double>(p.X) * mmX, -static_cast<double>(p.Y) * mmY});
    contours.push_back(std::move(contour));
  }
  return contours;
}

}  // namespace talvoren
