#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/print_job.h"

namespace talvoren {

// A print job whose page is a one-page PDF file: an A4 page of a 300 dpi printer, the picture's
// top left corner at the page's. The dots become one image at the printer's resolution (3 x 3
// device units each: a black ring around the centre in the pixel's colour, as the picture's own
// ellipse draws a 3 x 3 box), run-length coded, with a palette when the page has 256 colours or
// fewer. Artwork instead becomes a one-bit image drawn at its size in millimetres, with its frame
// marks, on the smallest of A4 and A3, upright or turned, that holds the page asked for.
// finish() writes the file safely (IoError on failure); without finish() nothing is written.
class PdfPrintJob : public PrintJob {
 public:
  static constexpr int kDotsPerInch = 300;
  static constexpr int kPageWidth = 2480;   // device units: 210 mm
  static constexpr int kPageHeight = 3508;  // device units: 297 mm

  explicit PdfPrintJob(std::string path);

  void dot(int x, int y, Color c) override;
  void artwork(const Artwork& art) override;
  bool choosePageFor(double widthMm, double heightMm) override;
  PageSize page() const override { return page_; }
  void finish() override;

  // The whole PDF file for the dots so far.
  std::string pdfBytes() const;

 private:
  static constexpr int kColumns = (kPageWidth + kUnitsPerPixel - 1) / kUnitsPerPixel;
  static constexpr int kRows = (kPageHeight + kUnitsPerPixel - 1) / kUnitsPerPixel;

  Color cell(int column, int row) const;
  Color unitColour(int x, int y) const;
  std::string dotsPdf() const;
  std::string artworkPdf() const;

  std::string path_;
  // The fill colour of each dot cell on the page, kNoColor where there is no dot.
  std::vector<Color> cells_;
  int usedColumns_ = 0;
  int usedRows_ = 0;
  PageSize page_;
  std::optional<Artwork> artwork_;
};

}  // namespace talvoren
