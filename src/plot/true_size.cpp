/*
 * Turns a picture's resolution in pixels per mm into whole plot-unit factors and pixel settings,
 * and words the German notices for figures that do not fit together. The exact factors are
 * computed first, then wholeFactor rounds them and settingsAtResolution stores the result.
 * factorRoundingNotice and scaleConflict measure how far a rounded or differing figure shifts the
 * size, against one shared tolerance. Nothing is kept between calls.
 */
#include "plot/true_size.h"

#include <algorithm>
#include <cmath>

#include "platform/rounding.h"
#include "plot/german_number.h"

namespace talvoren {

namespace {

constexpr double kMmPerInch = 25.4;
// Half a percent as a fraction of the size.
constexpr double kTolerance = 0.005;

// Rounds into the range of a 16-bit setting: the lower bound keeps a tiny value from becoming 0,
// the upper one keeps the cast from wrapping.
std::uint16_t setting(double value) {
  return static_cast<std::uint16_t>(std::clamp<long long>(roundHalfEven(value), 1, 0xFFFF));
}

// A pixel count meant at the INI's pixels per mm, at the picture's.
std::uint16_t scaled(std::uint16_t pixels, double perMm, std::uint16_t iniPerMm) {
  // With 0 pixels per mm in the INI there is nothing to divide by, so the count passes unchanged.
  // Otherwise 10 pixels meant at 20 per mm become 12 at 24 per mm.
  return iniPerMm == 0 ? pixels : setting(pixels * perMm / iniPerMm);
}

// Whole dots per inch, or with one decimal where the resolution lies between them (1000,5).
std::string dpiOf(double perMm) {
  const double dpi = perMm * kMmPerInch;
  const long long whole = roundHalfEven(dpi);
  // The margin hides the rounding of a stored density: 23.622 pixels per mm make 599.9988 dpi and
  // read as 600.
  return std::abs(dpi - static_cast<double>(whole)) < 0.05 ? std::to_string(whole)
                                                           : germanDecimal(dpi, 1);
}

// A file holds whole pixels per metre: 50 dpi is stored as 1968 or 1969 of them.
bool isPlausibleDpi(double perMm) {
  const double perMetre = perMm * 1000;
  // Floor and ceiling widen the range to whole pixels per metre, 1968 to 393701, because exactly
  // 50 dpi would be 1968.5 of them.
  return perMetre >= std::floor(kLeastPlausibleDpi * 1000 / kMmPerInch) &&
         perMetre <= std::ceil(kMostPlausibleDpi * 1000 / kMmPerInch);
}

// Pixels per metre as a header has them, and the dots per inch they make.
std::string densityText(double perMm) {
  const double dpi = perMm * kMmPerInch;
  const std::string perMetre = germanDecimal(perMm * 1000, 0);
  // The singular follows the rounded figure that is printed. Below 10 dpi two decimals stay, or 1
  // pixel per metre (0.0254 dpi) would read as 0 dpi.
  return perMetre + (perMetre == "1" ? " Bildpunkt" : " Bildpunkte") + " je Meter (" +
         germanDecimal(dpi, dpi < 10 ? 2 : 0) + " dpi)";
}

}  // namespace

bool isPlausible(const Resolution& resolution) {
  return isPlausibleDpi(resolution.xPerMm) && isPlausibleDpi(resolution.yPerMm);
}

std::string implausibleResolutionNotice(const Resolution& resolution) {
  const std::string x = densityText(resolution.xPerMm);
  const std::string y = densityText(resolution.yPerMm);
  // The axes are compared as text, so two that print alike are named once.
  return "Die Datei nennt " + (x == y ? x : x + " × " + y) +
         " als Auflösung; das kann keine Vorlage sein (" + germanDecimal(kLeastPlausibleDpi, 0) +
         " bis " + germanDecimal(kMostPlausibleDpi, 0) +
         " dpi). Das Bild gilt als eines ohne Auflösung, es gelten die Einstellungen aus "
         "Talvoren.ini.";
}

int wholeFactor(double exact) {
  return static_cast<int>(std::clamp<long long>(roundHalfEven(exact), 1, 0xFFFF));
}

std::optional<std::string> factorRoundingNotice(double exact, int whole) {
  // Positive when the job grows: an exact factor of 1.693 rounded to 2 gives 0.181, reported as
  // 18,1 % larger. The exact factor must not be 0.
  const double change = whole / exact - 1.0;
  if (std::abs(change) <= kTolerance) return std::nullopt;
  return "Faktor " + std::to_string(whole) + " statt " + germanDecimal(exact, 3) +
         ": Der Auftrag wird " + germanDecimal(std::abs(change) * 100.0, 1) + " % " +
         (change > 0 ? "größer" : "kleiner") +
         " als die Vorlage. Abhilfe: \"Auflösung anpassen\" im Menü Bild rechnet das Bild auf "
         "einen ganzen Faktor um.";
}

std::optional<std::string> scaleConflict(const Picture& picture, const ConvertSettings& settings,
                                         const JobScale& scale) {
  if (!scale.hasPixels()) return std::nullopt;
  const double perMm = scale.pixelsPerMmX();
  const std::string job = "der Auftrag " + dpiOf(perMm) + " dpi (BMPXFAKTOR " +
                          std::to_string(scale.xFactor()) +
                          "); Werkzeug und Bahnen folgen dem Auftrag";
  // A picture's own resolution decides alone, by its x axis; PIXPROMM is then not looked at.
  if (const std::optional<Resolution>& r = picture.resolution()) {
    if (std::abs(r->xPerMm / perMm - 1.0) <= kTolerance) return std::nullopt;
    return "Maßstab widersprüchlich: das Bild hat " + dpiOf(r->xPerMm) + " dpi, " + job;
  }
  // PIXPROMM is a whole number, so half a pixel of difference may be mere rounding. At 23.622
  // pixels per mm the limit is about 0.618: 24 agrees, 25 is a conflict.
  if (std::abs(settings.PixProMM - perMm) <= 0.5 + kTolerance * perMm) return std::nullopt;
  return "Maßstab widersprüchlich: PIXPROMM " + std::to_string(settings.PixProMM) + " sind " +
         dpiOf(settings.PixProMM) + " dpi, " + job;
}

double exactFactorX(const Resolution& resolution, const JobScale& scale) {
  // The resolution must be above 0, which isPlausible ensures for both axes.
  return scale.unitsPerMm() / resolution.xPerMm;
}

double exactFactorY(const Resolution& resolution, const JobScale& scale) {
  return scale.unitsPerMm() / resolution.yPerMm;
}

ConvertSettings settingsAtResolution(ConvertSettings current, const ConvertSettings& ini,
                                     const Resolution& resolution, const JobScale& scale) {
  // The casts lose nothing, since wholeFactor stays within 1 to 0xFFFF.
  current.BmpXFaktor = static_cast<std::uint16_t>(wholeFactor(exactFactorX(resolution, scale)));
  current.BmpYFaktor = static_cast<std::uint16_t>(wholeFactor(exactFactorY(resolution, scale)));
  current.PixProMM = setting(resolution.xPerMm);
  // The hole sizes start from the INI's values and not from the current ones, so that applying a
  // second resolution does not scale them twice.
  current.PixProDrill = scaled(ini.PixProDrill, resolution.xPerMm, ini.PixProMM);
  current.PixProDrillMin = scaled(ini.PixProDrillMin, resolution.xPerMm, ini.PixProMM);
  return current;
}

std::string resolutionText(const Resolution& resolution, const ConvertSettings& settings) {
  const std::string x = dpiOf(resolution.xPerMm);
  const std::string y = dpiOf(resolution.yPerMm);
  const std::string fx = std::to_string(settings.BmpXFaktor);
  const std::string fy = std::to_string(settings.BmpYFaktor);
  // One differing pair is enough to write out both, so equal factors can appear as 4 × 4.
  const bool same = x == y && fx == fy;
  return (same ? x : x + " × " + y) + " dpi: Faktor " + (same ? fx : fx + " × " + fy) +
         ", PIXPROMM " + std::to_string(settings.PixProMM);
}

}  // namespace talvoren
