#include <initializer_list>

#include "app/board_jobs.h"
#include "app/board_settings.h"
#include "app/board_summary.h"
#include "app/cutout_settings.h"
#include "app/isolation_settings.h"
#include "app/morvel.h"
#include "image/mirror_picture.h"
#include "output/gcode_settings.h"
#include "platform/file_access.h"
#include "platform/file_io.h"
#include "platform/io_error.h"
#include "plot/drill_reader.h"
#include "plot/german_number.h"

namespace talvoren {

namespace {

void include(std::optional<DesignBox>& box, const DesignBox& more) {
  box = box ? box->unitedWith(more) : more;
}

void includeHoles(std::optional<DesignBox>& box, const DrillFile& file) {
  for (const DesignHole& hole : file.holes) {
    include(box,
            DesignBox::around({hole.x, hole.y}, toolDiameterMm(file, hole.tool).value_or(0) / 2));
  }
}

// Without an outline, the board's box is that of its copper and holes.
std::optional<DesignBox> boxOfLayers(const std::vector<DesignBox>& copper,
                                     const std::vector<DrillFile>& drills) {
  std::optional<DesignBox> box;
  for (const DesignBox& e : copper)
    include(box, e);
  for (const DrillFile& file : drills)
    includeHoles(box, file);
  return box;
}

// The box of everything the board's pictures must hold whole: its box, every layer's extent,
// every hole and the alignment holes.
DesignBox everything(const Board& board, const std::vector<DesignBox>& extents,
                     const AlignmentHoles& holes) {
  std::optional<DesignBox> box = boxOfLayers(extents, board.drills);
  include(box, board.geometry.box);
  for (const DesignPoint& centre :
       alignmentHoleCentres(board.geometry.box, board.geometry.mirror, holes))
    include(box, DesignBox::around(centre, holes.diameterMm / 2));
  return *box;
}

std::string sizeText(const DesignBox& box) {
  return germanDecimal(box.width(), 1) + " × " + germanDecimal(box.height(), 1) + " mm";
}

bool tooLarge(const PictureGrid& grid) {
  return static_cast<std::uint64_t>(grid.width) * static_cast<std::uint64_t>(grid.height) >
         kMaxPicturePixels;
}

}  // namespace

void TMorvel::MenuPlatineOffnenClick() {
  const std::optional<std::string> path = host_.runPathDialog(PathDialog::Board, documentName_);
  if (!path) return;
  openBoard(*path);
}

// The board replaces the last one, and the picture and job, only once all of its jobs are made.
void TMorvel::openBoard(const std::string& path) {
  const BoardFiles files = findBoardFiles(path);
  if (!files.error.empty()) {
    host_.messageBox(files.error);
    return;
  }
  std::optional<Board> board = makeBoard(files, IniFile::load(iniPath_));
  if (!board) return;
  board_ = std::move(board);
  documentName_ = path;
  showBoardJob(0);
  host_.setMitteilung("Platine " + sizeText(board_->geometry.box) + ": " +
                      boardFilesSummary(files));
  if (const std::string notice = boardFilesNotice(files); !notice.empty()) host_.noticeBox(notice);
}

std::optional<Board> TMorvel::makeBoard(const BoardFiles& files, const IniFile& ini) {
  const BoardSettingsResult boardSettings = readBoardSettings(ini);
  GerberSettingsResult gerber = readGerberSettings(ini);
  const GcodeSettingsResult gcode = readGcodeSettings(ini);
  const IsolationSettingsResult isolation =
      gcode.settings ? isolationForMilling(ini, *gcode.settings) : IsolationSettingsResult{};
  const CutoutSettingsResult cutout = readCutoutSettings(ini);
  const DrillBitSettingsResult bits = cutout.settings ? readDrillBitSettings(ini, *cutout.settings)
                                                      : DrillBitSettingsResult{std::nullopt, {}};
  for (const std::string* error :
       std::initializer_list<const std::string*>{&boardSettings.error, &gerber.error, &gcode.error,
                                                 &isolation.error, &cutout.error, &bits.error}) {
    if (error->empty()) continue;
    host_.messageBox(*error);
    return std::nullopt;
  }
  gerber.settings->mmPerUnit = mmPerUnit_;
  Board board;
  board.files = files;
  board.scale = gerber.settings->scale();
  std::vector<DesignBox> extents;
  if (!readBoardDrills(board) || !measureBoard(board, *boardSettings.settings, extents) ||
      !placeBoardSides(board, extents, boardSettings.settings->alignment, *gerber.settings))
    return std::nullopt;

  // The jobs, in the order of work.
  const std::size_t capacity = buffer_.capacity();
  const IsolationSettings& tool = *isolation.settings;
  // An outline that does not close was told of; the board gets no cut-out then.
  const std::optional<std::vector<Contour>> outline =
      files.outline ? layerContours(files.outline->path) : std::nullopt;
  const bool made =
      (!files.back || addAlignmentJob(host_, board, boardSettings.settings->alignment, capacity)) &&
      (!files.front ||
       addIsolationJob(host_, board, BoardSide::Front, settings_, tool, capacity)) &&
      (board.drills.empty() || addDrillJob(host_, board, *bits.settings, capacity)) &&
      (!files.back || addIsolationJob(host_, board, BoardSide::Back, settings_, tool, capacity)) &&
      (!outline || addCutoutJob(host_, board, *outline, *cutout.settings, capacity));
  if (!made) return std::nullopt;
  return board;
}

// The board's box from its outline's lines, else from its copper and holes, and its geometry;
// extents gets the extent of every layer.
bool TMorvel::measureBoard(Board& board, const BoardSettings& settings,
                           std::vector<DesignBox>& extents) {
  const BoardFiles& files = board.files;
  for (const std::optional<BoardFile>& side : {files.front, files.back}) {
    if (!side) continue;
    const std::optional<DesignBox> extent = measureLayer(*side);
    if (!extent) return false;
    extents.push_back(*extent);
  }
  std::optional<DesignBox> box = boxOfLayers(extents, board.drills);
  if (files.outline) {
    DesignBox lines;
    const std::optional<DesignBox> outline = measureLayer(*files.outline, &lines);
    if (!outline) return false;
    extents.push_back(*outline);
    box = lines;
  }
  if (!box || box->width() <= 0 || box->height() <= 0) {
    host_.messageBox("Die Platine hat keine Fläche: " + files.folder);
    return false;
  }
  board.geometry = boardGeometry(*box, settings);
  return true;
}

// Both sides' grids over everything the board holds, and their copper: the back rendered on the
// grid that turned over is its own, then turned over as it is milled.
bool TMorvel::placeBoardSides(Board& board, const std::vector<DesignBox>& extents,
                              const AlignmentHoles& alignment, const GerberSettings& gerber) {
  const DesignBox cover = everything(board, extents, alignment).grownBy(gerber.marginMm);
  const double pixelsPerMm = gerber.pixelsPerMm();
  board.front.grid = gridThrough(board.geometry.frontZero(), cover, pixelsPerMm);
  const PictureGrid backAsDesigned =
      gridThrough(board.geometry.backZeroOnBoard(), cover, pixelsPerMm);
  board.back.grid = turnedOver(backAsDesigned, board.geometry.mirror);
  if (tooLarge(board.front.grid) || tooLarge(board.back.grid)) {
    host_.messageBox(
        "Die Platine ist zu groß für ein Bild: " + std::to_string(board.front.grid.width) + " x " +
        std::to_string(board.front.grid.height) + " Bildpunkte; FAKTOR in [GERBER] erhöhen");
    return false;
  }
  // Without a front the drill jobs are shown on white.
  board.front.picture =
      Picture(board.front.grid.width, board.front.grid.height, PixelFormat::Bits1);
  board.front.picture.setResolution(Resolution{pixelsPerMm, pixelsPerMm});
  const BoardFiles& files = board.files;
  if (files.front && !renderBoardSide(*files.front, board.front.grid, gerber, board.front.picture))
    return false;
  if (!files.back) return true;
  if (!renderBoardSide(*files.back, backAsDesigned, gerber, board.back.picture)) return false;
  if (board.geometry.mirror.direction == MirrorLine::Direction::Vertical) {
    turnOverLeftRight(board.back.picture);
  } else {
    turnOverTopBottom(board.back.picture);
  }
  return true;
}

// Every drill file must say how it is to be read: the board's holes are placed by it. Its
// slots are milled by the board's drilling, which names those too narrow for the end mill.
bool TMorvel::readBoardDrills(Board& board) {
  for (const BoardFile& file : board.files.drills) {
    FileReader reader(file.path);
    if (!reader.isOpen()) throw IoError::fromErrno(ENOENT, file.path);
    DrillFile drill = readDrillFile(sourceOf(reader));
    if (const std::optional<std::string> refusal = drillFileRefusal(drill, file.path)) {
      host_.messageBox(*refusal);
      return false;
    }
    if (!drill.declared) {
      host_.messageBox(
          "Bohrdatei ohne Einheit und Zahlenformat, ihre Löcher lassen sich nicht "
          "auf die Platine legen: " +
          file.name);
      return false;
    }
    board.drills.push_back(std::move(drill));
  }
  return true;
}

std::optional<DesignBox> TMorvel::measureLayer(const BoardFile& file, DesignBox* paths) {
  std::optional<GerberReply> reply =
      runGerberHelper(gerberMeasureCommand(gerberHelper_, file.path), file.name);
  if (!reply) return std::nullopt;
  if (reply->kind != GerberReply::Kind::Measured) {
    gerberFailure(file.name, "keine Gerber-Lage");
    return std::nullopt;
  }
  if (paths != nullptr) *paths = reply->paths;
  return reply->extent;
}

// The layer rendered on the grid: the helper starts at the grid's corner and stops after the
// layer's extent and margin, which the cover holds; the rest of the grid is white.
bool TMorvel::renderBoardSide(const BoardFile& file, const PictureGrid& grid,
                              const GerberSettings& settings, Picture& picture) {
  std::optional<GerberReply> reply = renderGerberLayer(file.path, file.name, settings, grid.corner);
  if (!reply) return false;
  if (reply->kind != GerberReply::Kind::Rendered) {
    gerberFailure(file.name, "keine Gerber-Lage");
    return false;
  }
  picture = std::move(reply->picture);
  picture.setSize(grid.width, grid.height);
  picture.setResolution(Resolution{grid.pixelsPerMm, grid.pixelsPerMm});
  return true;
}

// The job's side becomes the working picture and the job the working job, as the machine will
// make them: the back turned over.
void TMorvel::showBoardJob(std::size_t index) {
  if (!board_ || index >= board_->jobs.size()) return;
  shownBoardJob_ = index;
  const BoardJob& job = board_->jobs[index];
  picture_ = board_->side(job.side).picture;
  buffer_.replaceJob(job.job.job(), job.job.scale(), job.job.machining());
  settings_.BmpXFaktor = settings_.BmpYFaktor = static_cast<std::uint16_t>(board_->scale.xFactor());
  DrawImg();
  const std::string caption = "Talvoren - Platine: " + job.fileName;
  host_.setMainCaption(caption);
  host_.setPictureCaption(caption + " (" + job.title + ")");
  host_.repaintPicture();
  host_.setMitteilung("Platine: " + job.fileName + " (" + job.title + ")");
}

void TMorvel::MenuPlatinenauftragClick() {
  if (!board_ || board_->jobs.empty()) {
    host_.messageBox("Keine Platine geöffnet: zuerst Platine öffnen");
    return;
  }
  showBoardJob((shownBoardJob_ + 1) % board_->jobs.size());
}

void TMorvel::MenuAlleAuftraegeClick() {
  if (!board_) {
    host_.messageBox("Keine Platine geöffnet: zuerst Platine öffnen");
    return;
  }
  const std::optional<std::string> folder =
      host_.runPathDialog(PathDialog::JobFolder, board_->files.folder);
  if (!folder) return;
  saveBoard(*folder);
}

// Every file is made first and all are written together: a failure leaves none half written.
// A board's G-code always has Y up, as the board lies, whatever Y_SPIEGELN says for single files.
void TMorvel::saveBoard(const std::string& folder) {
  if (!board_) {
    host_.messageBox("Keine Platine geöffnet: zuerst Platine öffnen");
    return;
  }
  const GcodeSettingsResult gcode = readGcodeSettings(IniFile::load(iniPath_));
  if (!gcode.settings) {
    host_.messageBox(gcode.error);
    return;
  }
  GcodeSettings settings = *gcode.settings;
  settings.flipY = true;
  std::vector<GcodeProgram> programs;
  std::vector<FileToWrite> files;
  std::string names;
  for (const BoardJob& job : board_->jobs) {
    programs.push_back(gcodeProgramFromJob(job.job, settings));
    files.push_back({folder + "/" + job.fileName, programs.back().text});
    names += job.fileName + ", ";
  }
  files.push_back({folder + "/platine.txt", boardSummary(*board_, programs)});
  try {
    makeDirectory(folder);
    for (const FileToWrite& file : files)
      if (!canReplaceFile(file.path)) throw IoError("Datei lässt sich nicht schreiben", file.path);
    writeFilesSafely(files);
  } catch (const IoError& error) {
    host_.errorBox("Fehler beim Speichern der Platine in: " + folder + " (" + error.what() + ")");
    return;
  }
  host_.setMitteilung("gespeichert in " + folder + ": " + names + "platine.txt");
}

}  // namespace talvoren
