/*
 * Reads the start values from the ini file and words the messages for those that were unusable.
 * The integer conversion settings are cut to 16 bits without a range check, while the deviation
 * bound, the buffer capacity and the Undo memory are checked and returned with a valid flag. A
 * refused value is replaced by a usable one, and reader and message take that replacement from the
 * same constant, so that they agree.
 */
#include "app/start_settings.h"

#include <charconv>

namespace talvoren {

namespace {

// Wraps instead of clamping: 65541 becomes 5 and -1 becomes 65535.
std::uint16_t low16(long long v) {
  return static_cast<std::uint16_t>(v & 0xFFFF);
}

}  // namespace

ConvertSettings readConvertSettings(const IniFile& ini) {
  const std::string section = "BMPCONVERT";
  ConvertSettings s;
  // The order of the reads is the start-up's own; it matters to nobody but is kept.
  s.PixProDrill = low16(ini.readInteger(section, "PIXPRODRILL", 30));
  s.PixProDrillMin = low16(ini.readInteger(section, "PIXPRODRILLMIN", 10));
  s.Raster = low16(ini.readInteger(section, "RASTER", 2));
  s.RasterHor = low16(ini.readInteger(section, "RASTERHOR", 6));
  s.BmpXFaktor = low16(ini.readInteger(section, "BMPXFAKTOR", 30));
  s.BmpYFaktor = low16(ini.readInteger(section, "BMPYFAKTOR", 30));
  s.WinkelDiff = low16(ini.readInteger(section, "WinkelDiff", 3));
  s.PixProLinie = low16(ini.readInteger(section, "PIXPROLINIE", 1));
  s.PixProMM = low16(ini.readInteger(section, "PIXPROMM", 4));
  s.MaxAbweichung = readMaxAbweichung(ini).pixels;
  return s;
}

bool readUseResolution(const IniFile& ini) {
  // Any number other than 1 switches the use of the resolution off, not just 0.
  return ini.readInteger("BMPCONVERT", "AUFLOESUNG_NUTZEN", 1) == 1;
}

DeviationSetting readMaxAbweichung(const IniFile& ini) {
  const std::string text = ini.readString("BMPCONVERT", "MAXABWEICHUNG", "");
  if (text.empty()) return {};
  const std::optional<double> pixels = parseIniDecimal(text);
  if (!pixels || *pixels < 0 || *pixels > kMaxAbweichungLimit)
    return {DeviationSetting{}.pixels, false};
  return {*pixels, true};
}

std::string invalidMaxAbweichungText() {
  char number[32];
  // to_chars writes no terminating zero, hence the string from the two pointers. Its shortest form
  // of a double fits well into 32 characters.
  const auto end = std::to_chars(number, number + sizeof number, DeviationSetting{}.pixels).ptr;
  return "MAXABWEICHUNG ungültig, " + std::string(number, end) + " verwendet";
}

BufferCapacity readBufferCapacity(const IniFile& ini) {
  constexpr long long kMissing = -1;
  const long long value = ini.readInteger("TALVOREN", "PUFFERGROESSE", kMissing);
  // A -1 may be the fallback or stand in the file itself; only the text tells. With a text present
  // it goes on to the range check and is refused there.
  if (value == kMissing && ini.readString("TALVOREN", "PUFFERGROESSE", "").empty()) return {};
  if (value < static_cast<long long>(kMinBufferCapacity) ||
      value > static_cast<long long>(kMaxBufferCapacity))
    return {kMinBufferCapacity, false};
  return {static_cast<std::size_t>(value), true};
}

UndoBound readUndoBound(const IniFile& ini) {
  const std::string text = ini.readString("TALVOREN", "RUECKGAENGIG_MB", "");
  if (text.empty()) return {};
  long long value = 0;
  // Tested as a signed number before the cast, since a negative one would turn into a huge size. 0
  // is accepted.
  if (!parseIniInteger(text, value) || value < 0 ||
      value > static_cast<long long>(kMaxUndoMegabytes))
    return {UndoBound{}.megabytes, false};
  return {static_cast<std::size_t>(value), true};
}

std::string invalidUndoBoundText() {
  return "RUECKGAENGIG_MB ungültig, " + std::to_string(UndoBound{}.megabytes) + " verwendet";
}

std::string invalidCapacityText() {
  return "PUFFERGROESSE ungültig, " + std::to_string(kMinBufferCapacity) + " verwendet";
}

}  // namespace talvoren
