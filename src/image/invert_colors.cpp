#include "image/invert_colors.h"

#include <array>
#include <cstdint>
#include <vector>

namespace talvoren {

namespace {

constexpr Color kColorBits = 0xFFFFFF;

// The index of every palette colour's complement, matched to the palette once: a picture of 256
// colours would otherwise search the palette for nearly every pixel.
class PaletteComplements {
 public:
  // Rebuilds the table when the picture's palette is not the one it was built for.
  void prepare(const Picture& picture) {
    if (built_ && picture.palette() == palette_) return;
    built_ = true;
    palette_ = picture.palette();
    for (std::size_t i = 0; i < palette_.size(); ++i)
      complements_[i] = picture.matchedIndex(palette_[i] ^ kColorBits);
  }

  void invert(std::uint8_t* row, int width) const {
    for (int x = 0; x < width; ++x)
      row[x] = complements_[row[x]];
  }

 private:
  bool built_ = false;
  std::vector<Color> palette_;
  std::array<std::uint8_t, 256> complements_{};  // of each palette entry, in its order
};

// 24 and 32 bits hold every colour, and 5 bits a channel hold the complement of each of their
// colours; only a palette needs the complement matched to its nearest entry.
void invertRow(Picture& picture, int y, PaletteComplements& complements) {
  const int width = picture.width();
  if (picture.storesIndexes()) {
    complements.prepare(picture);
    complements.invert(picture.mutableIndexRow(y), width);
  } else if (isIndexed(picture.format())) {
    // A palette too long for indexes: its pixels are kept as colours.
    Color* row = picture.mutableRow(y);
    for (int x = 0; x < width; ++x)
      row[x] = picture.matched(row[x] ^ kColorBits);
  } else {
    Color* row = picture.mutableRow(y);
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
