#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/color.h"

namespace talvoren {

// Where a colour stands among the first 256 colours of a palette, found with one multiplication,
// one load from a table of bytes and one compare, with no branch that depends on the colour: a
// pixel loop over a picture whose colour changes at every pixel runs as fast as over one colour.
// The multiplier is chosen so that the palette's distinct colours fall into distinct slots; the
// slot holds the first index of its colour, and a colour outside the palette is told by the entry
// at that index differing.
class PaletteSlots {
 public:
  explicit PaletteSlots(std::span<const Color> palette)
      : colors_(palette.begin(),
                palette.begin() + std::min<std::ptrdiff_t>(std::ssize(palette), kMostColors)) {
    // An empty palette holds kNoColor, which no stored colour equals: every look-up misses.
    if (colors_.empty()) colors_.push_back(kNoColor);
    // Tables of 32 to 64 slots a colour (16 KB for 256) nearly always have a multiplier without
    // collisions among the first few; a larger table follows if not. 2^24 slots with the
    // multiplier 256 keep the 24 bits of a colour as they are, which never collides.
    std::uint32_t multiplier = 0x9E3779B1u;
    for (int bits = static_cast<int>(std::bit_width(colors_.size())) + 5; bits < 24; ++bits) {
      for (int attempt = 0; attempt < 32; ++attempt) {
        if (place(bits, multiplier)) return;
        multiplier = (multiplier * 0x2C1B3C6Du + 0x297A2D39u) | 1u;
      }
    }
    place(24, 256);
  }

  // The slot of a colour: the top bits of its product with the multiplier.
  struct Hash {
    std::uint32_t multiplier = 0;
    int shift = 0;
    std::size_t slotOf(Color c) const { return (c * multiplier) >> shift; }
  };

  // What a look-up reads, to be copied into a pixel loop, valid while the PaletteSlots lives: its
  // values stay in registers there while the loop stores bytes, which the compiler must otherwise
  // assume may change them.
  class Probe {
   public:
    // The first index of c among the palette's first 256 colours, or -1 if c is not among them.
    int find(Color c) const {
      const unsigned i = slots_[hash_.slotOf(c)];
      return colors_[i] == c ? static_cast<int>(i) : -1;
    }

   private:
    friend class PaletteSlots;
    Probe(const Color* colors, const unsigned char* slots, Hash hash)
        : colors_(colors), slots_(slots), hash_(hash) {}
    const Color* colors_;
    const unsigned char* slots_;
    Hash hash_;
  };

  Probe probe() const { return {colors_.data(), slots_.data(), hash_}; }

 private:
  static constexpr std::ptrdiff_t kMostColors = 256;  // what a slot's byte can index

  // Fills a table of 2^bits slots for the multiplier; false if two colours share a slot.
  bool place(int bits, std::uint32_t multiplier) {
    hash_ = {multiplier, 32 - bits};
    slots_.assign(std::size_t{1} << bits, 0);
    std::vector<bool> taken(slots_.size());
    for (std::size_t i = 0; i < colors_.size(); ++i) {
      const std::size_t slot = hash_.slotOf(colors_[i]);
      if (!taken[slot]) {
        taken[slot] = true;
        slots_[slot] = static_cast<unsigned char>(i);
      } else if (colors_[slots_[slot]] != colors_[i]) {
        return false;  // a repeated colour keeps its first index; another colour collides
      }
    }
    return true;
  }

  std::vector<Color> colors_;
  std::vector<unsigned char> slots_;
  Hash hash_;
};

}  // namespace talvoren
