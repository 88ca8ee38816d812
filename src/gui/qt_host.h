#pragma once

#include <QElapsedTimer>
#include <functional>
#include <memory>

#include "app/host.h"
#include "app/morvel.h"
#include "gui/remembered_files.h"

class QDialog;

namespace talvoren {

class FileDrop;
class HelpViewer;
class InfoBox;
class MachinePanel;
class MainWindow;
class PictureWindow;

// The Qt host of the core: owns the program state and its three windows, turns menu choices and
// mouse presses into calls of the core, and answers everything the core asks of a window system.
class QtHost final : public Host {
 public:
  explicit QtHost(StartOptions options = {});
  ~QtHost() override;

  // Program start: the main window at its place, then Init and the picture window beside it.
  void start();
  // Runs one command as its menu item does; a command chosen while another pumps runs nested.
  void runCommand(TMorvel::Handler handler);
  // Opens a file as Open does with it chosen: from the command line, a drop or the recent files.
  void openFile(const QString& path);

  TMorvel& morvel() { return morvel_; }
  MainWindow& mainWindow() { return *main_; }
  PictureWindow& pictureWindow() { return *picture_; }
  InfoBox& infoBox() { return *info_; }
  MachinePanel& machinePanel() { return *machine_; }
  // The help window, once help was shown.
  HelpViewer* helpViewer() { return help_.get(); }

  // Tests answer the modal dialogs here: called with every dialog once its exec() runs.
  std::function<void(QDialog&)> dialogHook;

  void setMitteilung(const std::string& text) override;
  void setBuffNutz(const std::string& text) override;
  void setProgress(const ProgressStep& step) override;
  void setMainCaption(const std::string& text) override;
  void setPictureCaption(const std::string& text) override;
  void pump() override;
  void sleep(int milliseconds) override;
  bool takeCancelRequest() override;
  std::optional<PixelPoint> takeClick() override;
  void messageBox(const std::string& text) override;
  void noticeBox(const std::string& text) override;
  void errorBox(const std::string& text) override;
  std::optional<FileChoice> runOpenDialog(const std::string& fileName) override;
  std::optional<FileChoice> runSaveDialog(const std::string& fileName, int filterIndex) override;
  std::optional<std::string> runPathDialog(PathDialog kind, const std::string& start) override;
  std::unique_ptr<PrintJob> runPrintDialog() override;
  std::optional<std::string> runHeightMapDialog(bool save, const std::string& fileName) override;
  void showMachineWindow() override;
  void fileOpened(const std::string& path) override;
  void pictureOpened() override;
  void showInfo(const InfoTexts& texts) override;
  void showHelp(const std::string& path) override;
  void quit() override;
  void setPictureWindowVisible(bool visible) override;
  void repaintPicture() override;
  bool clipboardHasPicture() override;
  std::optional<Picture> clipboardPicture() override;
  void setClipboardPicture(const Picture& picture) override;
  void showMachineStatus(const MachineStatus& status) override;
  void hideMachineStatus() override;
  MachineRequest takeMachineRequest() override;
  bool canConfirmToolChange() override;
  bool confirmToolChange(const std::string& text) override;
  bool confirmUnlock(const std::string& text) override;

 private:
  void connectWindows();
  // Runs a command of the core with the window bookkeeping that every command gets.
  void runStep(const std::function<void()>& step);
  void placePictureWindow();
  void placeMachineWindow();
  // Shows the picture's changed rows, and restarts the repaint clock.
  void refreshPicture();
  // Builds the toolpath anew when the job or the factors changed since it was last built.
  void refreshToolpath();
  // Shows the height map anew, in the picture and the machine window, when it or the factors
  // changed.
  void refreshHeightMap();
  int execDialog(QDialog& dialog);
  // The file dialog with the title and filter list ("text|pattern|..."); remembered: the
  // program's own dialogs, which keep their folder and the Save dialog's filter.
  struct DialogKind {
    const char* title;
    const char* filter;
    bool remembered;
  };
  std::optional<FileChoice> runFileDialog(bool save, const DialogKind& kind,
                                          const std::string& fileName, int filterIndex);
  void closeWindows();

  TMorvel morvel_;
  std::unique_ptr<MainWindow> main_;
  std::unique_ptr<PictureWindow> picture_;
  std::unique_ptr<InfoBox> info_;
  std::unique_ptr<MachinePanel> machine_;
  std::unique_ptr<HelpViewer> help_;
  std::unique_ptr<FileDrop> drop_;
  RememberedFiles remembered_;
  QElapsedTimer sinceRefresh_;
  // What the shown toolpath was built from: the job's revision and the picture's scale.
  struct ToolpathSource {
    std::uint64_t revision = ~std::uint64_t{0};
    JobScale scale{0, 0};
    friend bool operator==(const ToolpathSource&, const ToolpathSource&) = default;
  };
  ToolpathSource toolpathSource_;
  struct HeightMapSource {
    std::uint64_t revision = ~std::uint64_t{0};
    JobScale scale{0, 0};
    friend bool operator==(const HeightMapSource&, const HeightMapSource&) = default;
  };
  HeightMapSource heightMapSource_;
  bool cancelRequested_ = false;
  std::optional<PixelPoint> click_;
  int runningCommands_ = 0;
};

}  // namespace talvoren
