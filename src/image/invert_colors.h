#pragma once

#include "platform/picture.h"
#include "platform/progress.h"

namespace talvoren {

// Replaces every colour by its complement: each of red, green and blue x becomes 255 - x.
void InvertColors(Progress& progress, Picture& picture);

}  // namespace talvoren
