#pragma once

#include <QImage>

#include "platform/picture.h"

namespace talvoren {

// 0x00BBGGRR as Qt's opaque 0xAARRGGBB.
inline QRgb toQRgb(Color c) {
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// Rows [top, bottom) of the picture into the same rows of image, which has the picture's size
// and format RGB32.
void copyRowsToImage(const Picture& picture, int top, int bottom, QImage& image);

// The whole picture as an RGB32 image of its size.
QImage toQImage(const Picture& picture);

// An image as a 24-bit picture of the same size; alpha is dropped.
Picture toPicture(const QImage& image);

}  // namespace talvoren
