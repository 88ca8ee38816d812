/*
 * Each command hands the working picture, the settings and the job scale to its raster routine,
 * together with the job's plot buffer.
 */
#include "app/morvel.h"
#include "raster/grey_milling.h"
#include "raster/line_scan.h"

namespace talvoren {

void TMorvel::MenuabtastenClick() {
  BMPAbtasten(host_, buffer_, picture(), settings_, jobScale());
}

void TMorvel::MenuabtastennegClick() {
  BMPAbtastNeg(host_, buffer_, picture(), settings_, jobScale());
}

void TMorvel::MenuGrauWertClick() {
  BMPGrauWerte(host_, buffer_, picture(), settings_, jobScale());
}

}  // namespace talvoren
