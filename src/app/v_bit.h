#pragma once

#include <optional>
#include <string>

namespace talvoren {

// A V-bit ("WERKZEUG=V" in [ISOLATION]): a point of the given included angle whose tip is ground
// flat to a small width, so that how wide it cuts depends on how deep it goes.
struct VBit {
  double angleDegrees = 30;  // "VWINKEL"
  double tipMm = 0.1;        // "VSPITZE_MM"
};

// The width a V-bit cuts at the surface with its tip depthMm deep: tip + 2 depth tan(angle / 2).
double vBitWidthMm(const VBit& bit, double depthMm);

// The width a V-bit cuts at the milling depth (FRAESTIEFE, Z below the surface), checked against
// the widest tool isolation takes and against WERKZEUG_MM when that is given too; or the German
// refusal with the numbers.
struct VBitWidth {
  std::optional<double> widthMm;
  std::string error;
};
VBitWidth vBitWidthAt(const VBit& bit, double millDepth, std::optional<double> statedWidthMm);

// "V-Stichel 30° mit 0,1 mm Spitze, 0,1 mm tief: 0,154 mm breit"
std::string vBitText(const VBit& bit, double millDepth, double widthMm);

}  // namespace talvoren
