/*
 * Works out how wide a V-bit cuts at a given depth and words the result or the refusal. slope()
 * holds the geometry: vBitWidthMm uses it to get from depth to width, and disagreementText turns
 * it round to get from a stated width to the depth needed. vBitWidthAt takes the milling depth as
 * a Z value, negative below the surface, and returns either a width or an error text.
 */
#include "app/v_bit.h"

#include <cmath>
#include <numbers>

#include "app/isolation_settings.h"
#include "plot/german_number.h"

namespace talvoren {

namespace {

// WERKZEUG_MM given beside the bit may be rounded by hand to this much.
constexpr double kAgreeMm = 0.005;

std::string shortDecimal(double value) {
  return germanShortDecimal(value, 3);
}

// The width gained per millimetre of depth, both flanks together: for 30° it is 2 tan 15°, about
// 0.536.
double slope(const VBit& bit) {
  return 2 * std::tan(bit.angleDegrees / 2 * std::numbers::pi / 180);
}

// "30° mit 0,1 mm Spitze schneidet bei 0,1 mm Frästiefe 0,154 mm breit"
std::string cutText(const VBit& bit, double depthMm, double widthMm) {
  return shortDecimal(bit.angleDegrees) + "° mit " + shortDecimal(bit.tipMm) +
         " mm Spitze schneidet bei " + shortDecimal(depthMm) + " mm Frästiefe " +
         shortDecimal(widthMm) + " mm breit";
}

// WERKZEUG_MM that the bit cannot cut at the milling depth: the depth it would need, if any.
std::string disagreementText(const VBit& bit, double depthMm, double widthMm, double stated) {
  std::string text = "WERKZEUG_MM = " + shortDecimal(stated) +
                     " passt nicht zum V-Stichel: " + cutText(bit, depthMm, widthMm) + "; ";
  // At or below the tip's width the formula would give a depth of zero or less, so this case has
  // its own text.
  if (stated <= bit.tipMm)
    return text + "so schmal schneidet er in keiner Tiefe (die Spitze ist schon " +
           shortDecimal(bit.tipMm) + " mm breit). WERKZEUG_MM weglassen oder anpassen";
  // For 30°, a 0.1 mm tip and 0.2 mm stated: 0.1 / 0.536 gives about 0.187 mm.
  const double needed = (stated - bit.tipMm) / slope(bit);
  return text + shortDecimal(stated) + " mm schneidet er bei " + shortDecimal(needed) +
         " mm Frästiefe (FRAESTIEFE = -" + shortDecimal(needed) +
         "). WERKZEUG_MM weglassen oder anpassen";
}

}  // namespace

double vBitWidthMm(const VBit& bit, double depthMm) {
  return bit.tipMm + depthMm * slope(bit);
}

VBitWidth vBitWidthAt(const VBit& bit, double millDepth, std::optional<double> statedWidthMm) {
  const double depth = -millDepth;
  const double width = vBitWidthMm(bit, depth);
  if (width > kMaxIsolationToolMm)
    return {std::nullopt, "V-Stichel zu breit zum Isolieren: " + cutText(bit, depth, width) +
                              ", höchstens " + shortDecimal(kMaxIsolationToolMm) +
                              " mm gehen (FRAESTIEFE oder VWINKEL kleiner)"};
  // At 0.1 mm depth the 30° bit with a 0.1 mm tip cuts 0.1536 mm: a stated 0.15 is accepted, 0.16
  // is refused. The computed width is what is returned, not the rounded one.
  if (statedWidthMm && std::fabs(*statedWidthMm - width) > kAgreeMm)
    return {std::nullopt, disagreementText(bit, depth, width, *statedWidthMm)};
  return {width, {}};
}

// The width is printed as given and not computed again, so the caller must pass the one that
// belongs to this bit and depth.
std::string vBitText(const VBit& bit, double millDepth, double widthMm) {
  return "V-Stichel " + shortDecimal(bit.angleDegrees) + "° mit " + shortDecimal(bit.tipMm) +
         " mm Spitze, " + shortDecimal(-millDepth) + " mm tief: " + shortDecimal(widthMm) +
         " mm breit";
}

}  // namespace talvoren
