#pragma once

#include <optional>
#include <string>

#include "platform/picture.h"
#include "plot/convert_settings.h"
#include "plot/job_scale.h"

namespace talvoren {

// The resolutions artwork of a board is scanned or drawn at: 50 to 10,000 dpi on either axis. A
// file that states one outside them (1 pixel a metre, say) is not taken at its word.
inline constexpr double kLeastPlausibleDpi = 50;
inline constexpr double kMostPlausibleDpi = 10000;
bool isPlausible(const Resolution& resolution);

// The notice that a file's resolution is passed over, with its figures and the range.
std::string implausibleResolutionNotice(const Resolution& resolution);

// A whole factor of plot units per pixel for an exact one: rounded, at least 1.
int wholeFactor(double exact);

// The notice that a whole factor changes the job's size by more than 0.5 % against the exact
// one, with the figure and the remedy; nullopt when it stays within that.
std::optional<std::string> factorRoundingNotice(double exact, int whole);

// The settings for a picture of this resolution at the scale's plot units: both factors the
// whole plot units per pixel (plot units per mm / pixels per mm), PixProMM its pixels per mm,
// and the drill search's hole sizes PixProDrill and PixProDrillMin scaled from the INI's, which
// are meant at the INI's PixProMM.
ConvertSettings settingsAtResolution(ConvertSettings current, const ConvertSettings& ini,
                                     const Resolution& resolution, const JobScale& scale);

// "600 dpi: Faktor 2, PIXPROMM 24"; both axes where they differ ("300 × 600 dpi: Faktor 4 × 2").
std::string resolutionText(const Resolution& resolution, const ConvertSettings& settings);

// The notice that the job's scale, which the tool's millimetres and the G-code follow, contradicts
// what else is known of the picture: its own resolution (by more than 0.5 %), or, for a picture
// without one, PIXPROMM (by more than its rounding); nullopt when they agree.
std::optional<std::string> scaleConflict(const Picture& picture, const ConvertSettings& settings,
                                         const JobScale& scale);

// The exact plot units of the scale per pixel along x and y.
double exactFactorX(const Resolution& resolution, const JobScale& scale);
double exactFactorY(const Resolution& resolution, const JobScale& scale);

}  // namespace talvoren
