#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/command_helpers.h"
#include "app/cutout_settings.h"
#include "app/file_dialogs.h"
#include "app/file_kind.h"
#include "app/morvel.h"
#include "output/dxf_writer.h"
#include "output/gcode_writer.h"
#include "platform/bmp_codec.h"
#include "platform/file_access.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/io_error.h"
#include "plot/drill_reader.h"
#include "plot/gcode_reader.h"
#include "plot/german_number.h"
#include "plot/hpgl_writer.h"
#include "plot/plot_file_reader.h"
#include "plot/true_size.h"
#include "plot/unreadable_entries.h"

namespace talvoren {

namespace {

std::string captionFor(const std::string& name) {
  return "Talvoren - " + name;
}

// The status after a save that wrote nothing: a "gespeichert" of an earlier save must not stay.
std::string notSavedText(const std::string& name) {
  return "Speichern fehlgeschlagen: " + name;
}

// A picture by its name alone: the last four characters are ".bmp" in any case, so that
// BOARD.BMP is a picture too.
bool isPictureName(const std::string& path) {
  constexpr std::string_view kExtension = ".bmp";
  if (path.size() < kExtension.size()) return false;
  return std::equal(kExtension.begin(), kExtension.end(), path.end() - 4, [](char e, char c) {
    return e == std::tolower(static_cast<unsigned char>(c));
  });
}

// The path with the extension of its kind added when its file-name part has no '.'. Only the
// name counts, so a directory such as projects/v1.2/ does not stop ".plt" being added.
std::string withExtension(const std::string& path, int kind) {
  if (fileNamePart(path).find('.') != std::string::npos) return path;
  switch (kind) {
    case kSaveBmp:
      return path + ".bmp";
    case kSaveDxf:
      return path + ".dxf";
    case kSaveGcode:
      return path + ".nc";
    default:
      return path + ".plt";
  }
}

// "427 Bohrungen, 10 Bohrer, 87,3 × 96,5 mm"
std::string drillSummary(const DrillFile& drill) {
  const DrillExtent extent = holeExtent(drill);
  return counted(drill.holes.size(), "Bohrung", "Bohrungen") + ", " +
         counted(static_cast<std::size_t>(drillsUsed(drill)), "Bohrer", "Bohrer") + ", " +
         germanDecimal(extent.width, 1) + " × " + germanDecimal(extent.height, 1) + " mm";
}

// The head of a file for sniffFileKind.
std::string headOf(FileReader& file) {
  std::string head(kSniffedBytes, '\0');
  std::size_t size = 0;
  while (size < head.size()) {
    const std::size_t n = file.read(head.data() + size, head.size() - size);
    if (n == 0) break;
    size += n;
  }
  head.resize(size);
  return head;
}

std::string slotNotice(int slots) {
  return counted(static_cast<std::size_t>(slots), "gefrästes Langloch", "gefräste Langlöcher") +
         " nicht übernommen: Talvoren bohrt nur die runden Löcher der Datei.";
}

}  // namespace

void TMorvel::MenuOffnenClick() {
  const std::optional<FileChoice> choice = host_.runOpenDialog(documentName_);
  if (!choice) return;
  openFile(choice->path);
}

void TMorvel::openFile(const std::string& path) {
  const std::string name = fileNamePart(path);
  documentName_ = path;
  // Read access alone, so that read-only files open too.
  FileReader file(path);
  if (!file.isOpen()) {
    host_.messageBox("Fehler beim Öffnen von: " + path);
    return;
  }
  host_.setMitteilung("Lade: " + name);
  if (isPictureName(path)) {
    openPicture(path, name);
    host_.fileOpened(path);
    return;
  }
  // A layer named like a drill file is a layer all the same, and a drill file named like a
  // layer comes back from the helper as one.
  const FileKind kind = isGerberName(path) ? FileKind::Gerber : sniffFileKind(headOf(file));
  if (kind == FileKind::Gerber && openGerberLayer(path, name)) return;
  FileReader again(path);
  if (kind == FileKind::Gcode) {
    if (openGcodeFile(name, again)) host_.fileOpened(path);
    return;
  }
  // No drill or plot file is said in a box, with the job as it was.
  if (openCommandFile(path, name, again)) host_.fileOpened(path);
}

// A drill file that says how to read it goes in at true size; any other file is read token by
// token, as the old machine's files are. A file that holds no job (a program, a picture, an
// archive, nothing but comments) or that breaks its own format is refused, false, with the job
// as it was: read in full before anything is written, a read error leaves it too.
bool TMorvel::openCommandFile(const std::string& path, const std::string& name, FileReader& file) {
  const DrillFile drill = readDrillFile(sourceOf(file));
  if (const std::optional<std::string> refusal = drillFileRefusal(drill, path)) {
    host_.messageBox(*refusal);
    return false;
  }
  host_.setMainCaption(captionFor(name));
  if (drill.declared) {
    openDrillFile(name, drill);
    return true;
  }
  // Read once more from the start.
  FileReader again(path);
  const UnreadableEntries unreadable = readPlotFile(host_, buffer_, jobScale(), sourceOf(again));
  DrawImg();
  host_.setMitteilung("geladen: " + name);
  if (const auto notice = unreadableInFileNotice(unreadable)) host_.noticeBox(*notice);
  return true;
}

// A G-code program becomes the job at the program's scale, its Y as the G-code writer has it; the
// message says how many moves it made, what it works on and how long it takes.
bool TMorvel::openGcodeFile(const std::string& name, FileReader& file) {
  const GcodeSettingsResult gcode = readGcodeSettings(IniFile::load(iniPath_));
  if (!gcode.settings) {
    host_.messageBox(gcode.error);
    return false;
  }
  host_.setMainCaption(captionFor(name));
  const GcodeReading reading =
      readGcodeFile(host_, buffer_, jobScale(), gcode.settings->flipY, sourceOf(file));
  DrawImg();
  const MachiningEstimate estimate = estimateMachining(buffer_, *gcode.settings);
  host_.setMitteilung("geladen: " + name + " (" + counted(reading.moves, "Bewegung", "Bewegungen") +
                      ", " + germanDecimal(estimate.workedWidthMm, 1) + " × " +
                      germanDecimal(estimate.workedHeightMm, 1) + " mm, " +
                      machiningTimeText(estimate.seconds) + ")");
  if (const auto notice = unreadableInFileNotice(reading.unreadable)) host_.noticeBox(*notice);
  return true;
}

void TMorvel::openPicture(const std::string& path, const std::string& name) {
  host_.setMainCaption(captionFor(name));
  host_.setPictureCaption(captionFor(name));
  // A picture that cannot be decoded throws before the working picture is touched.
  picture_ = readBmpFile(path);
  pictureLayer_.clear();
  host_.repaintPicture();
  if (picture().resolution() && !isPlausible(*picture().resolution())) {
    host_.noticeBox(implausibleResolutionNotice(*picture().resolution()));
    picture().setResolution(std::nullopt);
  }
  host_.pictureOpened();
  if (useResolution_ && picture().resolution()) {
    takeSettingsFromResolution("geladen: " + name);
    return;
  }
  host_.setMitteilung("geladen: " + name);
}

// The factors and pixel sizes for the picture's resolution, said in the message after what was
// done, and a notice when a whole factor makes the job noticeably larger or smaller.
void TMorvel::takeSettingsFromResolution(const std::string& done) {
  const Resolution& r = *picture().resolution();
  settings_ = settingsAtResolution(settings_, iniSettings_, r, jobScale());
  host_.setMitteilung(done + " (" + resolutionText(r, settings_) + ")");
  const double exactX = exactFactorX(r, jobScale());
  const double exactY = exactFactorY(r, jobScale());
  // Of the two axes the one whose factor is further off.
  const bool xWorse =
      std::abs(settings_.BmpXFaktor / exactX - 1) >= std::abs(settings_.BmpYFaktor / exactY - 1);
  const std::optional<std::string> notice =
      xWorse ? factorRoundingNotice(exactX, settings_.BmpXFaktor)
             : factorRoundingNotice(exactY, settings_.BmpYFaktor);
  if (notice) host_.noticeBox(*notice);
}

// The holes at true size in the board's frame (which the first such file sets), with what was
// read in the message and a notice of the slots left out.
void TMorvel::openDrillFile(const std::string& name, const DrillFile& drill) {
  drillFiles_ = {drill};
  // With a set of bits the holes go to them, the larger ones and the slots to the end mill.
  if (hasBitSet(IniFile::load(iniPath_))) {
    writeDrillFilesJob("geladen: " + name);
    return;
  }
  const DesignFrame frame = drill.holes.empty() ? designFrame_.value_or(DesignFrame{})
                                                : designFrameFor(frameAroundHoles(drill));
  writeDrillJob(host_, buffer_, jobScale(), drill, frame);
  drillJobRevision_ = buffer_.revision();
  rememberBoardHoles(drillFiles_, frame);
  DrawImg();
  host_.setMitteilung("geladen: " + name + " (" + drillSummary(drill) + ")");
  if (drill.routedSlots > 0) host_.noticeBox(slotNotice(drill.routedSlots));
}

void TMorvel::MenuSpeichernClick() {
  // Without a name from the Save dialog (nothing saved yet, or only a file opened) Save asks
  // for one, as Save as does.
  if (documentName_.empty() || saveFileName_.empty()) {
    MenuSpeichernunterClick();
    return;
  }
  SaveData(saveFileName_, saveFilterIndex_);
}

// The chosen name and filter entry become the document's only once the file is written: after a
// failure Save writes where it wrote before, and the dialog opens on that name again.
void TMorvel::MenuSpeichernunterClick() {
  const std::optional<FileChoice> choice = host_.runSaveDialog(saveFileName_, saveFilterIndex_);
  if (!choice || !SaveData(choice->path, choice->filterIndex)) return;
  saveFileName_ = choice->path;
  saveFilterIndex_ = choice->filterIndex;
  documentName_ = saveFileName_;
}

bool TMorvel::SaveData(const std::string& fileName, int kind) {
  const std::string name = fileNamePart(fileName);
  const std::string path = withExtension(fileName, kind);
  // A write that fails on the way (a full disk, a vanished directory) leaves the previous file
  // as it was; the captions keep the name of what was saved before, and the user learns which
  // file was not saved and why.
  try {
    if (const std::optional<std::string> refusal = writeSaveKind(path, kind)) {
      host_.setMitteilung(notSavedText(name));
      host_.messageBox(*refusal);
      return false;
    }
  } catch (const IoError& error) {
    host_.setMitteilung(notSavedText(name));
    host_.errorBox("Fehler beim Speichern von: " + path + " (" + error.reason() + ")");
    return false;
  }
  host_.setMainCaption(captionFor(name));
  host_.setPictureCaption(captionFor(name));
  host_.setMitteilung("gespeichert: " + name);
  // The picture window names the picture's file with the extension it got.
  if (kind == kSaveBmp) host_.setPictureCaption(captionFor(fileNamePart(path)));
  return true;
}

std::optional<std::string> TMorvel::writeSaveKind(const std::string& path, int kind) {
  // Every kind is written to a new file and renamed over the old one; this test only asks
  // whether that can work, and leaves any existing file alone.
  if (!canReplaceFile(path)) return "Fehler beim Speichern von: " + path;
  switch (kind) {
    case kSaveBmp:
      writeBmpFile(path, picture());
      break;
    case kSaveDxf:
      SaveAsDXF(buffer_, path);
      showUnreadableInJob();
      break;
    case kSaveGcode:
      return saveAsGcode(path);
    default:
      writeFileSafely(path, hpglBytes(buffer_));
      break;
  }
  return std::nullopt;
}

// The G-code settings are read anew for every file; a bad one is named and nothing is written.
std::optional<std::string> TMorvel::saveAsGcode(const std::string& path) {
  const GcodeSettingsResult result = readGcodeSettings(IniFile::load(iniPath_));
  if (!result.settings) return result.error;
  writeFileSafely(path, gcodeFromJob(buffer_, *result.settings));
  showUnreadableInJob();
  return std::nullopt;
}

void TMorvel::showUnreadableInJob() {
  if (const auto notice = unreadableInJobNotice(unreadableEntries(buffer_)))
    host_.noticeBox(*notice);
}

}  // namespace talvoren
