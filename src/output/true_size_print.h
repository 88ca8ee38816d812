#pragma once

#include <optional>
#include <string>

#include "platform/ini_file.h"
#include "platform/picture.h"
#include "platform/print_job.h"
#include "plot/job_scale.h"

namespace talvoren {

// How a board is printed at its true size, for toner transfer or exposure.
struct TrueSizeSettings {
  bool mirrored = false;  // left and right swapped: the printed side goes onto the copper
  double marginMm = 10;   // the least paper around the board, its frame marks inside it
};

// Section "DRUCK": SPIEGELN (0 or 1) and RAND_MM (0 to 50), or the German message naming the
// first unusable key.
struct TrueSizeSettingsResult {
  std::optional<TrueSizeSettings> settings;
  std::string error;
};
TrueSizeSettingsResult readTrueSizeSettings(const IniFile& ini);

// The picture as black-and-white artwork at its true size, each pixel the scale's millimetres
// (black where red + green + blue is below 384, as "to Monochrome" has it), placed marginMm from
// the page's top left corner; mirrored left to right when asked.
Artwork artworkOf(const Picture& picture, const JobScale& scale, const TrueSizeSettings& settings);

// Puts the picture on the job's page at its true size, choosing or turning the paper so that it
// fits with its margin. nullopt when done; else the German reason, and the page stays empty.
std::optional<std::string> printTrueSize(const Picture& picture, const JobScale& scale,
                                         const TrueSizeSettings& settings, PrintJob& job);

}  // namespace talvoren
