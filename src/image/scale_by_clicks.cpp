#include "image/scale_by_clicks.h"

#include <cmath>
#include <optional>
#include <string>

#include "platform/rounding.h"
#include "plot/true_size.h"

namespace talvoren {

namespace {

constexpr int kPollMilliseconds = 200;

// Pumps every 200 ms until a click that counts arrives; nullopt when the user abandoned the wait
// instead.
template <typename Counts>
std::optional<PixelPoint> waitForClick(Progress& progress, Counts counts) {
  for (;;) {
    progress.pump();
    progress.sleep(kPollMilliseconds);
    const std::optional<PixelPoint> click = progress.takeClick();
    if (click && counts(*click)) return click;
    if (progress.takeCancelRequest()) return std::nullopt;
  }
}

std::string keptFactorsText(const char* reason, const ConvertSettings& settings) {
  return std::string("Skalierung verworfen: ") + reason + ", Faktoren bleiben " +
         std::to_string(settings.BmpXFaktor) + "/" + std::to_string(settings.BmpYFaktor);
}

// The plot units per pixel for two points 100 mm apart: the plot units of 100 mm (3939 by
// default) / their distance in whole pixels; 0 when the points coincide.
double exactScaleFactor(PixelPoint p1, PixelPoint p2, const JobScale& scale) {
  // In floating point: the squares of far-apart clicks would overflow 32-bit integers.
  const double dx = static_cast<double>(p1.x) - p2.x;
  const double dy = static_cast<double>(p1.y) - p2.y;
  const long long distance = roundHalfEven(std::sqrt(dx * dx + dy * dy));
  return distance == 0 ? 0 : 100.0 * scale.unitsPerMm() / static_cast<double>(distance);
}

}  // namespace

void BMPScale(Progress& progress, ConvertSettings& settings, const JobScale& scale) {
  // An Esc or a click given before this command started is not meant for it.
  progress.takeCancelRequest();
  progress.takeClick();

  // Point 1 is the first click with x above 0, point 2 the first click after it with y above 0.
  progress.setMitteilung("Skalierung Punkt1 100mm anklicken");
  const std::optional<PixelPoint> first =
      waitForClick(progress, [](PixelPoint p) { return p.x > 0; });
  if (!first) {
    progress.setMitteilung("Skalierung abgebrochen");
    return;
  }
  progress.setMitteilung("Skalierung Punkt2 100mm anklicken");
  const std::optional<PixelPoint> second =
      waitForClick(progress, [](PixelPoint p) { return p.y > 0; });
  if (!second) {
    progress.setMitteilung("Skalierung abgebrochen");
    return;
  }
  const PixelPoint p1 = *first;
  const PixelPoint p2 = *second;

  // A factor of 0 would make every later preview divide by zero: keep the old ones.
  if (p1 == p2) {
    progress.setMitteilung(keptFactorsText("beide Punkte gleich", settings));
    return;
  }
  // 0 when the points lie so far apart that the factor rounds to 0.
  const double exact = exactScaleFactor(p1, p2, scale);
  const auto factor = static_cast<int>(roundHalfEven(exact));
  if (factor == 0) {
    progress.setMitteilung(keptFactorsText("Punkte zu weit auseinander", settings));
    return;
  }
  settings.BmpXFaktor = static_cast<std::uint16_t>(factor);
  settings.BmpYFaktor = static_cast<std::uint16_t>(factor);
  progress.setMitteilung("Skalierung:" + std::to_string(factor));
  if (const std::optional<std::string> notice = factorRoundingNotice(exact, factor))
    progress.noticeBox(*notice);
}

}  // namespace talvoren
