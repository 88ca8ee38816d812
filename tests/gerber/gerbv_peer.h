#pragma once

#include <optional>
#include <string>

#include "app/gerber_layer.h"
#include "platform/gerber_reply.h"
#include "platform/picture.h"
#include "support/temp_dir.h"

namespace talvoren::test {

// gerbv's example boards, as the Debian package installs them.
std::string gerbvExample(const std::string& name);

// gerbv's own PNG export of a layer at pixelsPerMm, black on white without a border, as a
// picture (through ImageMagick to a 1-bit BMP); its lower-left pixel lies at the extent's
// lower-left corner.
Picture gerbvRendering(const std::string& layer, double pixelsPerMm, const TempDir& dir);

// talvoren-gerber's reply for a layer.
GerberReply helperReply(const std::string& layer, const GerberSettings& settings,
                        std::optional<DesignPoint> corner = std::nullopt);

// The share of gerbv's pixels that ours match when gerbv's picture is laid on ours with its
// lower-left corner at ours's (left, bottom) pixel; 0 when it does not fit inside ours.
double agreement(const Picture& ours, const Picture& gerbv, int left, int bottom);

}  // namespace talvoren::test
