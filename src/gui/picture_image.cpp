/*
 * Copies pixels between the program's Picture and Qt's QImage, row by row, reordering the colour
 * bytes on the way.
 */
#include "gui/picture_image.h"

#include <vector>

namespace talvoren {

namespace {

inline Color fromQRgb(QRgb c) {
  return rgb(qRed(c), qGreen(c), qBlue(c));
}

}  // namespace

void copyRowsToImage(const Picture& picture, int top, int bottom, QImage& image) {
  const int width = picture.width();
  // The visitor's tag carries the type in which the picture stores its pixels, so the loops work
  // on typed rows and colorOf turns each stored value into a colour.
  picture.visitStorage([&](auto tag) {
    using T = decltype(tag);
    for (int y = top; y < bottom; ++y) {
      const T* source = picture.storedRow<T>(y);
      auto* target = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < width; ++x)
        target[x] = toQRgb(picture.colorOf(source[x]));
    }
  });
}

QImage toQImage(const Picture& picture) {
  QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
  copyRowsToImage(picture, 0, picture.height(), image);
  return image;
}

Picture toPicture(const QImage& image) {
  // After this conversion each pixel is one 32-bit QRgb, which the cast of the scan lines below
  // relies on, whatever format the image came in.
  const QImage source = image.convertToFormat(QImage::Format_RGB32);
  std::vector<Color> pixels;
  pixels.reserve(static_cast<std::size_t>(source.width()) *
                 static_cast<std::size_t>(source.height()));
  for (int y = 0; y < source.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    for (int x = 0; x < source.width(); ++x)
      pixels.push_back(fromQRgb(line[x]));
  }
  // 24 bits hold every colour as it is.
  return Picture::fromMatchedPixels(source.width(), source.height(), PixelFormat::Bits24, {},
                                    std::move(pixels));
}

}  // namespace talvoren
