// Open a small BMP, then run one command on it, chosen by the first input byte. A refused BMP
// leaves the picture as it was; every job ends well formed.

#include <array>

#include "fuzz_support.h"

namespace {

using talvoren::TMorvel;

constexpr std::array<TMorvel::Handler, 13> kCommands = {
    &TMorvel::MenuBMPBohrsuchenClick, &TMorvel::MenuBMPOutLineVektClick,
    &TMorvel::MenuBMPInLineVektClick, &TMorvel::MenuabtastenClick,
    &TMorvel::MenuabtastennegClick,   &TMorvel::MenuGrauWertClick,
    &TMorvel::MenuToMonoClick,        &TMorvel::MenuInvertClick,
    &TMorvel::MenuSpiegelnClick,      &TMorvel::MenuGlatenClick,
    &TMorvel::MenuWegOptClick,        &TMorvel::DrawImg,
    &TMorvel::MenuAusschneidenClick};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talvoren;
  if (size < 2) return 0;
  static fuzz::QuietProgram program;
  // A small picture of its own, so that a refused file leaves something to compare with.
  program.morvel.picture() = Picture(8, 8);
  program.morvel.plotBuffer().clear();
  const std::vector<Color> before = program.morvel.picture().colors();
  const bool refused = !program.open(fuzz::writeInput(data + 1, size - 1, ".bmp"));
  const Picture& picture = program.morvel.picture();
  if (refused && picture.colors() != before) fuzz::broken("refused BMP changed the picture");
  // Keep each run quick: the converters walk every pixel.
  if (refused || static_cast<long>(picture.width()) * picture.height() > 128 * 128) return 0;
  program.morvel.run(kCommands[data[0] % kCommands.size()]);
  fuzz::checkJob(program.morvel.plotBuffer());
  return 0;
}
