#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/picture.h"

namespace talvoren {

// Decodes a Windows BMP file held in memory: BITMAPCOREHEADER (OS/2), BITMAPINFOHEADER, V4 and
// V5; 1, 4 and 8 bits with palette (RLE4 and RLE8 too), 16 bits (5-5-5 and 5-6-5 bit fields),
// 24 and 32 bits; bottom-up and top-down. Throws IoError with a German text for a bad,
// truncated, unsupported or implausibly large file.
Picture decodeBmp(std::span<const unsigned char> bytes);

// Encodes the picture in its own format (16 bit as 5-5-5) with its palette.
std::vector<unsigned char> encodeBmp(const Picture& picture);

// File forms of the two; IoError for a file that cannot be read or written.
Picture readBmpFile(const std::string& path);
void writeBmpFile(const std::string& path, const Picture& picture);

}  // namespace talvoren
