#pragma once

#include "platform/picture.h"
#include "platform/progress.h"

namespace talvoren {

// Mirrors the picture at its main diagonal: a picture of w columns by h rows becomes h columns
// by w rows, its pixel (x, y) being the former pixel (y, x).
void BMPSpiegeln(Progress& progress, Picture& picture);

}  // namespace talvoren
