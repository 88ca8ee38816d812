/*
 * Holds both ends of one exchange: the functions that compose a reply and parseGerberReply, which
 * takes it apart again and shares the keywords, number forms and row size with them. placeLayer
 * works out the size and corner that the header then carries. The parser goes strictly from line
 * to line: the first line identifies the format, the second and third decide the kind of reply,
 * and whatever follows the last header line must be exactly the announced content. A change to a
 * line's wording or order has to be made on both sides.
 */
#include "platform/gerber_reply.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/decimal.h"

namespace talvoren {

namespace {

// Compared as a whole line, so a reply with another number after the name is refused just like
// foreign output.
constexpr std::string_view kMagic = "TALVOREN-GERBER 1";
constexpr const char* kMalformedReply =
    "unvollständige oder fehlerhafte Antwort des Hilfsprogramms";
constexpr std::uint64_t kMostPixelsAcross = kMostGerberPixelsAcross;

// Rounds a length up to whole pixels: 2.54 mm at 10 pixels per mm is 25.4 and gives 26, while
// 100.0000001 from an inexact product still gives 100.
std::uint64_t pixelsAcross(double length, double pixelsPerMm) {
  // A hair below a whole number of pixels counts as that number, not one more.
  const double pixels = std::ceil(length * pixelsPerMm - 1e-6);
  // Written as a negation so that NaN ends here too, along with zero and negative lengths; the
  // cast below would be undefined for NaN and for negative values of -1 or less.
  if (!(pixels > 0)) return 0;
  // The cap comes before the cast, since a double beyond the integer's range may not be converted.
  return static_cast<std::uint64_t>(std::min(pixels, static_cast<double>(kMostPixelsAcross)));
}

// std::to_chars writes the shortest text that reads back as the same double and ignores the
// locale, so the decimal sign is a point under German settings too. Such a text has at most 24
// characters, so the buffer suffices.
void appendNumber(std::string& out, double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

void appendNumber(std::string& out, std::uint64_t value) {
  out += std::to_string(value);
}

// A cursor over the reply: every read takes exactly what the format allows or fails.
class ReplyReader {
 public:
  explicit ReplyReader(std::string_view bytes) : rest_(bytes) {}

  // The next line without its '\n'; nullopt when there is no complete line.
  std::optional<std::string_view> line() {
    // Only '\n' ends a line; a '\r' before it stays in the line and makes the exact comparisons
    // fail.
    const std::size_t end = rest_.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view l = rest_.substr(0, end);
    rest_.remove_prefix(end + 1);
    return l;
  }
  // What follows the lines read so far. Pixel bytes must be taken from here and not through
  // line(), because any of them may equal '\n'.
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// Splits "KEY a b c" into its words; exactly count numbers must follow the key.
bool splitLine(std::string_view line, std::string_view key, std::size_t count,
               std::vector<std::string_view>& words) {
  // The words are views into the reply's bytes, not copies, and are valid only as long as those
  // bytes are.
  words.clear();
  if (line.substr(0, key.size()) != key) return false;
  line.remove_prefix(key.size());
  while (!line.empty()) {
    // Each word needs one blank before it. This also refuses a longer key: "SIZEX 3 4" leaves "X 3
    // 4" after the key.
    if (line.front() != ' ') return false;
    line.remove_prefix(1);
    const std::size_t end = std::min(line.find(' '), line.size());
    // An empty word means two blanks in a row or a blank at the end of the line, as in "SIZE 3 ".
    if (end == 0) return false;
    words.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
  return words.size() == count;
}

// The array's size sets how many numbers the line must have. On false the array may be partly
// filled and must not be used.
template <std::size_t N>
bool readDoubles(std::optional<std::string_view> line, std::string_view key, double (&values)[N]) {
  std::vector<std::string_view> words;
  if (!line || !splitLine(*line, key, N, words)) return false;
  for (std::size_t i = 0; i < N; ++i) {
    const std::optional<double> value = parseFiniteDouble(words[i]);
    if (!value) return false;
    values[i] = *value;
  }
  return true;
}

// "KEY minX minY maxX maxY\n"
void appendExtent(std::string& out, std::string_view key, const DesignBox& extent) {
  out += key;
  // parseGerberReply assigns the four numbers by position, so this order is part of the format.
  for (double v : {extent.minX, extent.minY, extent.maxX, extent.maxY}) {
    out += ' ';
    appendNumber(out, v);
  }
  out += '\n';
}

// Starts from a fresh reply, so nothing read before the failure reaches the caller; kind is Failed
// by default.
GerberReply failed(std::string reason) {
  GerberReply reply;
  reply.reason = std::move(reason);
  return reply;
}

// Unpacks rows of bits, 1 for copper, into the indexes of black and white pixels.
Picture unpackBits(std::string_view bits, int width, int height) {
  // An empty picture of the same format supplies both the palette and the two indexes, so the
  // indexes fit the palette handed to fromIndexes.
  const Picture probe(0, 0, PixelFormat::Bits1);
  const std::uint8_t copper = probe.matchedIndex(clBlack);
  const std::uint8_t paper = probe.matchedIndex(clWhite);
  const std::size_t rowBytes = gerberRowBytes(static_cast<std::uint64_t>(width));
  // One byte a pixel, eight times the packed size or less; the caller checks the pixel count
  // before this is allocated.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height));
  std::uint8_t* out = pixels.data();
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(bits.data()) +
                      static_cast<std::size_t>(y) * rowBytes;
    for (int x = 0; x < width; ++x) {
      // Pixel 10 lies in byte 1 at bit 7 - 2 = 5. With a width of 10 a row has 2 bytes, and the
      // last 6 bits are padding that is never read.
      const auto byte = row[static_cast<unsigned>(x) >> 3];
      *out++ = (byte >> (7 - (x & 7))) & 1 ? copper : paper;
    }
  }
  return Picture::fromIndexes(width, height, PixelFormat::Bits1, probe.palette(),
                              std::move(pixels));
}

// The lines of a drawing after its "LINIEN n" line, at most maxLines of them, and nothing after.
GerberReply readDrawing(ReplyReader& reader, std::string_view countLine, std::uint64_t maxLines,
                        GerberReply& reply) {
  std::vector<std::string_view> count;
  if (!splitLine(countLine, "LINIEN", 1, count)) return failed(kMalformedReply);
  const auto n = parseDecimal<std::uint64_t>(count[0]);
  if (!n) return failed(kMalformedReply);
  // Checked before reserve, so the announced number alone cannot ask for more than maxLines
  // entries.
  if (*n > maxLines) return failed("Zeichnung mit mehr Linien als erlaubt");
  reply.lines.reserve(static_cast<std::size_t>(*n));
  for (std::uint64_t i = 0; i < *n; ++i) {
    double v[4];
    if (!readDoubles(reader.line(), "L", v)) return failed(kMalformedReply);
    reply.lines.push_back({{v[0], v[1]}, {v[2], v[3]}});
  }
  if (!reader.rest().empty()) return failed(kMalformedReply);
  reply.kind = GerberReply::Kind::Drawing;
  // reply is a reference, so without the move the whole vector of lines would be copied.
  return std::move(reply);
}

}  // namespace

LayerPlacement placeLayer(const DesignBox& extent, double pixelsPerMm, double marginMm,
                          std::optional<DesignPoint> corner) {
  LayerPlacement placement;
  if (corner) {
    placement.corner = *corner;
    // The corner is fixed, so only the right and bottom edges follow the extent: with maxX 50,
    // margin 2 and corner x 10 at 10 pixels per mm, the width is 420. A negative distance becomes
    // 0.
    placement.width = pixelsAcross(extent.maxX + marginMm - corner->x, pixelsPerMm);
    placement.height = pixelsAcross(corner->y - (extent.minY - marginMm), pixelsPerMm);
    return placement;
  }
  // The margin is rounded to whole pixels first and then turned back into millimetres: 1.25 mm at
  // 10 pixels per mm is 13 pixels, drawn as 1.3 mm.
  const std::uint64_t margin = pixelsAcross(marginMm, pixelsPerMm);
  const double marginAsDrawn = static_cast<double>(margin) / pixelsPerMm;
  placement.width = std::min(kMostPixelsAcross,
                             2 * margin + pixelsAcross(extent.maxX - extent.minX, pixelsPerMm));
  // Must be settled before the corner, whose y is counted up from the bottom edge by this height.
  // An extent from 0 to 20 mm with 13 pixels of margin gives 226 pixels, a bottom at -1.3 and a
  // corner y of 21.3.
  placement.height = std::min(kMostPixelsAcross,
                              2 * margin + pixelsAcross(extent.maxY - extent.minY, pixelsPerMm));
  // The grid starts at the lower-left corner, where the layer's own coordinates start.
  placement.corner = {
      extent.minX - marginAsDrawn,
      extent.minY - marginAsDrawn + static_cast<double>(placement.height) / pixelsPerMm};
  return placement;
}

// Rounds up to whole bytes: 8 pixels take 1 byte, 9 take 2, and 0 take none.
std::size_t gerberRowBytes(std::uint64_t width) {
  return static_cast<std::size_t>((width + 7) / 8);
}

std::string gerberReplyHeader(const DesignBox& extent, const LayerPlacement& placement,
                              bool tooBig) {
  std::string out = std::string(kMagic) + '\n';
  appendExtent(out, "EXTENT", extent);
  out += "CORNER ";
  appendNumber(out, placement.corner.x);
  out += ' ';
  appendNumber(out, placement.corner.y);
  out += "\nSIZE ";
  appendNumber(out, placement.width);
  out += ' ';
  appendNumber(out, placement.height);
  out += '\n';
  if (tooBig) {
    out += "ZU-GROSS\n";
  } else {
    out += "BITS ";
    // Counts only the bytes after this line's '\n'; the parser demands exactly that many.
    appendNumber(out, gerberRowBytes(placement.width) * placement.height);
    out += '\n';
  }
  return out;
}

std::string gerberMeasuredReply(const DesignBox& extent, const DesignBox& paths) {
  std::string out = std::string(kMagic) + '\n';
  appendExtent(out, "EXTENT", extent);
  appendExtent(out, "PATHS", paths);
  return out;
}

// The reason must be a single line of at most 500 bytes without control characters, or
// parseGerberReply replaces it with its general text.
std::string gerberFailureReply(const std::string& reason) {
  return std::string(kMagic) + "\nFEHLER " + reason + "\n";
}

std::string gerberDrillFileReply() {
  return std::string(kMagic) + "\nBOHRDATEI\n";
}

std::string gerberDrawingReply(const DesignBox& extent, const std::vector<DesignLine>& lines) {
  std::string out = std::string(kMagic) + '\n';
  appendExtent(out, "EXTENT", extent);
  out += "LINIEN ";
  // The cast picks the integer overload even where std::size_t and std::uint64_t are different
  // types, which would make the call ambiguous.
  appendNumber(out, static_cast<std::uint64_t>(lines.size()));
  out += '\n';
  for (const DesignLine& l : lines) {
    out += "L ";
    appendNumber(out, l.from.x);
    out += ' ';
    appendNumber(out, l.from.y);
    out += ' ';
    appendNumber(out, l.to.x);
    out += ' ';
    appendNumber(out, l.to.y);
    out += '\n';
  }
  return out;
}

GerberReply parseGerberReply(std::string_view bytes, std::uint64_t maxPixels) {
  ReplyReader reader(bytes);
  // A missing line is nullopt and compares unequal, so empty input fails here.
  if (reader.line() != kMagic) return failed(kMalformedReply);

  const std::optional<std::string_view> second = reader.line();
  if (second == "BOHRDATEI" && reader.rest().empty()) {
    GerberReply reply;
    reply.kind = GerberReply::Kind::DrillFile;
    return reply;
  }
  if (second && second->starts_with("FEHLER ") && reader.rest().empty()) {
    const std::string_view reason = second->substr(7);
    // The helper's reason is shown to the user: printable text only, and not a page of it.
    const bool printable = !reason.empty() && reason.size() <= 500 &&
                           std::all_of(reason.begin(), reason.end(), [](char c) {
                             // The cast keeps the bytes of UTF-8 umlauts, negative where char is
                             // signed, from counting as control characters.
                             return static_cast<unsigned char>(c) >= 0x20;
                           });
    return failed(printable ? std::string(reason) : kMalformedReply);
  }

  GerberReply reply;
  double extent[4];
  double corner[2];
  std::vector<std::string_view> size;
  if (!readDoubles(second, "EXTENT", extent)) return failed(kMalformedReply);
  reply.extent = {extent[0], extent[1], extent[2], extent[3]};
  const std::optional<std::string_view> third = reader.line();
  if (third && third->starts_with("PATHS ")) {
    double paths[4];
    if (!readDoubles(third, "PATHS", paths) || !reader.rest().empty())
      return failed(kMalformedReply);
    reply.paths = {paths[0], paths[1], paths[2], paths[3]};
    reply.kind = GerberReply::Kind::Measured;
    return reply;
  }
  if (third && third->starts_with("LINIEN")) return readDrawing(reader, *third, maxPixels, reply);
  if (!readDoubles(third, "CORNER", corner)) return failed(kMalformedReply);
  const std::optional<std::string_view> sizeLine = reader.line();
  if (!sizeLine || !splitLine(*sizeLine, "SIZE", 2, size)) return failed(kMalformedReply);
  const auto width = parseDecimal<std::uint64_t>(size[0]);
  const auto height = parseDecimal<std::uint64_t>(size[1]);
  // Bounds each side before pixels() multiplies them: at most 10^18, which fits 64 bits, and each
  // side fits an int for unpackBits.
  if (!width || !height || static_cast<double>(*width) > kMostPixelsAcross ||
      static_cast<double>(*height) > kMostPixelsAcross)
    return failed(kMalformedReply);
  reply.placement.width = *width;
  reply.placement.height = *height;
  reply.placement.corner = {corner[0], corner[1]};

  const std::optional<std::string_view> body = reader.line();
  if (body == "ZU-GROSS" && reader.rest().empty()) {
    reply.kind = GerberReply::Kind::TooBig;
    return reply;
  }
  std::vector<std::string_view> count;
  if (!body || !splitLine(*body, "BITS", 1, count)) return failed(kMalformedReply);
  const auto bitBytes = parseDecimal<std::uint64_t>(count[0]);
  const std::uint64_t pixels = reply.placement.pixels();
  // The size, the announced count and the bytes present must all agree: 10 x 3 pixels need 2 * 3 =
  // 6 bytes. unpackBits relies on this and checks no bounds itself.
  if (!bitBytes || reply.placement.width == 0 || reply.placement.height == 0 ||
      *bitBytes != gerberRowBytes(reply.placement.width) * reply.placement.height ||
      reader.rest().size() != *bitBytes)
    return failed(kMalformedReply);
  // Has to come before unpackBits, which allocates a byte for every pixel.
  if (pixels > maxPixels) return failed("Bild größer als erlaubt");
  reply.picture = unpackBits(reader.rest(), static_cast<int>(reply.placement.width),
                             static_cast<int>(reply.placement.height));
  reply.kind = GerberReply::Kind::Rendered;
  return reply;
}

}  // namespace talvoren
