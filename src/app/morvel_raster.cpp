#include "app/morvel.h"
#include "raster/grey_milling.h"
#include "raster/line_scan.h"

namespace talvoren {

void TMorvel::MenuabtastenClick() {
  BMPAbtasten(host_, buffer_, picture(), settings_);
}

void TMorvel::MenuabtastennegClick() {
  BMPAbtastNeg(host_, buffer_, picture(), settings_);
}

void TMorvel::MenuGrauWertClick() {
  BMPGrauWerte(host_, buffer_, picture(), settings_);
}

}  // namespace talvoren
