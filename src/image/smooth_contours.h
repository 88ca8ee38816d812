#pragma once

#include "platform/picture.h"
#include "platform/progress.h"

namespace talvoren {

// One pass over a black-and-white picture, by its red channel: closes one-pixel gaps between
// dark pixels and removes one-pixel dark specks between light ones, across and down.
void SmoothContours(Progress& progress, Picture& picture);

}  // namespace talvoren
