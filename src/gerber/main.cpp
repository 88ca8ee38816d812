// talvoren-gerber: renders one Gerber layer into black and white pixels for the main programs,
// which start it for every layer they open. It is a program of its own because the library it
// uses draws with GDK 2, changes the process-wide locale, keeps global state and ends the whole
// process on some malformed files; whatever happens here, the main programs carry on.
//
//   talvoren-gerber --pixels-per-mm P --margin-mm M --max-pixels N [--corner X Y] FILE
//   talvoren-gerber --measure FILE
//   talvoren-gerber --drawing --chord-mm C --max-pixels N FILE
//
// The second form replies with the layer's extent and the box of its lines alone; the third
// with the layer's drawing (an outline's lines, arcs as chords that stay within C mm of them)
// instead of its picture, N being the most lines it may have.
//
// The reply (platform/gerber_reply.h) goes to the standard output the program was started with;
// everything the library prints goes to standard error.

#include <cairo.h>
#include <gerbv.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/decimal.h"
#include "platform/file_io.h"
#include "platform/gerber_reply.h"
#include "platform/io_error.h"

namespace talvoren {
namespace {

constexpr double kMmPerInch = 25.4;
// Rendered in tiles of at most this many pixels a side: cairo's image surfaces stop at 32,767,
// and a band at a time keeps the memory small whatever the picture's size.
constexpr std::uint64_t kTile = 4096;

struct Request {
  bool drawing = false;
  double chordMm = 0;
  double pixelsPerMm = 0;
  double marginMm = 0;
  std::uint64_t maxPixels = 0;
  std::optional<DesignPoint> corner;
  bool measure = false;  // only the layer's extents, no picture
  std::string file;
};

// Sets value to the finite number that the whole text is; false, and value untouched, otherwise.
bool parseNumber(const char* text, double& value) {
  const std::optional<double> number = parseFiniteDouble(text);
  if (number) value = *number;
  return number.has_value();
}

std::optional<Request> parseRequest(int argc, char** argv) {
  Request r;
  int i = 1;
  for (; i + 1 < argc; ++i) {
    const std::string_view option(argv[i]);
    bool ok = false;
    if (option == "--measure") {
      ok = r.measure = true;
    } else if (option == "--pixels-per-mm") {
      ok = parseNumber(argv[++i], r.pixelsPerMm) && r.pixelsPerMm > 0;
    } else if (option == "--margin-mm") {
      ok = parseNumber(argv[++i], r.marginMm) && r.marginMm >= 0;
    } else if (option == "--max-pixels") {
      const auto count = parseDecimal<std::uint64_t>(argv[++i]);
      ok = count.has_value();
      if (count) r.maxPixels = *count;
    } else if (option == "--drawing") {
      r.drawing = true;
      ok = true;
    } else if (option == "--chord-mm") {
      ok = parseNumber(argv[++i], r.chordMm) && r.chordMm > 0;
    } else if (option == "--corner" && i + 2 < argc) {
      DesignPoint c;
      ok = parseNumber(argv[i + 1], c.x) && parseNumber(argv[i + 2], c.y);
      r.corner = c;
      i += 2;
    } else if (option == "--") {
      ++i;
      break;
    } else {
      break;
    }
    if (!ok) return std::nullopt;
  }
  const bool complete = r.measure || (r.drawing ? r.chordMm > 0 && r.maxPixels > 0
                                                : r.pixelsPerMm > 0 && r.maxPixels > 0);
  if (i != argc - 1 || !complete) return std::nullopt;
  r.file = argv[i];
  return r;
}

// One band of rows of the picture, as packed bits, rendered tile by tile.
class BandRenderer {
 public:
  BandRenderer(gerbv_fileinfo_t* layer, const LayerPlacement& placement, double pixelsPerMm)
      : layer_(layer), placement_(placement), pixelsPerMm_(pixelsPerMm) {}

  // Rows [top, top + rows) into bits (rows * rowBytes, cleared by the caller).
  bool render(std::uint64_t top, std::uint64_t rows, std::vector<unsigned char>& bits) const {
    for (std::uint64_t left = 0; left < placement_.width; left += kTile) {
      const std::uint64_t columns = std::min(kTile, placement_.width - left);
      if (!renderTile(left, top, columns, rows, bits)) return false;
    }
    return true;
  }

 private:
  bool renderTile(std::uint64_t left, std::uint64_t top, std::uint64_t columns, std::uint64_t rows,
                  std::vector<unsigned char>& bits) const {
    const int w = static_cast<int>(columns);
    const int h = static_cast<int>(rows);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);

    // The tile's lower-left corner in inches, the library's unit, y pointing up.
    gerbv_render_info_t info{};
    info.scaleFactorX = info.scaleFactorY = pixelsPerMm_ * kMmPerInch;
    info.lowerLeftX = (placement_.corner.x + static_cast<double>(left) / pixelsPerMm_) / kMmPerInch;
    info.lowerLeftY =
        (placement_.corner.y - static_cast<double>(top + rows) / pixelsPerMm_) / kMmPerInch;
    info.renderType = GERBV_RENDER_TYPE_CAIRO_NORMAL;
    info.displayWidth = w;
    info.displayHeight = h;
    gerbv_render_layer_to_cairo_target(cr, layer_, &info);
    cairo_surface_flush(surface);

    const unsigned char* data = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    const std::size_t rowBytes = gerberRowBytes(placement_.width);
    for (std::size_t y = 0; y < rows; ++y) {
      const unsigned char* coverage = data + y * stride;
      unsigned char* out = bits.data() + y * rowBytes;
      for (std::size_t x = 0; x < columns; ++x) {
        if (coverage[x] < 128) continue;
        const std::size_t px = left + x;
        out[px >> 3] = static_cast<unsigned char>(out[px >> 3] | (0x80u >> (px & 7)));
      }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return true;
  }

  gerbv_fileinfo_t* layer_;
  LayerPlacement placement_;
  double pixelsPerMm_;
};

// The layer's extent in mm; nullopt when it has nothing drawn.
std::optional<DesignBox> extentOf(const gerbv_image_t& image) {
  const gerbv_image_info_t& i = *image.info;
  if (!(i.min_x <= i.max_x && i.min_y <= i.max_y) || !std::isfinite(i.min_x) ||
      !std::isfinite(i.max_x) || !std::isfinite(i.min_y) || !std::isfinite(i.max_y))
    return std::nullopt;
  return DesignBox{i.min_x * kMmPerInch, i.min_y * kMmPerInch, i.max_x * kMmPerInch,
                   i.max_y * kMmPerInch};
}

// The box of the points the layer's strokes run through and its flashes sit on, in mm: the
// layer's lines without the width of the aperture that draws them. An arc adds the points of
// its circle at 0, 90, 180 and 270 degrees that lie within its sweep.
class PathBox {
 public:
  void add(double xInch, double yInch) {
    const double x = xInch * kMmPerInch;
    const double y = yInch * kMmPerInch;
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const DesignBox point{x, y, x, y};
    box_ = box_ ? box_->unitedWith(point) : point;
  }
  void addArc(const gerbv_cirseg_t& arc) {
    double low = std::min(arc.angle1, arc.angle2);
    double high = std::max(arc.angle1, arc.angle2);
    if (!std::isfinite(low) || !std::isfinite(high)) return;
    // A full turn passes every quarter; a shorter sweep is moved to start within the first turn.
    if (high - low >= 360) {
      low = 0;
      high = 360;
    } else {
      const double turn = std::floor(low / 360) * 360;
      low -= turn;
      high -= turn;
    }
    const double radius = arc.width / 2;
    for (int quarter = static_cast<int>(std::ceil(low / 90)); quarter * 90.0 <= high; ++quarter) {
      const double radians = quarter * 90.0 * std::numbers::pi / 180;
      add(arc.cp_x + radius * std::cos(radians), arc.cp_y + radius * std::sin(radians));
    }
  }
  const std::optional<DesignBox>& box() const { return box_; }

 private:
  std::optional<DesignBox> box_;
};

std::optional<DesignBox> pathsOf(const gerbv_image_t& image) {
  PathBox box;
  for (const gerbv_net_t* net = image.netlist; net != nullptr; net = net->next) {
    if (net->aperture_state == GERBV_APERTURE_STATE_OFF ||
        net->interpolation == GERBV_INTERPOLATION_PAREA_START ||
        net->interpolation == GERBV_INTERPOLATION_PAREA_END ||
        net->interpolation == GERBV_INTERPOLATION_DELETED)
      continue;
    box.add(net->stop_x, net->stop_y);
    if (net->aperture_state == GERBV_APERTURE_STATE_FLASH) continue;
    box.add(net->start_x, net->start_y);
    const bool arc = net->interpolation == GERBV_INTERPOLATION_CW_CIRCULAR ||
                     net->interpolation == GERBV_INTERPOLATION_CCW_CIRCULAR;
    if (arc && net->cirseg != nullptr) box.addArc(*net->cirseg);
  }
  return box.box();
}

void send(int out, std::string_view bytes) {
  writeAll(out, bytes, "Standardausgabe");
}

struct ProjectDeleter {
  void operator()(gerbv_project_t* project) const { gerbv_destroy_project(project); }
};
using Project = std::unique_ptr<gerbv_project_t, ProjectDeleter>;

// The first aperture the layer draws with but never defines: the library draws nothing for it,
// and the pads it should have made would be missing without a word. Regions are filled whatever
// aperture is selected.
std::optional<int> undefinedAperture(const gerbv_image_t& image) {
  bool inRegion = false;
  for (const gerbv_net_t* net = image.netlist; net != nullptr; net = net->next) {
    // A region's nets, its end among them, carry no aperture of their own.
    if (net->interpolation == GERBV_INTERPOLATION_PAREA_START) inRegion = true;
    if (inRegion) {
      inRegion = net->interpolation != GERBV_INTERPOLATION_PAREA_END;
      continue;
    }
    if (net->aperture_state == GERBV_APERTURE_STATE_OFF ||
        net->interpolation == GERBV_INTERPOLATION_DELETED)
      continue;
    const int number = net->aperture;
    if (number < 0 || number >= APERTURE_MAX || image.aperture[number] == nullptr) return number;
  }
  return std::nullopt;
}

// Why the parsed layer cannot be used; empty when it can.
std::string refusalOf(const gerbv_fileinfo_t* layer) {
  if (layer == nullptr || layer->image == nullptr ||
      layer->image->layertype != GERBV_LAYERTYPE_RS274X)
    return "keine RS-274X-Daten in der Datei";
  // A file cut short still draws what it has; without its end code the rest of the board
  // would be lost without a word.
  const gerbv_stats_t* stats = layer->image->gerbv_stats;
  if (stats != nullptr && stats->M2 == 0)
    return "die Datei ist unvollständig, ihr Endbefehl M02 fehlt";
  if (const std::optional<int> aperture = undefinedAperture(*layer->image))
    return "die Blende D" + std::to_string(*aperture) + " wird benutzt, aber nie definiert";
  if (!extentOf(*layer->image)) return "die Datei zeichnet nichts";
  return {};
}

// To the nanometre, finer than any file's format, so that the inch the library keeps gives the
// file's own millimetres back.
DesignPoint mmOf(double xInch, double yInch) {
  auto mm = [](double inch) { return std::round(inch * kMmPerInch * 1e6) / 1e6; };
  return {mm(xInch), mm(yInch)};
}

// A drawing that the library moves, turns, mirrors, scales or repeats as it renders would reach
// us with the file's own coordinates: such a file is refused rather than cut in the wrong place.
bool drawnWhereWritten(const gerbv_image_t& image) {
  const gerbv_image_info_t& info = *image.info;
  if (info.offsetA != 0 || info.offsetB != 0 || info.imageRotation != 0) return false;
  for (const gerbv_net_t* net = image.netlist; net != nullptr; net = net->next) {
    const gerbv_layer_t* l = net->layer;
    if (l != nullptr && (l->rotation != 0 || l->stepAndRepeat.X > 1 || l->stepAndRepeat.Y > 1))
      return false;
    const gerbv_netstate_t* s = net->state;
    if (s != nullptr && (s->offsetA != 0 || s->offsetB != 0 || s->scaleA != 1 || s->scaleB != 1 ||
                         s->mirrorState != GERBV_MIRROR_STATE_NOMIRROR ||
                         s->axisSelect != GERBV_AXIS_SELECT_NOSELECT))
      return false;
  }
  return true;
}

// An arc as chords from its start to its end whose middles stay within chordMm of it.
void addArc(const gerbv_net_t& net, double chordMm, std::vector<DesignLine>& lines) {
  const gerbv_cirseg_t& arc = *net.cirseg;
  const double radius = arc.width / 2 * kMmPerInch;
  const double sweep = (arc.angle2 - arc.angle1) * M_PI / 180;
  const double most = radius > chordMm ? 2 * std::acos(1 - chordMm / radius) : M_PI;
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / most)));
  DesignPoint from = mmOf(net.start_x, net.start_y);
  const double start = arc.angle1 * M_PI / 180;
  for (int k = 1; k <= pieces; ++k) {
    // The last chord ends where the file says the arc ends.
    const double a = start + sweep * k / pieces;
    const DesignPoint to = k == pieces ? mmOf(net.stop_x, net.stop_y)
                                       : mmOf(arc.cp_x + arc.width / 2 * std::cos(a),
                                              arc.cp_y + arc.width / 2 * std::sin(a));
    lines.push_back({from, to});
    from = to;
  }
}

// Every drawn line, arc and region edge of the layer; flashes and moves are no part of a drawing.
std::vector<DesignLine> drawingOf(const gerbv_image_t& image, double chordMm) {
  std::vector<DesignLine> lines;
  for (const gerbv_net_t* net = image.netlist; net != nullptr; net = net->next) {
    const gerbv_interpolation_t how = net->interpolation;
    if (net->aperture_state != GERBV_APERTURE_STATE_ON || how == GERBV_INTERPOLATION_DELETED ||
        how == GERBV_INTERPOLATION_PAREA_START || how == GERBV_INTERPOLATION_PAREA_END)
      continue;
    const bool arc =
        how == GERBV_INTERPOLATION_CW_CIRCULAR || how == GERBV_INTERPOLATION_CCW_CIRCULAR;
    if (arc && net->cirseg != nullptr) {
      addArc(*net, chordMm, lines);
    } else {
      lines.push_back({mmOf(net->start_x, net->start_y), mmOf(net->stop_x, net->stop_y)});
    }
  }
  return lines;
}

void sendDrawing(const Request& request, const gerbv_image_t& image, int out) {
  if (!drawnWhereWritten(image)) {
    send(out, gerberFailureReply("die Zeichnung ist verschoben, gedreht, gespiegelt, skaliert "
                                 "oder wiederholt; das wird für Umrisse nicht unterstützt"));
    return;
  }
  const std::vector<DesignLine> lines = drawingOf(image, request.chordMm);
  if (lines.size() > request.maxPixels) {
    send(out, gerberFailureReply("die Zeichnung hat zu viele Linien"));
    return;
  }
  send(out, gerberDrawingReply(*extentOf(image), lines));
}

void renderLayer(const Request& request, int out) {
  const Project project(gerbv_create_project());
  gerbv_open_layer_from_filename(project.get(), request.file.c_str());
  gerbv_fileinfo_t* layer = project->file[0];
  if (layer != nullptr && layer->image != nullptr &&
      layer->image->layertype == GERBV_LAYERTYPE_DRILL) {
    send(out, gerberDrillFileReply());
    return;
  }
  const std::string refusal = refusalOf(layer);
  // refusalOf() refuses a missing layer or image; the test says so where they are used.
  if (!refusal.empty() || layer == nullptr || layer->image == nullptr) {
    send(out, gerberFailureReply(refusal));
    return;
  }
  if (request.drawing) return sendDrawing(request, *layer->image, out);
  const DesignBox extent = *extentOf(*layer->image);
  if (request.measure) {
    send(out, gerberMeasuredReply(extent, pathsOf(*layer->image).value_or(extent)));
    return;
  }
  const LayerPlacement placement =
      placeLayer(extent, request.pixelsPerMm, request.marginMm, request.corner);
  if (placement.width == 0 || placement.height == 0) {
    send(out, gerberFailureReply("die Lage liegt ganz links oder oberhalb des Rahmens"));
    return;
  }
  const bool tooBig = placement.pixels() > request.maxPixels;
  send(out, gerberReplyHeader(extent, placement, tooBig));
  if (tooBig) return;

  layer->alpha = 0xFFFF;
  const BandRenderer renderer(layer, placement, request.pixelsPerMm);
  const std::size_t rowBytes = gerberRowBytes(placement.width);
  std::vector<unsigned char> bits;
  for (std::uint64_t top = 0; top < placement.height; top += kTile) {
    const std::uint64_t rows = std::min(kTile, placement.height - top);
    bits.assign(rowBytes * rows, 0);
    // A tile cairo cannot make leaves the reply short, which the reader refuses.
    if (!renderer.render(top, rows, bits)) return;
    send(out, {reinterpret_cast<const char*>(bits.data()), bits.size()});
  }
}

int run(int argc, char** argv) {
  const std::optional<Request> request = parseRequest(argc, argv);
  if (!request) {
    std::fputs(
        "Aufruf: talvoren-gerber --pixels-per-mm P --margin-mm M --max-pixels N "
        "[--corner X Y] DATEI\n"
        "       talvoren-gerber --measure DATEI\n"
        "       talvoren-gerber --drawing --chord-mm C --max-pixels N DATEI\n",
        stderr);
    return 2;
  }
  // The reply gets a descriptor of its own; whatever the library prints on standard output
  // goes to standard error instead, so that it can never corrupt the reply.
  const int out = ::dup(STDOUT_FILENO);
  if (out < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 1;
  try {
    renderLayer(*request, out);
    return 0;
  } catch (const IoError&) {
    return 1;  // the reader has gone: nobody is left to tell
  }
}

}  // namespace
}  // namespace talvoren

int main(int argc, char** argv) {
  return talvoren::run(argc, argv);
}
