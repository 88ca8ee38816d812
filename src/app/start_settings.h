#pragma once

#include <cstddef>
#include <string>

#include "platform/ini_file.h"
#include "plot/convert_settings.h"
#include "plot/plot_buffer.h"

namespace talvoren {

// The nine integer "BMPCONVERT" keys, each with its default, stored as their low 16 bits, and
// the deviation bound "MAXABWEICHUNG".
ConvertSettings readConvertSettings(const IniFile& ini);

// "AUFLOESUNG_NUTZEN" in "BMPCONVERT": whether an opened picture's own resolution sets the
// factors and pixel sizes (1, also when missing), or the settings stay as read (0). A picture
// that says how large it is is then milled at that size whatever the other settings say.
bool readUseResolution(const IniFile& ini);

// The contour follower's deviation bound from "MAXABWEICHUNG" in "BMPCONVERT": pixels, a decimal
// with point or comma, 0 to 10.
struct DeviationSetting {
  double pixels = ConvertSettings{}.MaxAbweichung;
  bool valid = true;  // false when the key held something unusable and the default was taken
};
DeviationSetting readMaxAbweichung(const IniFile& ini);

inline constexpr double kMaxAbweichungLimit = 10.0;

// The message start-up shows after the start message when "MAXABWEICHUNG" was unusable.
std::string invalidMaxAbweichungText();

// The plot buffer's capacity from "PUFFERGROESSE" in "TALVOREN".
struct BufferCapacity {
  std::size_t entries = PlotBuffer::kDefaultCapacity;
  bool valid = true;  // false when the key held something unusable and the default was taken
};
BufferCapacity readBufferCapacity(const IniFile& ini);

inline constexpr std::size_t kMinBufferCapacity = PlotBuffer::kDefaultCapacity;
inline constexpr std::size_t kMaxBufferCapacity = 10000000;

// The message start-up shows after the start message when "PUFFERGROESSE" was unusable.
std::string invalidCapacityText();

// "RUECKGAENGIG_MB" in "TALVOREN": how much memory the steps Undo can take back may keep, in MB,
// 0 (no Undo) to kMaxUndoMegabytes; the default when missing or unusable.
struct UndoBound {
  std::size_t megabytes = 512;
  bool valid = true;  // false when the key held something unusable and the default was taken
};
UndoBound readUndoBound(const IniFile& ini);

inline constexpr std::size_t kMaxUndoMegabytes = 100000;

// The message start-up shows after the start message when "RUECKGAENGIG_MB" was unusable.
std::string invalidUndoBoundText();

}  // namespace talvoren
