#include "output/pdf_print_job.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <unordered_map>

#include "platform/file_io.h"
#include "plot/german_number.h"

namespace talvoren {

namespace {

constexpr std::size_t kMaxPaletteSize = 256;

// Run-length coding as the PDF filter RunLengthDecode reads it: a length byte 0-127 copies the
// next 1-128 bytes, 129-255 repeats the next byte 257 - length times; 128 ends the data.
class RunLengthEncoder {
 public:
  explicit RunLengthEncoder(std::string& out) : out_(out) {}

  void encode(std::span<const std::uint8_t> data) {
    const std::size_t n = data.size();
    std::size_t i = 0;
    while (i < n) {
      std::size_t run = 1;
      while (i + run < n && run < 128 && data[i + run] == data[i])
        ++run;
      if (run >= 2) {
        out_.push_back(static_cast<char>(257 - run));
        out_.push_back(static_cast<char>(data[i]));
        i += run;
        continue;
      }
      // A literal stretch ends where the next run of two equal bytes begins.
      std::size_t end = i + 1;
      while (end < n && end - i < 128 && !(end + 1 < n && data[end] == data[end + 1]))
        ++end;
      out_.push_back(static_cast<char>(end - i - 1));
      out_.append(reinterpret_cast<const char*>(data.data() + i), end - i);
      i = end;
    }
  }
  void finish() { out_.push_back(static_cast<char>(128)); }

 private:
  std::string& out_;
};

std::string hexColour(Color c) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", redOf(c), greenOf(c), blueOf(c));
  return text;
}

// The colours of the page image: white paper, the black outline, then each fill colour.
struct Palette {
  std::vector<Color> colours;
  std::unordered_map<Color, std::uint8_t> index;
  bool fits = true;

  void add(Color c) {
    if (!fits || index.count(c) != 0) return;
    if (colours.size() == kMaxPaletteSize) {
      fits = false;
      return;
    }
    index.emplace(c, static_cast<std::uint8_t>(colours.size()));
    colours.push_back(c);
  }
  // The image's colour space: the palette, or plain RGB when the colours did not fit.
  std::string colourSpace() const {
    if (!fits) return "/DeviceRGB";
    std::string space = "[/Indexed /DeviceRGB " + std::to_string(colours.size() - 1) + " <";
    for (Color c : colours)
      space += hexColour(c);
    return space + ">]";
  }
  // Bits per sample of the image: palette indexes, or 8 for each of red, green and blue.
  int bitsPerSample() const {
    if (!fits) return 8;
    if (colours.size() <= 2) return 1;
    if (colours.size() <= 4) return 2;
    if (colours.size() <= 16) return 4;
    return 8;
  }
};

// Packs samples of the given width into bytes, high bits first; a row starts a new byte.
class SamplePacker {
 public:
  SamplePacker(std::vector<std::uint8_t>& out, int bits) : out_(out), bits_(bits) {}
  void put(unsigned sample) {
    current_ = static_cast<unsigned>((current_ << bits_) | sample);
    filled_ += bits_;
    if (filled_ == 8) flush();
  }
  void endRow() {
    if (filled_ > 0) {
      current_ <<= 8 - filled_;
      flush();
    }
  }

 private:
  void flush() {
    out_.push_back(static_cast<std::uint8_t>(current_));
    current_ = 0;
    filled_ = 0;
  }
  std::vector<std::uint8_t>& out_;
  int bits_;
  unsigned current_ = 0;
  int filled_ = 0;
};

// The run-length coded samples of a width x height image, colourAt(x, y) giving its colours.
template <typename ColourAt>
std::string encodeImage(int width, int height, const Palette& palette, ColourAt colourAt) {
  std::string data;
  RunLengthEncoder encoder(data);
  std::vector<std::uint8_t> rowBytes;
  for (int y = 0; y < height; ++y) {
    rowBytes.clear();
    SamplePacker packer(rowBytes, palette.bitsPerSample());
    for (int x = 0; x < width; ++x) {
      const Color c = colourAt(x, y);
      if (palette.fits) {
        packer.put(palette.index.find(c)->second);
      } else {
        rowBytes.push_back(static_cast<std::uint8_t>(redOf(c)));
        rowBytes.push_back(static_cast<std::uint8_t>(greenOf(c)));
        rowBytes.push_back(static_cast<std::uint8_t>(blueOf(c)));
      }
    }
    packer.endRow();
    encoder.encode(rowBytes);
  }
  encoder.finish();
  return data;
}

// Appends one PDF object and records its offset for the cross-reference table.
void appendObject(std::string& pdf, std::vector<std::size_t>& offsets, const std::string& body) {
  offsets.push_back(pdf.size());
  pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
}

// The cross-reference table, the trailer and the end of the file.
void appendCrossReference(std::string& pdf, const std::vector<std::size_t>& offsets) {
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

std::string streamObject(const std::string& dictionary, const std::string& data) {
  return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

}  // namespace

PdfPrintJob::PdfPrintJob(std::string path)
    : path_(std::move(path)), cells_(static_cast<std::size_t>(kColumns) * kRows, kNoColor) {}

void PdfPrintJob::dot(int x, int y, Color c) {
  // What lies beyond the page is lost, as on paper.
  if (x < 0 || y < 0 || x >= kColumns || y >= kRows) return;
  cells_[static_cast<std::size_t>(y) * kColumns + static_cast<std::size_t>(x)] = c & 0xFFFFFF;
  usedColumns_ = std::max(usedColumns_, x + 1);
  usedRows_ = std::max(usedRows_, y + 1);
}

void PdfPrintJob::finish() {
  writeFileSafely(path_, pdfBytes());
}

Color PdfPrintJob::cell(int column, int row) const {
  return cells_[static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(column)];
}

// The colour of device unit (x, y): a dot cell is a black ring around its fill colour, a cell
// without a dot is paper.
Color PdfPrintJob::unitColour(int x, int y) const {
  const Color fill = cell(x / kUnitsPerPixel, y / kUnitsPerPixel);
  if (fill == kNoColor) return clWhite;
  return dotUnitColour(fill, x % kUnitsPerPixel, y % kUnitsPerPixel);
}

void PdfPrintJob::artwork(const Artwork& art) {
  artwork_ = art;
}

bool PdfPrintJob::choosePageFor(double widthMm, double heightMm) {
  for (const PageSize candidate :
       {PageSize{210, 297}, PageSize{297, 210}, PageSize{297, 420}, PageSize{420, 297}}) {
    if (widthMm <= candidate.widthMm && heightMm <= candidate.heightMm) {
      page_ = candidate;
      return true;
    }
  }
  return false;
}

std::string PdfPrintJob::pdfBytes() const {
  return artwork_ ? artworkPdf() : dotsPdf();
}

std::string PdfPrintJob::dotsPdf() const {
  const int width = std::min(usedColumns_ * kUnitsPerPixel, kPageWidth);
  const int height = std::min(usedRows_ * kUnitsPerPixel, kPageHeight);
  const bool hasImage = width > 0 && height > 0;

  // Phase one: the colours of the used part of the page.
  Palette palette;
  palette.add(clWhite);
  palette.add(clBlack);
  for (int row = 0; row < usedRows_; ++row)
    for (int column = 0; column < usedColumns_; ++column)
      if (cell(column, row) != kNoColor) palette.add(cell(column, row));

  // Phase two: the image, row by row at device resolution.
  const std::string imageData =
      hasImage
          ? encodeImage(width, height, palette, [this](int x, int y) { return unitColour(x, y); })
          : std::string();

  // Phase three: the file.
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  appendObject(pdf, offsets, "<< /Type /Catalog /Pages 2 0 R >>");
  appendObject(pdf, offsets, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  // The page is kPageWidth x kPageHeight device units of 72 / 300 points each.
  appendObject(pdf, offsets,
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.2 841.92] /Resources << " +
                   std::string(hasImage ? "/XObject << /Im0 5 0 R >> " : "") +
                   ">> /Contents 4 0 R >>");
  // The image's top left corner lies at the page's; PDF counts y upward from the bottom.
  const std::string content = hasImage
                                  ? "0.24 0 0 0.24 0 0 cm\nq " + std::to_string(width) + " 0 0 " +
                                        std::to_string(height) + " 0 " +
                                        std::to_string(kPageHeight - height) + " cm /Im0 Do Q\n"
                                  : std::string();
  appendObject(pdf, offsets, streamObject("", content));
  if (hasImage) {
    appendObject(
        pdf, offsets,
        streamObject("/Type /XObject /Subtype /Image /Width " + std::to_string(width) +
                         " /Height " + std::to_string(height) + " /ColorSpace " +
                         palette.colourSpace() + " /BitsPerComponent " +
                         std::to_string(palette.bitsPerSample()) + " /Filter /RunLengthDecode",
                     imageData));
  }
  appendCrossReference(pdf, offsets);
  return pdf;
}

// The artwork's image at its size in points, the page's y counting upward, and the frame marks:
// at each corner two strokes of kFrameMarkMm, kFrameMarkGapMm outside the artwork.
std::string PdfPrintJob::artworkPdf() const {
  const Artwork& art = *artwork_;
  auto points = [](double mm) { return mm * 72 / 25.4; };
  auto number = [](double value) { return fixedDecimal(value, 4, '.'); };
  const double left = points(art.leftMm);
  const double right = points(art.leftMm + art.widthMm());
  const double top = points(page_.heightMm - art.topMm);
  const double bottom = points(page_.heightMm - art.topMm - art.heightMm());
  const double gap = points(kFrameMarkGapMm);
  const double reach = points(kFrameMarkGapMm + kFrameMarkMm);
  std::string content = "q " + number(right - left) + " 0 0 " + number(top - bottom) + " " +
                        number(left) + " " + number(bottom) + " cm /Im0 Do Q\n" +
                        number(points(0.1)) + " w\n";
  auto stroke = [&](double x0, double y0, double x1, double y1) {
    content += number(x0) + " " + number(y0) + " m " + number(x1) + " " + number(y1) + " l S\n";
  };
  for (const double x : {left, right})
    for (const double y : {bottom, top}) {
      const double out = x == left ? -1 : 1;
      const double up = y == top ? 1 : -1;
      stroke(x + out * gap, y, x + out * reach, y);
      stroke(x, y + up * gap, x, y + up * reach);
    }

  std::string data;
  RunLengthEncoder encoder(data);
  const std::size_t rowBytes = art.bytesPerRow();
  for (int y = 0; y < art.height; ++y)
    encoder.encode({art.bits.data() + rowBytes * static_cast<std::size_t>(y), rowBytes});
  encoder.finish();

  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  appendObject(pdf, offsets, "<< /Type /Catalog /Pages 2 0 R >>");
  appendObject(pdf, offsets, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  appendObject(pdf, offsets,
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(points(page_.widthMm)) +
                   " " + number(points(page_.heightMm)) +
                   "] /Resources << /XObject << /Im0 5 0 R >> >> /Contents 4 0 R >>");
  appendObject(pdf, offsets, streamObject("", content));
  // A set bit is black: the decode array turns the grey scale's 1 (white) round.
  appendObject(pdf, offsets,
               streamObject("/Type /XObject /Subtype /Image /Width " + std::to_string(art.width) +
                                " /Height " + std::to_string(art.height) +
                                " /ColorSpace /DeviceGray /BitsPerComponent 1 /Decode [1 0] "
                                "/Filter /RunLengthDecode",
                            data));
  appendCrossReference(pdf, offsets);
  return pdf;
}

}  // namespace talvoren
