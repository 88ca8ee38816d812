/*
 * Turns a Gerber layer into the working picture by running the helper program and reading its
 * reply. openGerberLayer reads the settings, derives the corner from a frame already held and gets
 * the reply through renderGerberLayer and runGerberHelper; then it replaces the picture and sets
 * its resolution and the factors. A nullopt on this path means that the user has already seen the
 * reason.
 */
#include <chrono>

#include "app/gerber_layer.h"
#include "app/morvel.h"
#include "platform/file_io.h"
#include "plot/german_number.h"

namespace talvoren {

namespace {

// Room for the largest picture's bits and the header.
constexpr std::size_t kMostReplyBytes = kMaxPicturePixels / 8 + 65536;

// The resolution is given per inch: 10 pixels per mm read as 254,0 dpi.
std::string layerSummary(const GerberReply& reply, const GerberSettings& settings) {
  const DesignBox& e = reply.extent;
  return germanDecimal(e.maxX - e.minX, 1) + " × " + germanDecimal(e.maxY - e.minY, 1) + " mm, " +
         germanDecimal(settings.pixelsPerMm() * 25.4, 1) + " dpi";
}

}  // namespace

// The layer is rendered by talvoren-gerber in a process of its own; the picture, the job, the
// settings and the frame change only once a complete, checked reply is in.
bool TMorvel::openGerberLayer(const std::string& path, const std::string& name) {
  GerberSettingsResult settings = readGerberSettings(IniFile::load(iniPath_));
  if (!settings.settings) {
    host_.messageBox(settings.error);
    // true tells openFile that the file is dealt with, even if only by an error box; false sends
    // it on to be read as a drill file.
    return true;
  }
  settings.settings->mmPerUnit = mmPerUnit_;
  const double pixelsPerMm = settings.settings->pixelsPerMm();
  std::optional<DesignPoint> corner;
  // With a frame held the layer is placed against its corner, so that it lines up with the files
  // opened before.
  if (designFrame_) corner = pictureCornerOf(*designFrame_, pixelsPerMm);
  std::optional<GerberReply> reply = renderGerberLayer(path, name, *settings.settings, corner);
  if (!reply) return true;
  if (reply->kind == GerberReply::Kind::DrillFile) return false;
  picture_ = std::move(reply->picture);
  pictureLayer_ = path;
  picture().setResolution(Resolution{pixelsPerMm, pixelsPerMm});
  // Called for the frame it sets when none is held; the result is not needed here.
  designFrameFor(frameOfPicture(reply->placement.corner, pixelsPerMm));
  settings_.BmpXFaktor = settings_.BmpYFaktor =
      static_cast<std::uint16_t>(settings.settings->factor);
  host_.setMainCaption("Talvoren - " + name);
  host_.setPictureCaption("Talvoren - " + name);
  host_.repaintPicture();
  host_.pictureOpened();
  host_.setMitteilung("geladen: " + name + " (" + layerSummary(*reply, *settings.settings) + ")");
  host_.fileOpened(path);
  const DesignBox& e = reply->extent;
  // Y grows upwards here: with the corner at (0, 50) a layer reaching x = -2 or y = 51 loses that
  // strip.
  if (corner && (e.minX < corner->x || e.maxY > corner->y))
    host_.noticeBox("Die Lage " + name +
                    " ragt links oder oben über den Rahmen der zuerst geöffneten Datei hinaus; "
                    "dieser Teil fehlt im Bild");
  return true;
}

std::optional<GerberReply> TMorvel::renderGerberLayer(const std::string& path,
                                                      const std::string& name,
                                                      const GerberSettings& settings,
                                                      std::optional<DesignPoint> corner) {
  std::optional<GerberReply> reply =
      runGerberHelper(gerberHelperCommand(gerberHelper_, path, settings, corner), name);
  // TooBig is no failure to runGerberHelper, because its reason needs the settings and the corner
  // known here.
  if (reply && reply->kind == GerberReply::Kind::TooBig) {
    gerberFailure(name, tooBigReason(*reply, settings, corner));
    return std::nullopt;
  }
  return reply;
}

// A TooBig reply comes back to the caller as it is.
std::optional<GerberReply> TMorvel::drawGerberLayer(const std::string& path,
                                                    const std::string& name) {
  return runGerberHelper(gerberDrawingCommand(gerberHelper_, path), name);
}

void TMorvel::gerberFailure(const std::string& name, const std::string& reason) {
  host_.errorBox("Gerber-Datei kann nicht gelesen werden: " + name + " (" + reason + ")");
}

std::optional<GerberReply> TMorvel::runGerberHelper(const std::vector<std::string>& command,
                                                    const std::string& name) {
  const auto started = std::chrono::steady_clock::now();
  // -1 makes the very first call show 0 s.
  long shownSeconds = -1;
  auto whileWaiting = [&] {
    const long seconds = static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started)
            .count());
    // The time is all there is to tell: the helper says nothing until it is done.
    if (seconds != shownSeconds) {
      shownSeconds = seconds;
      host_.setMitteilung("Lade Gerber: " + name + " " + std::to_string(seconds) + " s");
      host_.setProgress({"Lade Gerber", seconds, gerberTimeLimitSeconds_});
    }
    // Pumped at every call, not once a second, so that the window keeps answering.
    host_.pump();
  };
  const ProgramOutcome outcome = runProgram(command, std::chrono::seconds(gerberTimeLimitSeconds_),
                                            kMostReplyBytes, whileWaiting);

  // The output is parsed only when the program itself gave no reason to fail; a Failed reply then
  // supplies one.
  std::string reason = helperFailureReason(outcome, gerberTimeLimitSeconds_);
  GerberReply reply;
  if (reason.empty()) {
    reply = parseGerberReply(outcome.output, kMaxPicturePixels);
    if (reply.kind == GerberReply::Kind::Failed) reason = reply.reason;
  }
  if (!reason.empty()) {
    gerberFailure(name, reason);
    return std::nullopt;
  }
  return reply;
}

}  // namespace talvoren
