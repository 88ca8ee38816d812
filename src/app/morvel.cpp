#include "app/morvel.h"

#include <cmath>
#include <exception>
#include <filesystem>

#include "app/command_table.h"
#include "app/data_files.h"
#include "app/start_settings.h"
#include "output/gcode_settings.h"
#include "output/gcode_writer.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/io_error.h"
#include "platform/system_info.h"
#include "plot/buffer_usage.h"
#include "plot/draw_img.h"

namespace talvoren {

namespace {

constexpr int kStartPictureWidth = 984;
constexpr int kStartPictureHeight = 728;

// The pen the picture window sets each time it is shown: white, at (1, 1).
void setWindowPen(Picture& picture) {
  picture.tools().penColor = clWhite;
  picture.moveTo(1, 1);
  picture.lineTo(1, 1);
}

// The settings file as start-up reads it: a file that is there but cannot be read is said in
// the error box, and the built-in settings are used, never silently.
IniFile startSettingsFile(Host& host, const std::string& path) {
  try {
    return IniFile::load(path);
  } catch (const IoError& error) {
    host.errorBox("Einstellungsdatei kann nicht gelesen werden: " + path + " (" + error.reason() +
                  "); es gelten die eingebauten Einstellungen");
    return {};
  }
}

std::string previewCaption(const std::string& documentName) {
  const std::string name = fileNamePart(documentName);
  // Names under three characters count as unnamed: "a.b" is shown, "ab" gives "[namenlos]".
  return name.size() >= 3 ? "Talvoren - " + name : "Talvoren - [namenlos]";
}

}  // namespace

TMorvel::TMorvel(Host& host, StartOptions options)
    : host_(host), iniPath_(std::move(options.iniPath)), exeDir_(std::move(options.exeDir)) {}

void TMorvel::start() {
  run(&TMorvel::Init);
  FormCreate();
}

void TMorvel::run(Handler handler) {
  run([this, handler] { (this->*handler)(); }, undoLabelOf(handler));
}

void TMorvel::run(const std::function<void()>& command, const std::string& undoLabel) {
  // Only a command the user chose is a step; one run during its pump belongs to it.
  std::optional<WorkState> before;
  if (runDepth_ == 0 && !undoLabel.empty()) before = stateToKeep(undoLabel);
  ++runDepth_;
  try {
    command();
  } catch (const IoError& error) {
    host_.errorBox(error.what());
  } catch (const std::exception& error) {
    // A fault of the program itself (memory ran out for a large buffer, a broken invariant):
    // the command ends, and the state it left stays in use.
    host_.errorBox(std::string("Interner Fehler: ") + error.what());
  }
  --runDepth_;
  if (before && !sameWork(*before, {picture_, buffer_, settings_, designFrame_, pictureLayer_,
                                    documentName_}))
    undo_.record(std::move(*before));
}

std::optional<WorkState> TMorvel::stateToKeep(const std::string& label) {
  if (undo_.bound() == 0) return std::nullopt;
  WorkState state = workState(label);
  if (undo_.fits(state.bytes())) return state;
  // Steps before this one would take back this one too, so none is kept.
  undo_.clear();
  host_.noticeBox("„" + label +
                  "“ kann nicht rückgängig gemacht werden: Bild und Auftrag "
                  "brauchen " +
                  std::to_string(state.bytes() >> 20) + " MB, RUECKGAENGIG_MB erlaubt " +
                  std::to_string(undo_.bound() >> 20) + " MB");
  return std::nullopt;
}

WorkState TMorvel::workState(const std::string& label) const {
  return {picture_,  jobEntriesOf(buffer_), buffer_.scale(), buffer_.machining(),
          settings_, designFrame_,          pictureLayer_,   documentName_,
          label};
}

void TMorvel::restoreWorkState(WorkState state) {
  picture_ = std::move(state.picture);
  buffer_.replaceJob(state.job, state.jobScale, state.machining);
  settings_ = state.settings;
  designFrame_ = state.frame;
  pictureLayer_ = std::move(state.pictureLayer);
  documentName_ = std::move(state.documentName);
  const std::string caption = documentName_.empty() ? std::string("Talvoren - [Namenlos]")
                                                    : "Talvoren - " + fileNamePart(documentName_);
  host_.setMainCaption(caption);
  host_.setPictureCaption(caption);
  host_.repaintPicture();
  ShowBufferUsage(host_, buffer_, buffer_.endIndex());
}

void TMorvel::MenuRueckgaengigClick() {
  goTo(undo_.undo(workState({})), "Rückgängig: ", "Nichts rückgängig zu machen");
}

void TMorvel::MenuWiederholenClick() {
  goTo(undo_.redo(workState({})), "Wiederholt: ", "Nichts zu wiederholen");
}

void TMorvel::goTo(std::optional<WorkState> state, const std::string& done,
                   const std::string& none) {
  if (!state) {
    host_.setMitteilung(none);
    return;
  }
  const std::string label = state->label;
  restoreWorkState(std::move(*state));
  host_.setMitteilung(done + label);
}

void TMorvel::Init() {
  host_.setMainCaption("Talvoren");
  if (exeDir_.empty()) exeDir_ = executableDirectory();
  if (iniPath_.empty()) iniPath_ = findSettingsFile(exeDir_);
  if (gerberHelper_.empty()) gerberHelper_ = exeDir_ + "talvoren-gerber";
  const IniFile ini = startSettingsFile(host_, iniPath_);
  settings_ = readConvertSettings(ini);
  iniSettings_ = settings_;
  useResolution_ = readUseResolution(ini);
  const MmPerUnitResult units = readMmPerUnit(ini);
  mmPerUnit_ = units.mmPerUnit;
  const BufferCapacity capacity = readBufferCapacity(ini);
  const UndoBound undoBound = readUndoBound(ini);
  undo_ = UndoHistory(undoBound.megabytes << 20);
  // The table is made once, here, and never moves while a job runs.
  buffer_ = PlotBuffer(capacity.entries);
  host_.setMitteilung(ini.readString("TALVOREN", "STARTMSG", "Ini-Datei fehlt"));
  if (!capacity.valid) host_.setMitteilung(invalidCapacityText());
  if (!readMaxAbweichung(ini).valid) host_.setMitteilung(invalidMaxAbweichungText());
  if (!units.error.empty()) host_.setMitteilung(units.error + ", Vorgabe genommen");
  if (!undoBound.valid) host_.setMitteilung(invalidUndoBoundText());
  ShowBufferUsage(host_, buffer_, 0);
}

void TMorvel::MenuNeuClick() {
  documentName_.clear();
  buffer_.clear();
  host_.setMainCaption("Talvoren - [Namenlos]");
  host_.setPictureCaption("Talvoren - [Namenlos]");
  designFrame_.reset();
  pictureLayer_.clear();
  board_.reset();
  boardHoles_.clear();
  takeHeightMap(std::nullopt, heightMapFlipY_);
  picture().resetDrawingTools();
  picture().resetToWhite(800, 600);
  picture().setResolution(std::nullopt);
  host_.repaintPicture();
  host_.pictureOpened();
  host_.setMitteilung("Bereit");
  ShowBufferUsage(host_, buffer_, 0);
}

void TMorvel::MenuBeendenClick() {
  host_.quit();
}

void TMorvel::MenuHilfeThemenClick() {
  const std::string path = findHelpFile(exeDir_);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    host_.messageBox("Hilfedatei nicht gefunden: " + path);
    return;
  }
  host_.showHelp(path);
}

void TMorvel::MenuInfoClick() {
  InfoTexts texts;
  texts.caption = "Talvoren Infos";
  texts.productName = "Talvoren";
  texts.version = "V0.01 vom Sept 1999";
  texts.notice = "Werkzeug für Leiterplatten auf der CNC-Fräse";
  std::error_code error;
  texts.comments = std::filesystem::is_regular_file(iniPath_, error)
                       ? "Einstellungen aus: " + iniPath_
                       : "Keine Talvoren.ini gefunden: eingebaute Einstellungen";
  const double kilobytes = static_cast<double>(totalPhysicalMemory()) / 1024.0;
  texts.memory = "Arbeitsspeicher gesamt:  " +
                 withThousandsSeparator(static_cast<std::uint64_t>(std::llround(kilobytes))) +
                 " KB";
  host_.showInfo(texts);
  // The job beside it: how long the machine takes for it, by the G-code settings of now.
  const GcodeSettingsResult gcode = readGcodeSettings(IniFile::load(iniPath_));
  if (gcode.settings && !buffer_.isEnd(0))
    host_.setMitteilung("Auftrag: " + withThousandsSeparator(buffer_.endIndex()) + " Einträge, " +
                        machiningText(estimateMachining(buffer_, *gcode.settings)));
}

void TMorvel::MenuVorschauClick() {
  if (previewChecked_) {
    previewChecked_ = false;
    host_.setPictureWindowVisible(false);
    return;
  }
  previewChecked_ = true;
  host_.setPictureWindowVisible(true);
  host_.setPictureCaption(previewCaption(documentName_));
  host_.repaintPicture();
}

void TMorvel::FormCreate() {
  host_.setPictureWindowVisible(true);
  FormPaint();
}

void TMorvel::FormPaint() {
  // A start picture not made yet gets this pen when it is made.
  if (picture_) setWindowPen(*picture_);
}

Picture& TMorvel::picture() {
  return madePicture();
}

const Picture& TMorvel::picture() const {
  return madePicture();
}

Picture& TMorvel::madePicture() const {
  if (!picture_) {
    // The start picture as the picture window, shown at start, leaves it.
    picture_.emplace(kStartPictureWidth, kStartPictureHeight);
    setWindowPen(*picture_);
  }
  return *picture_;
}

void TMorvel::DispClose() {
  // Without this, the next MenuVorschauClick() would hide a window already closed instead of
  // showing it.
  previewChecked_ = false;
}

void TMorvel::DrawImg() {
  talvoren::DrawImg(host_, buffer_, picture(), jobScale());
}

}  // namespace talvoren
