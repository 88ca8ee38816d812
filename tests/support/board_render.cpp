#include "support/board_render.h"

#include "support/test_paths.h"

namespace talvoren::test {

std::string renderBoardBmp(const TempDir& dir, const std::string& layer, int dpi,
                           std::string& error) {
  const std::string gerber = dir.file("layer.gbr");
  const std::string png = dir.file("layer.png");
  const std::string bmp = dir.file("board.bmp");
  // ImageMagick's resource policy (Debian's allows 256 MiB of memory) refuses a board of tens of
  // megapixels; netpbm, which goes through it row by row, makes the same picture of it then.
  const auto r = runCommand(
      "zcat -f " + shellQuote(layer) + " > " + shellQuote(gerber) + " && gerbv -x png -D " +
      std::to_string(dpi) + " -b '#ffffff' -f '#000000' -o " + shellQuote(png) + " " +
      shellQuote(gerber) + " && { convert " + shellQuote(png) +
      " -threshold 50% -type bilevel BMP3:" + shellQuote(bmp) + " || { pngtopam " +
      shellQuote(png) + " | ppmtopgm | pamditherbw -threshold -value 0.5 | ppmtobmp -bpp 1 > " +
      shellQuote(bmp) + "; }; }");
  if (r.status != 0) {
    error = r.err;
    return {};
  }
  return bmp;
}

}  // namespace talvoren::test
