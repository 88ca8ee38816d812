#pragma once

#include "platform/picture.h"
#include "platform/progress.h"
#include "plot/convert_settings.h"
#include "plot/plot_buffer.h"

namespace talvoren {

// Grey-value milling: the picture cut into cells of RasterHor x RasterHor pixels, one zigzag line
// along the top row of every band of cells, with a tooth into each cell as deep as the cell is
// dark; the bands run down to the first one wholly below the picture. Every move is drawn red.
void BMPGrauWerte(Progress& progress, PlotBuffer& buffer, Picture& picture,
                  const ConvertSettings& settings, const JobScale& scale);

}  // namespace talvoren
