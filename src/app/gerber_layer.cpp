/*
 * Tells a Gerber layer by its name, reads how it is to be drawn, and words the command lines and
 * the German messages around the helper program that reads the layer. Nothing here starts the
 * helper or keeps state: the results are argument lists and texts for the caller. The settings
 * read from the INI file go into the picture's command line, and again into the refusal when the
 * reply tells of too large a picture. Both use the same kMaxPicturePixels, so the limit the helper
 * is given is the one the message names.
 */
#include "app/gerber_layer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "platform/text_encoding.h"
#include "vector/cutout.h"

namespace talvoren {

namespace {

constexpr const char* kSection = "GERBER";
// The message for RAND_MM spells this bound out as "0 bis 100", so the two have to change
// together.
constexpr double kMostMarginMm = 100;

// Shortest text that reads back as the same number, whatever the locale.
std::string numberText(double value) {
  // The shortest form of a double takes at most 24 characters, as in "-2.2250738585072014e-308",
  // so to_chars cannot run out of room. It writes no terminating zero, hence the string made from
  // the two pointers.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return {text, result.ptr};
}

// A side's pixels as counted, "über" those a layer too large to count has.
std::string sideText(std::uint64_t pixels) {
  return (pixels >= kMostGerberPixelsAcross ? "über " : "") + std::to_string(pixels);
}

}  // namespace

bool isGerberName(const std::string& path) {
  static constexpr std::array<std::string_view, 13> kExtensions = {
      ".gbr", ".gbx", ".grb", ".gtl", ".gbl", ".gto", ".gbo",
      ".gts", ".gbs", ".gko", ".gm1", ".art", ".pho"};
  // size() is unsigned: without this test a shorter name would make size() - 4 wrap round to a
  // huge position, and substr would throw.
  if (path.size() < 4) return false;
  // Four characters are enough because each entry of the table has exactly four, its dot included.
  // "TOP.GTL" gives ".gtl" and is found; an extension of another length would never match.
  const std::string tail = asciiLowerCase(path.substr(path.size() - 4));
  return std::find(kExtensions.begin(), kExtensions.end(), tail) != kExtensions.end();
}

// An empty text leaves a key's default in place, and the first bad key ends the reading, FAKTOR
// before RAND_MM. mmPerUnit is not read here: it stays at JobScale's default until the caller puts
// in the job's value.
GerberSettingsResult readGerberSettings(const IniFile& ini) {
  GerberSettings s;
  const std::string factorText = ini.readString(kSection, "FAKTOR", "");
  if (!factorText.empty()) {
    long long factor = 0;
    // The range is tested on the long long, so the cast to int below cannot cut off a large number
    // and make it look valid.
    if (!parseIniInteger(factorText, factor) || factor < 1 || factor > kMaxGerberFactor)
      return {std::nullopt, "Ungültige Einstellung FAKTOR = " + factorText +
                                " in [GERBER] (ganze Zahl von 1 bis " +
                                std::to_string(kMaxGerberFactor) + ")"};
    s.factor = static_cast<int>(factor);
  }
  const std::string marginText = ini.readString(kSection, "RAND_MM", "");
  if (!marginText.empty()) {
    const std::optional<double> margin = parseIniDecimal(marginText);
    if (!margin || *margin < 0 || *margin > kMostMarginMm)
      return {std::nullopt, "Ungültige Einstellung RAND_MM = " + marginText +
                                " in [GERBER] (Millimeter von 0 bis 100)"};
    s.marginMm = *margin;
  }
  return {s, {}};
}

std::vector<std::string> gerberHelperCommand(const std::string& helper, const std::string& file,
                                             const GerberSettings& settings,
                                             std::optional<DesignPoint> corner) {
  std::vector<std::string> command = {helper,
                                      "--pixels-per-mm",
                                      numberText(settings.pixelsPerMm()),
                                      "--margin-mm",
                                      numberText(settings.marginMm),
                                      "--max-pixels",
                                      std::to_string(kMaxPicturePixels)};
  // One option carries both coordinates, x before y. Without a corner the option is left out
  // altogether, rather than sent with a made-up position such as 0, 0.
  if (corner) {
    command.insert(command.end(), {"--corner", numberText(corner->x), numberText(corner->y)});
  }
  // After "--" the name is the file's whatever it looks like.
  command.insert(command.end(), {"--", file});
  return command;
}

std::vector<std::string> gerberMeasureCommand(const std::string& helper, const std::string& file) {
  return {helper, "--measure", "--", file};
}

// Takes no GerberSettings, so neither FAKTOR nor RAND_MM changes the command line for a drawing.
std::vector<std::string> gerberDrawingCommand(const std::string& helper, const std::string& file) {
  // The outline's chords and the tool's round corners together stay within the chord of one.
  return {helper,         "--drawing",
          "--chord-mm",   numberText(kToolPathChordMm / 2),
          "--max-pixels", std::to_string(kMaxPicturePixels / 1000),
          "--",           file};
}

// The ending decides what outcome.code means: an exit status, a signal's number or the error of a
// failed start. Only an exit with status 0 gives the empty text, so a caller can take any other
// text as a failure.
std::string helperFailureReason(const ProgramOutcome& outcome, int timeLimitSeconds) {
  using Ending = ProgramOutcome::Ending;
  switch (outcome.ending) {
    case Ending::Exited:
      if (outcome.code == 0) return {};
      return "das Hilfsprogramm endete mit Status " + std::to_string(outcome.code);
    case Ending::Signalled:
      return "das Hilfsprogramm ist mit Signal " + std::to_string(outcome.code) + " abgestürzt";
    case Ending::TimedOut:
      return "das Hilfsprogramm brauchte länger als " + std::to_string(timeLimitSeconds) + " s";
    case Ending::TooMuchOutput:
      return "das Hilfsprogramm lieferte zu viele Daten";
    case Ending::NotStarted:
      // Leaves the switch for the return below it, which thus also covers a value outside the
      // enumeration.
      break;
  }
  return "das Hilfsprogramm talvoren-gerber lässt sich nicht starten, Fehler " +
         std::to_string(outcome.code);
}

// Expects a reply whose picture is over the limit; it does not test this again, and words a
// refusal in any case.
std::string tooBigReason(const GerberReply& reply, const GerberSettings& settings,
                         std::optional<DesignPoint> corner) {
  std::string text = "das Bild wäre " + sideText(reply.placement.width) + " x " +
                     sideText(reply.placement.height) + " Bildpunkte groß, erlaubt sind " +
                     std::to_string(kMaxPicturePixels);
  // The condition raises the factor before each try, so the search starts one above the current
  // one: from 28 it tries 29, then 30, and from 30 nothing. The first that fits is also the
  // finest. Each try places the layer anew, since the margin is in millimetres and the corner may
  // be fixed; only the copy's factor changes.
  for (GerberSettings coarser = settings; ++coarser.factor <= kMaxGerberFactor;) {
    if (placeLayer(reply.extent, coarser.pixelsPerMm(), coarser.marginMm, corner).pixels() <=
        kMaxPicturePixels)
      return text + "; mit FAKTOR=" + std::to_string(coarser.factor) + " in [GERBER] passt es";
  }
  return text + "; auch mit FAKTOR=" + std::to_string(kMaxGerberFactor) + " ist es zu groß";
}

}  // namespace talvoren
