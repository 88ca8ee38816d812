#pragma once

#include <vector>

#include "vector/outline_contours.h"

namespace talvoren {

// The contours at distanceMm outside the contour (inside for a negative distance): the line the
// centre of a round tool of twice that radius follows along it without ever coming closer. Its
// corners are rounded, as arcs of chords whose middles stay within chordMm of the arc. Where the
// contour is narrower than the tool, the offset leaves that part out (it may split into pieces,
// or vanish). The area inside the contour, grown or shrunk, lies on the left of each piece:
// its outsides run anticlockwise (y up), a pocket enclosed in it clockwise.
std::vector<Contour> offsetContour(const Contour& contour, double distanceMm, double chordMm);

}  // namespace talvoren
