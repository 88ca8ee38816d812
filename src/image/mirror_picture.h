#pragma once

#include "platform/picture.h"
#include "platform/progress.h"

namespace talvoren {

// Mirrors the picture at its main diagonal: a picture of w columns by h rows becomes h columns
// by w rows, its pixel (x, y) being the former pixel (y, x).
void BMPSpiegeln(Progress& progress, Picture& picture);

// Turns the picture over in place, as a board is turned over: about its vertical centre line
// (the columns reversed) or about its horizontal one (the rows reversed). Size, resolution and
// palette stay.
void turnOverLeftRight(Picture& picture);
void turnOverTopBottom(Picture& picture);

}  // namespace talvoren
