#include "image/scale_by_clicks.h"

#include <cmath>
#include <string>

#include "plot/rounding.h"

namespace talvoren {

namespace {

// Plot units in 100 mm, as the machine counts them.
constexpr double kUnitsIn100mm = 3939.0;
constexpr int kPollMilliseconds = 200;

// Pumps every 200 ms until clicked() holds; false when the user abandoned the wait instead.
template <typename Clicked>
bool waitForClick(Host& host, Clicked clicked) {
  for (;;) {
    host.pump();
    host.sleep(kPollMilliseconds);
    if (clicked()) return true;
    if (host.takeCancelRequest()) return false;
  }
}

std::string keptFactorsText(const char* reason, const ConvertSettings& settings) {
  return std::string("Skalierung verworfen: ") + reason + ", Faktoren bleiben " +
         std::to_string(settings.BmpXFaktor) + "/" + std::to_string(settings.BmpYFaktor);
}

// The plot units per pixel for two points 100 mm apart: 3939 / their distance, rounded; 0 when
// the points coincide or lie so far apart that the factor rounds to 0.
int scaleFactor(Point p1, Point p2) {
  // In floating point: the squares of far-apart clicks would overflow 32-bit integers.
  const double dx = static_cast<double>(p1.x) - p2.x;
  const double dy = static_cast<double>(p1.y) - p2.y;
  const long long distance = roundHalfEven(std::sqrt(dx * dx + dy * dy));
  if (distance == 0) return 0;
  return static_cast<int>(roundHalfEven(kUnitsIn100mm / static_cast<double>(distance)));
}

}  // namespace

void BMPScale(Host& host, Point& clickPoint, ConvertSettings& settings) {
  // An Esc given before this command started is not meant for it.
  host.takeCancelRequest();

  // Point 1 counts once a click has x above 0, point 2 once a click has y above 0.
  clickPoint.x = 0;
  host.setMitteilung("Skalierung Punkt1 100mm anklicken");
  if (!waitForClick(host, [&] { return clickPoint.x > 0; })) {
    host.setMitteilung("Skalierung abgebrochen");
    return;
  }
  const Point p1 = clickPoint;
  host.setMitteilung("Skalierung Punkt2 100mm anklicken");
  clickPoint.y = 0;
  if (!waitForClick(host, [&] { return clickPoint.y > 0; })) {
    host.setMitteilung("Skalierung abgebrochen");
    return;
  }
  const Point p2 = clickPoint;

  // A factor of 0 would make every later preview divide by zero: keep the old ones.
  if (p1 == p2) {
    host.setMitteilung(keptFactorsText("beide Punkte gleich", settings));
    return;
  }
  const int factor = scaleFactor(p1, p2);
  if (factor == 0) {
    host.setMitteilung(keptFactorsText("Punkte zu weit auseinander", settings));
    return;
  }
  settings.BmpXFaktor = static_cast<std::uint16_t>(factor);
  settings.BmpYFaktor = static_cast<std::uint16_t>(factor);
  host.setMitteilung("Skalierung:" + std::to_string(factor));
}

}  // namespace talvoren
