#include "image/invert_colors.h"

#include <array>
#include <vector>

namespace talvoren {

namespace {

constexpr Color kColorBits = 0xFFFFFF;

// The complement of every palette colour, matched to the palette once: a picture of 256 colours
// would otherwise search the palette for nearly every pixel. A small open-addressed table keyed
// by colour; kNoColor marks a free slot.
class PaletteComplements {
 public:
  PaletteComplements() { slots_.fill({kNoColor, 0}); }
  // Rebuilds the table when the picture's palette is not the one it was built for.
  void prepare(const Picture& picture) {
    if (picture.palette() == palette_) return;
    palette_ = picture.palette();
    slots_.fill({kNoColor, 0});
    for (Color p : palette_) {
      std::size_t slot = slotOf(p);
      while (slots_[slot].key != kNoColor && slots_[slot].key != p)
        slot = (slot + 1) % kSlots;
      slots_[slot] = {p, picture.matched(p ^ kColorBits)};
    }
  }
  Color complement(const Picture& picture, Color c) const {
    for (std::size_t slot = slotOf(c); slots_[slot].key != kNoColor; slot = (slot + 1) % kSlots)
      if (slots_[slot].key == c) return slots_[slot].value;
    return picture.matched(c ^ kColorBits);
  }

 private:
  static constexpr std::size_t kSlots = 1024;  // four times the largest palette
  static std::size_t slotOf(Color c) { return (c * 2654435761u) >> 22; }

  // A colour and its complement side by side: a look-up reads one cache line.
  struct Slot {
    Color key;
    Color value;
  };
  std::vector<Color> palette_;
  std::array<Slot, kSlots> slots_;
};

// 24 and 32 bits hold every colour, and 5 bits a channel hold the complement of each of their
// colours; only a palette needs the complement matched to its nearest entry.
void invertRow(Picture& picture, int y, PaletteComplements& complements) {
  Color* row = picture.mutableRow(y);
  const int width = picture.width();
  if (isIndexed(picture.format())) {
    complements.prepare(picture);
    for (int x = 0; x < width; ++x)
      row[x] = complements.complement(picture, row[x]);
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
