#pragma once

#include <optional>
#include <string>

#include "platform/picture.h"
#include "platform/progress.h"
#include "plot/board_geometry.h"
#include "plot/convert_settings.h"
#include "plot/design_frame.h"
#include "plot/job_scale.h"
#include "plot/plot_buffer.h"
#include "vector/isolation_order.h"

namespace talvoren {

// How to isolate: the tool and its passes from section "ISOLATION", and the machine's Y
// direction, which the caller knows.
struct IsolationSettings {
  double toolMm = 0.2;    // "WERKZEUG_MM": cutting width at the milling depth
  int passes = 2;         // "DURCHGAENGE"
  double overlap = 0.25;  // "UEBERLAPPUNG": of neighbouring passes, a fraction
  bool climb = true;      // "RICHTUNG": GLEICHLAUF (climb) or GEGENLAUF (conventional)
  // "ENGSTELLEN": where two copper areas lie closer than the tool, TRENNEN (true) cuts along the
  // middle between them, into both; MELDEN leaves the copper whole and reports the place.
  bool separateNarrow = false;
  bool machineYUp = true;  // the G-code writes Y = -y
  // What steps between cuts take on the machine: with them, the cuts are joined where the tool
  // can stay down, off the copper, and that is quicker; without, every cut is milled on its own.
  std::optional<StepCosts> steps;
  // The design frame of a board's layer: the notice gives its places in the design program's
  // millimetres; without one, from the picture's top-left corner.
  std::optional<DesignFrame> frame;
  // A board's back is milled turned over about this line: its places are turned back, to lie
  // where the design has them.
  std::optional<MirrorLine> turnedOver;
};

// The distance of pass k from the copper in pixels of the job's scale: d / 2 + k * d *
// (1 - overlap), d the tool's diameter.
double passDistance(const IsolationSettings& settings, const JobScale& scale, int k);

// "1 Stelle", "2 Stellen".
std::string placesText(std::size_t places);
// Where a place lies: in the frame's design millimetres (a board's back turned back), or in mm
// from the picture's top-left corner.
std::string placeText(PixelPoint at, const JobScale& scale, const IsolationSettings& isolation);

// Isolation milling: passes around the dark areas (the copper) at the tool's distances, from an
// exact distance transform, traced by the contour follower, and cuts along the middle of the
// places where the first pass cannot run between two areas (where the tool does not fit, only
// with separateNarrow). The cuts are ordered for short travel and joined where the tool can stay
// down; the job replaces the buffer's and is drawn over the picture, whose copper stays. Then
// the tool is swept along the job: every place where unmilled board still joins two copper
// areas is marked in the picture. The tool's millimetres become pixels at the job's scale, the
// one its G-code is written at; the pixels must be square there.
// Returns the notice of the shorts left and of the places cut into copper; empty when there
// are none, or when no job was made.
[[nodiscard]] std::string ScanIsolation(Progress& progress, PlotBuffer& buffer, Picture& picture,
                                        const ConvertSettings& settings, const JobScale& scale,
                                        const IsolationSettings& isolation);

}  // namespace talvoren
