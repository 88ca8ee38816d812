#include "board_bitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "platform/io_error.h"

namespace talvoren::bench {

namespace {

// A small fixed generator, so that every run and every program draws the same board.
class Lcg {
 public:
  int next(int bound) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(bound));
  }

 private:
  std::uint64_t state_ = 42;
};

void disc(Picture& p, int cx, int cy, int r, Color c) {
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) p.setPixel(x, y, c);
}

void box(Picture& p, int x0, int y0, int x1, int y1, Color c) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      p.setPixel(x, y, c);
}

// A track of the given width from (x0, y0) in steps of (dx, dy), n steps long.
void track(Picture& p, int x0, int y0, int dx, int dy, int n, int width) {
  const int h = width / 2;
  for (int i = 0; i <= n; ++i)
    box(p, x0 + i * dx - h, y0 + i * dy - h, x0 + i * dx + h, y0 + i * dy + h, clBlack);
}

}  // namespace

Picture makeBoardPicture(int width, int height) {
  Picture p(width, height, PixelFormat::Bits1);
  Lcg random;
  // A ground area in the lower quarter, with clearances around its pads.
  box(p, 100, height * 3 / 4, width - 100, height - 100, clBlack);
  for (int y = height * 3 / 4 + 80; y < height - 150; y += 120)
    for (int x = 180; x < width - 180; x += 120) {
      disc(p, x, y, 34, clWhite);
      disc(p, x, y, 22, clBlack);
      disc(p, x, y, 10, clWhite);
    }
  // Tracks between the pad rows: straight runs with a 45-degree jog.
  for (int k = 0; k < 120; ++k) {
    const int x = 100 + random.next(width - 900);
    const int y = 100 + random.next(height * 3 / 4 - 400);
    const int w = 8 + random.next(5);
    const int run = 100 + random.next(500);
    track(p, x, y, 1, 0, run, w);
    const int jog = 40 + random.next(150);
    track(p, x + run, y, 1, 1, jog, w);
    track(p, x + run + jog, y + jog, 0, 1, 100 + random.next(200), w);
  }
  // Through-hole pads in DIL rows, with holes of 0.9 mm.
  for (int row = 0; row < 12; ++row) {
    const int y = 200 + row * 200;
    const int x0 = 150 + random.next(400);
    for (int i = 0; i < 16; ++i) {
      const int x = x0 + i * 60;
      if (i % 5 == 0) {
        box(p, x - 24, y - 24, x + 24, y + 24, clBlack);
      } else {
        disc(p, x, y, 24, clBlack);
      }
      disc(p, x, y, 10, clWhite);
    }
  }
  // Vias with small holes, and SMD pads.
  for (int k = 0; k < 400; ++k) {
    const int x = 60 + random.next(width - 120);
    const int y = 60 + random.next(height * 3 / 4 - 120);
    if (k % 2 == 0) {
      disc(p, x, y, 12, clBlack);
      disc(p, x, y, 4, clWhite);
    } else {
      box(p, x, y, x + 30 + random.next(30), y + 14 + random.next(20), clBlack);
    }
  }
  p.setResolution(Resolution{600 / 25.4, 600 / 25.4});
  return p;
}

void writePbmFile(const std::string& path, const Picture& picture) {
  std::ofstream out(path, std::ios::binary);
  if (!out) throw IoError("Fehler beim Speichern von: " + path);
  out << "P4\n" << picture.width() << ' ' << picture.height() << '\n';
  std::string row(static_cast<std::size_t>((picture.width() + 7) / 8), '\0');
  for (int y = 0; y < picture.height(); ++y) {
    std::fill(row.begin(), row.end(), '\0');
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) == clBlack)
        row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  if (!out) throw IoError("Fehler beim Speichern von: " + path);
}

}  // namespace talvoren::bench
