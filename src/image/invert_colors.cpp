#include "image/invert_colors.h"

#include <optional>
#include <vector>

#include "platform/palette_slots.h"

namespace talvoren {

namespace {

constexpr Color kColorBits = 0xFFFFFF;

// The complement of every palette colour, matched to the palette once: a picture of 256 colours
// would otherwise search the palette for nearly every pixel. PaletteSlots finds a pixel's entry
// in one probe.
class PaletteComplements {
 public:
  // Rebuilds the tables when the picture's palette is not the one they were built for.
  void prepare(const Picture& picture) {
    if (slots_ && picture.palette() == palette_) return;
    palette_ = picture.palette();
    slots_.emplace(palette_);
    complements_.clear();
    for (Color p : palette_)
      complements_.push_back(picture.matched(p ^ kColorBits));
  }

  void invert(const Picture& picture, Color* row, int width) const {
    const PaletteSlots::Probe probe = slots_->probe();
    const Color* complements = complements_.data();
    for (int x = 0; x < width; ++x) {
      const int i = probe.find(row[x]);
      row[x] = i >= 0 ? complements[i] : picture.matched(row[x] ^ kColorBits);
    }
  }

 private:
  std::vector<Color> palette_;
  std::optional<PaletteSlots> slots_;
  std::vector<Color> complements_;  // of each palette entry, in its order
};

// 24 and 32 bits hold every colour, and 5 bits a channel hold the complement of each of their
// colours; only a palette needs the complement matched to its nearest entry.
void invertRow(Picture& picture, int y, PaletteComplements& complements) {
  Color* row = picture.mutableRow(y);
  const int width = picture.width();
  if (isIndexed(picture.format())) {
    complements.prepare(picture);
    complements.invert(picture, row, width);
  } else {
    for (int x = 0; x < width; ++x)
      row[x] ^= kColorBits;
  }
}

}  // namespace

void InvertColors(Progress& progress, Picture& picture) {
  PaletteComplements complements;
  for (int y = 0; y < picture.height(); ++y) {
    const int lastRow = picture.height() - 1;
    invertRow(picture, y, complements);
    progress.pump();
    progress.showStep({"Color invert. ", y, lastRow}, " % erledigt");
  }
  progress.setMitteilung("konvertieren beendet");
}

}  // namespace talvoren
