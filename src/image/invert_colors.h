#pragma once

#include "platform/host.h"
#include "platform/picture.h"

namespace talvoren {

// Replaces every colour by its complement: each of red, green and blue x becomes 255 - x.
void InvertColors(Host& host, Picture& picture);

}  // namespace talvoren
