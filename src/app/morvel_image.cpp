/*
 * Passes the picture commands on to the image routines, which work on the working picture or, for
 * scaling, on the settings.
 */
#include "app/morvel.h"
#include "image/adjust_resolution.h"
#include "image/invert_colors.h"
#include "image/make_mono.h"
#include "image/mirror_picture.h"
#include "image/scale_by_clicks.h"
#include "image/smooth_contours.h"

namespace talvoren {

void TMorvel::MenuSpiegelnClick() {
  BMPSpiegeln(host_, picture());
}

void TMorvel::MenuSkalierClick() {
  BMPScale(host_, settings_, jobScale());
}

void TMorvel::MenuToMonoClick() {
  MakeMono(host_, buffer_, picture(), jobScale());
}

void TMorvel::MenuInvertClick() {
  InvertColors(host_, picture());
}

void TMorvel::MenuAufloesungClick() {
  // takeSettingsFromResolution dereferences the picture's resolution, so it runs only after
  // AdjustResolution has returned true.
  if (!AdjustResolution(host_, picture(), jobScale())) return;
  takeSettingsFromResolution("Auflösung angepasst");
}

void TMorvel::MenuGlatenClick() {
  SmoothContours(host_, picture());
}

}  // namespace talvoren
