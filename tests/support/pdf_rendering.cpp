/*
 * Rasterizes part of a PDF page with pdftoppm and checks it against the picture it was printed
 * from. render() reads the resulting PPM into memory, at() picks one colour per device unit out of
 * it, and expectDotsOf() compares each unit with the dot pattern expected there.
 */
#include "support/pdf_rendering.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "output/pdf_print_job.h"
#include "support/test_paths.h"

namespace talvoren::test {

namespace {

constexpr int kPixelsPerUnit = 4;

}  // namespace

Color Rendering::at(int x, int y) const {
  // Adding 2 samples inside the unit's 4 by 4 block, away from its blended edges: 5 units right of
  // left gives column 22 of 20 to 23.
  const std::size_t px = static_cast<std::size_t>(kPixelsPerUnit * (x - left) + 2);
  const std::size_t py = static_cast<std::size_t>(kPixelsPerUnit * (y - top) + 2);
  const std::size_t i = 3 * (py * static_cast<std::size_t>(pixelWidth) + px);
  // Plain char may be signed, so without the cast a sample of 200 could turn negative.
  return rgb(static_cast<unsigned char>(samples[i]), static_cast<unsigned char>(samples[i + 1]),
             static_cast<unsigned char>(samples[i + 2]));
}

Rendering render(const test::TempDir& dir, const std::string& pdf, int left, int top, int width,
                 int height) {
  const std::string base = dir.file("page");
  const int dpi = PdfPrintJob::kDotsPerInch * kPixelsPerUnit;
  const auto result = runCommand(
      "pdftoppm -r " + std::to_string(dpi) + " -singlefile -x " +
      std::to_string(kPixelsPerUnit * left) + " -y " + std::to_string(kPixelsPerUnit * top) +
      " -W " + std::to_string(kPixelsPerUnit * width) + " -H " +
      std::to_string(kPixelsPerUnit * height) + " " + shellQuote(pdf) + " " + shellQuote(base));
  EXPECT_EQ(result.status, 0) << result.err;
  std::istringstream ppm(test::readFile(base + ".ppm"));
  std::string magic;
  int pixelHeight = 0;
  int maxValue = 0;
  Rendering r;
  r.left = left;
  r.top = top;
  r.width = width;
  r.height = height;
  ppm >> magic >> r.pixelWidth >> pixelHeight >> maxValue;
  // Takes just the one whitespace byte that ends the header; skipping more could swallow samples
  // that look like whitespace.
  ppm.get();
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(r.pixelWidth, kPixelsPerUnit * width);
  EXPECT_EQ(pixelHeight, kPixelsPerUnit * height);
  r.samples.resize(static_cast<std::size_t>(r.pixelWidth) * static_cast<std::size_t>(pixelHeight) *
                   3);
  ppm.read(r.samples.data(), static_cast<std::streamsize>(r.samples.size()));
  return r;
}

namespace {

bool near(Color a, Color b, int tolerance) {
  return std::abs(redOf(a) - redOf(b)) <= tolerance &&
         std::abs(greenOf(a) - greenOf(b)) <= tolerance &&
         std::abs(blueOf(a) - blueOf(b)) <= tolerance;
}

}  // namespace

// A picture pixel covers 3 by 3 units: its colour in the centre, black around it, or all white if
// it is white or kOutside. Unit (4, 7) is the centre of pixel (1, 2). The first mismatch ends the
// check.
void expectDotsOf(const Picture& picture, const Rendering& page) {
  for (int y = page.top; y < page.top + page.height; ++y) {
    for (int x = page.left; x < page.left + page.width; ++x) {
      const Color source = picture.pixel(x / 3, y / 3);
      const bool centre = x % 3 == 1 && y % 3 == 1;
      Color wanted = clWhite;
      if (source != clWhite && source != kOutside) wanted = centre ? source : clBlack;
      ASSERT_TRUE(near(page.at(x, y), wanted, 8))
          << "device unit (" << x << ", " << y << ") of picture pixel (" << x / 3 << ", " << y / 3
          << "): " << std::hex << page.at(x, y) << " for " << wanted;
    }
  }
}

}  // namespace talvoren::test
