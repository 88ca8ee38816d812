#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/board.h"
#include "app/board_settings.h"
#include "app/gerber_layer.h"
#include "app/height_map_picture.h"
#include "app/host.h"
#include "app/undo_history.h"
#include "platform/picture.h"
#include "plot/convert_settings.h"
#include "plot/design_frame.h"
#include "plot/drill_file.h"
#include "plot/plot_buffer.h"
#include "vector/outline_contours.h"

namespace talvoren {

struct CncLink;
class FileReader;
enum class GrblMode;
struct GrblJob;
struct GcodeSettings;
struct JobGeometry;
struct ProbeHole;

// Where the program finds its files; empty fields mean "beside the program".
struct StartOptions {
  std::string iniPath;  // default: ExeDir + "Talvoren.ini"
  std::string exeDir;   // default: the directory of the running program, with its final '/'
};

// The main window's logic: the program's whole state and one method per menu command. Hosts (the
// Qt window, the command-line tool, tests) call start() once, then the handlers through run().
class TMorvel {
 public:
  using Handler = void (TMorvel::*)();

  TMorvel(Host& host, StartOptions options = {});

  // Program start: Init, then the picture window's creation (placed, shown, first painted).
  void start();
  // Runs one command as the application's top-level handler does: an IoError ends it in the
  // host's error box with its text, any other exception with "Interner Fehler: " and its text.
  // A command that may change the picture, the job or the frame (see command_table.h) is a step
  // Undo takes back, labelled with its caption, when it changed something.
  void run(Handler handler);
  // The same for any command; with an undo label it is a step Undo takes back.
  void run(const std::function<void()>& command, const std::string& undoLabel = {});

  // Start-up, settings and the application's own commands.
  void Init();
  void MenuNeuClick();
  void MenuBeendenClick();
  void MenuHilfeThemenClick();
  void MenuInfoClick();

  // Picture window.
  void MenuVorschauClick();
  void FormCreate();
  void FormPaint();
  void DispClose();

  // Files.
  void MenuOffnenClick();
  // Opens the file at path as Open does with the name chosen in its dialog.
  void openFile(const std::string& path);
  void MenuBohrdateiHinzufugenClick();
  // Adds the drill file at path to the drill job, as the command does with the name chosen.
  void addDrillFile(const std::string& path);
  void MenuSpeichernClick();
  void MenuSpeichernunterClick();
  // Writes the work under fileName as the Save dialog's filter entry kind says (SaveKind); true
  // when the file was written, false after the box that says why it was not.
  bool SaveData(const std::string& fileName, int kind);

  // Boards: all layers and drill files of a design in one frame, and their jobs.
  void MenuPlatineOffnenClick();
  // Opens the board of a folder, or of the folder of a file, as "Platine öffnen" does.
  void openBoard(const std::string& path);
  void MenuAlleAuftraegeClick();
  // Writes every job of the board and platine.txt into the folder, as "Alle Aufträge speichern".
  void saveBoard(const std::string& folder);
  void MenuPlatinenauftragClick();

  // Vectorisation.
  void MenuBMPBohrsuchenClick();
  void MenuBMPOutLineVektClick();
  void MenuBMPIsolierenClick();
  void MenuBMPInLineVektClick();
  void MenuAusschneidenClick();

  // Raster milling.
  void MenuabtastenClick();
  void MenuabtastennegClick();
  void MenuGrauWertClick();

  // Picture preparation.
  void MenuSpiegelnClick();
  void MenuSkalierClick();
  void MenuToMonoClick();
  void MenuInvertClick();
  void MenuGlatenClick();
  void MenuAufloesungClick();

  // Path optimisation.
  void MenuWegOptClick();

  // Output devices.
  void MenuUbermittelnCNCClick();
  void MenuPruflaufClick();
  // The height map (GRBL only): probed over the job, saved, loaded; the machine window.
  void MenuHoehenkarteClick();
  void MenuKarteSpeichernClick();
  void MenuKarteLadenClick();
  void MenuMaschineClick();
  void MenuDruckenClick();
  void MenuDrucken1zu1Click();
  void MenuKopierenClick();
  void MenuEinfgenClick();
  void MenuRueckgaengigClick();
  void MenuWiederholenClick();

  // Draws the plot buffer into the working picture.
  void DrawImg();

  // State shared by every command.
  Host& host() { return host_; }
  PlotBuffer& plotBuffer() { return buffer_; }
  const PlotBuffer& plotBuffer() const { return buffer_; }
  // The working picture; the one a session starts with is made on first use, so that a run
  // which opens a file first never fills it.
  Picture& picture();
  const Picture& picture() const;
  ConvertSettings& settings() { return settings_; }
  const ConvertSettings& settings() const { return settings_; }
  // The scale of the working picture and of every job made now: its pixels are BMPXFAKTOR by
  // BMPYFAKTOR plot units (set from the picture's resolution when it has one and
  // AUFLOESUNG_NUTZEN is 1, by the scaling command, or by a Gerber layer's FAKTOR), and a plot
  // unit is MM_PRO_EINHEIT millimetres (read at start-up). Every command and writer takes it
  // from here or from the job.
  JobScale jobScale() const { return {settings_.BmpXFaktor, settings_.BmpYFaktor, mmPerUnit_}; }
  const std::string& iniPath() const { return iniPath_; }
  const std::string& documentName() const { return documentName_; }
  const std::string& saveFileName() const { return saveFileName_; }
  int saveFilterIndex() const { return saveFilterIndex_; }
  bool previewChecked() const { return previewChecked_; }
  // The design frame of the board being worked on: unset after start and New; the first design
  // file (a Gerber layer, a drill file that declares its format) sets it and the later ones of
  // the same board use it.
  const std::optional<DesignFrame>& designFrame() const { return designFrame_; }
  void setDesignFrame(const DesignFrame& frame) { designFrame_ = frame; }
  // The frame in force: the one set before, or else proposed, which becomes it.
  const DesignFrame& designFrameFor(const DesignFrame& proposed) {
    if (!designFrame_) designFrame_ = proposed;
    return *designFrame_;
  }
  // The board opened last, and which of its jobs the picture window shows; none after start and
  // New.
  const std::optional<Board>& board() const { return board_; }
  std::size_t shownBoardJob() const { return shownBoardJob_; }
  // The height map the machine's moves follow while it is held (see grbl_sender.h): probed or
  // loaded, forgotten by New and when probing begins anew; never a part of the job. Its revision
  // counts every change, for the views that show it.
  const std::optional<HeightMap>& heightMap() const { return heightMap_; }
  std::uint64_t heightMapRevision() const { return heightMapRevision_; }
  // The map as the picture window draws it, at the working picture's scale.
  std::optional<HeightMapPicture> heightMapPicture() const;
  // The serial device named on the command line, in place of the INI file's; empty for none.
  void setSerialDevice(std::string device) { serialDevice_ = std::move(device); }
  const std::string& serialDevice() const { return serialDevice_; }
  // The program that renders Gerber layers (default: talvoren-gerber in ExeDir) and how long it
  // may take for one.
  void setGerberHelper(std::string path, int timeLimitSeconds) {
    gerberHelper_ = std::move(path);
    gerberTimeLimitSeconds_ = timeLimitSeconds;
  }

 private:
  void openPicture(const std::string& path, const std::string& name);
  // False, with a box and nothing changed, when the file is no drill or plot file.
  bool openCommandFile(const std::string& path, const std::string& name, FileReader& file);
  bool openGcodeFile(const std::string& name, FileReader& file);
  void takeSettingsFromResolution(const std::string& done);
  void openDrillFile(const std::string& name, const DrillFile& drill);
  // The refusal's text when nothing was written; IoError when a write failed on the way.
  std::optional<std::string> writeSaveKind(const std::string& path, int kind);
  std::optional<std::string> saveAsGcode(const std::string& path);
  // The notice that the job holds entries the machine's writers lift the tool across.
  void showUnreadableInJob();
  // False, with nothing done, when the file is a drill file named like a layer.
  bool openGerberLayer(const std::string& path, const std::string& name);
  std::optional<GerberReply> renderGerberLayer(const std::string& path, const std::string& name,
                                               const GerberSettings& settings,
                                               std::optional<DesignPoint> corner);
  // Runs talvoren-gerber with the command, showing the time it takes; its reply, or nullopt
  // after the error box that names the layer and why.
  std::optional<GerberReply> runGerberHelper(const std::vector<std::string>& command,
                                             const std::string& name);
  void gerberFailure(const std::string& name, const std::string& reason);
  // The layer's lines and chords, for the cut-out.
  std::optional<GerberReply> drawGerberLayer(const std::string& path, const std::string& name);
  // The drill job of drillFiles_ with the bits of [BOHREN]; false, with a box, when the
  // settings are unusable.
  bool writeDrillFilesJob(const std::string& done);
  // The contours the cut-out follows: the outline layer's, or the picture's outer ones.
  std::optional<std::vector<Contour>> cutoutContours(DesignFrame& frame);
  // The closed contours of an outline layer's own lines; nullopt after a box that says why not
  // (no reply of the helper, an outline not closed).
  std::optional<std::vector<Contour>> layerContours(const std::string& path);
  void sendGcode(const CncLink& link, GrblMode mode);
  // The board of the files at the settings read, or nullopt after a box that says why not.
  std::optional<Board> makeBoard(const BoardFiles& files, const IniFile& ini);
  bool readBoardDrills(Board& board);
  bool measureBoard(Board& board, const BoardSettings& settings, std::vector<DesignBox>& extents);
  bool placeBoardSides(Board& board, const std::vector<DesignBox>& extents,
                       const AlignmentHoles& alignment, const GerberSettings& gerber);
  std::optional<DesignBox> measureLayer(const BoardFile& file, DesignBox* paths = nullptr);
  bool renderBoardSide(const BoardFile& file, const PictureGrid& grid,
                       const GerberSettings& settings, Picture& picture);
  void showBoardJob(std::size_t index);
  // The link to a GRBL machine, or nullopt after a box that says why there is none.
  std::optional<CncLink> grblLink(const char* needsGrbl);
  // Runs use with the machine marked busy: one conversation at a time (the window stays usable
  // while one runs), a second is refused.
  void onMachine(const std::function<void()>& use);
  // What goes to the machine for the job now, or nullopt after a box.
  std::optional<GrblJob> grblJob();
  // The holes a probe must keep clear of: the job's and the board's drill files'.
  std::vector<ProbeHole> holesToAvoid(const JobGeometry& job, bool flipY) const;
  void takeHeightMap(std::optional<HeightMap> map, bool flipY);
  // Keeps the holes of the drill job's files, in the frame, for probing to go round them.
  void rememberBoardHoles(const std::vector<DrillFile>& drills, const DesignFrame& frame);
  Picture& madePicture() const;
  // The state a command may change, and back to it.
  WorkState workState(const std::string& label) const;
  void restoreWorkState(WorkState state);
  // Undo's or Redo's step: the state, and the message saying so, or that there is none.
  void goTo(std::optional<WorkState> state, const std::string& done, const std::string& none);
  // The state before a step, when Undo can keep it; else nullopt, after a notice.
  std::optional<WorkState> stateToKeep(const std::string& label);

  Host& host_;
  std::string iniPath_;
  std::string exeDir_;
  std::string gerberHelper_;
  int gerberTimeLimitSeconds_ = 60;
  PlotBuffer buffer_;
  mutable std::optional<Picture> picture_;
  ConvertSettings settings_;
  // The settings as the INI file gave them, the base of those a resolution sets.
  ConvertSettings iniSettings_;
  double mmPerUnit_ = JobScale::kDefaultMmPerUnit;
  bool useResolution_ = false;
  std::string documentName_;
  std::string saveFileName_;
  int saveFilterIndex_ = 1;
  bool previewChecked_ = true;
  std::optional<DesignFrame> designFrame_;
  // The Gerber layer the working picture was drawn from (its dark areas are copper, its lines
  // what the cut-out follows); empty when the picture came from elsewhere.
  std::string pictureLayer_;
  std::optional<Board> board_;
  std::size_t shownBoardJob_ = 0;
  // The drill files of the drill job, and the job's revision when they made it: another job
  // since then starts the list anew.
  std::vector<DrillFile> drillFiles_;
  std::uint64_t drillJobRevision_ = 0;
  std::string serialDevice_;
  bool machineBusy_ = false;
  bool heightMapFlipY_ = true;  // Y_SPIEGELN when the map was made
  // A hole of the board's drill file, on the job's axes (mm); a diameter of 0 is not known.
  struct BoardHole {
    MmPoint at;
    double diameterMm = 0;
  };
  std::vector<BoardHole> boardHoles_;
  std::optional<HeightMap> heightMap_;
  std::uint64_t heightMapRevision_ = 0;
  std::string heightMapFile_;
  UndoHistory undo_;
  int runDepth_ = 0;
};

}  // namespace talvoren
