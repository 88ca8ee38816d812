/*
 * Turns a picture into one-bit artwork measured in millimetres and hands it to a print job.
 * printTrueSize rejects a scale without pixels, then has the job choose a page for board and
 * margins, and only then lets artworkOf pack the rows. A refusal therefore returns before any
 * artwork is built or given to the job.
 */
#include "output/true_size_print.h"

#include "plot/german_number.h"

namespace talvoren {

namespace {

// Row y of the picture into packed bits, 1 for black; mirrored, the row's last pixel comes first.
template <typename T>
void packRow(const Picture& picture, int y, bool mirrored, std::uint8_t* out) {
  const T* row = picture.storedRow<T>(y);
  const int width = picture.width();
  for (int x = 0; x < width; ++x) {
    // With width 10 and mirroring, x = 0 reads pixel 9 and x = 9 reads pixel 0.
    const int from = mirrored ? width - 1 - x : x;
    // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Light pixels write
    // nothing, so the row must arrive zeroed.
    if (!isLightColor(picture.colorOf(row[from])))
      out[x / 8] = static_cast<std::uint8_t>(out[x / 8] | (0x80 >> (x % 8)));
  }
}

std::string sizeText(double widthMm, double heightMm) {
  return germanDecimal(widthMm, 1) + " × " + germanDecimal(heightMm, 1) + " mm";
}

}  // namespace

TrueSizeSettingsResult readTrueSizeSettings(const IniFile& ini) {
  TrueSizeSettings s;
  const std::string mirror = ini.readString("DRUCK", "SPIEGELN", "");
  // The text is compared, not its number, so "01" is refused too.
  if (!mirror.empty() && mirror != "0" && mirror != "1")
    return {std::nullopt, "Ungültige Einstellung SPIEGELN = " + mirror + " in [DRUCK] (0 oder 1)"};
  s.mirrored = mirror == "1";
  const std::string margin = ini.readString("DRUCK", "RAND_MM", "");
  if (!margin.empty()) {
    const std::optional<double> mm = parseIniDecimal(margin);
    // The test for a missing number comes first, since *mm must not be read without one.
    if (!mm || *mm < 0 || *mm > 50)
      return {std::nullopt, "Ungültige Einstellung RAND_MM = " + margin +
                                " in [DRUCK] (Millimeter von 0 bis 50)"};
    s.marginMm = *mm;
  }
  return {s, {}};
}

Artwork artworkOf(const Picture& picture, const JobScale& scale, const TrueSizeSettings& settings) {
  Artwork art;
  art.width = picture.width();
  art.height = picture.height();
  art.pixelWidthMm = scale.mmOf(scale.xFactor());
  art.pixelHeightMm = scale.mmOf(scale.yFactor());
  art.leftMm = settings.marginMm;
  art.topMm = settings.marginMm;
  // Zeroed here because packRow only ever sets bits.
  art.bits.assign(art.bytesPerRow() * static_cast<std::size_t>(art.height), 0);
  // The tag's type is the stored pixel type, which selects the matching packRow.
  picture.visitStorage([&](auto tag) {
    for (int y = 0; y < art.height; ++y)
      packRow<decltype(tag)>(picture, y, settings.mirrored,
                             art.bits.data() + art.bytesPerRow() * static_cast<std::size_t>(y));
  });
  return art;
}

std::optional<std::string> printTrueSize(const Picture& picture, const JobScale& scale,
                                         const TrueSizeSettings& settings, PrintJob& job) {
  if (!scale.hasPixels())
    return std::string("1:1 drucken nicht möglich: ") +
           (scale.xFactor() == 0 ? "BMPXFAKTOR" : "BMPYFAKTOR") + " = 0";
  const double width = picture.width() * scale.mmOf(scale.xFactor());
  const double height = picture.height() * scale.mmOf(scale.yFactor());
  // The margin counts on both sides: a board 100 mm wide with a margin of 10 asks for 120 mm.
  if (!job.choosePageFor(width + 2 * settings.marginMm, height + 2 * settings.marginMm)) {
    const PageSize page = job.page();
    return "Die Platine (" + sizeText(width, height) + ") passt nicht auf das Papier (" +
           sizeText(page.widthMm, page.heightMm) + ", Rand " + germanDecimal(settings.marginMm, 0) +
           " mm)";
  }
  job.artwork(artworkOf(picture, scale, settings));
  return std::nullopt;
}

}  // namespace talvoren
