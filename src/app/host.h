#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/clipboard.h"
#include "platform/machine_operator.h"
#include "platform/print_job.h"
#include "platform/progress.h"

namespace talvoren {

// What a dialog returned: the chosen full path and the selected filter entry (1-based).
struct FileChoice {
  std::string path;
  int filterIndex = 1;
};

// The texts of the Info box, set each time it is shown.
struct InfoTexts {
  std::string caption;
  std::string productName;
  std::string version;
  std::string notice;
  std::string comments;
  std::string memory;
};

// The dialogs that ask for a path: a board, as its folder or one file of it ("Platine öffnen"),
// and the folder a board's jobs are saved into ("Alle Aufträge speichern").
enum class PathDialog { Board, JobFolder };

// Everything the program's commands ask of a window system beyond a running command's progress:
// the captions, the dialogs, the windows, the printer, the clipboard, the machine's operator,
// quitting. Implementations: the Qt window, the command-line tool and the tests' recording host.
class Host : public Progress, public Clipboard, public MachineOperator {
 public:
  // The two window captions.
  virtual void setMainCaption(const std::string& text) = 0;
  virtual void setPictureCaption(const std::string& text) = 0;

  // The Open dialog ("Talvoren öffnen") and the Save dialog ("Talvoren Speichern") with the
  // program's filters, opened on the given name and filter entry; nullopt on cancel.
  virtual std::optional<FileChoice> runOpenDialog(const std::string& fileName) = 0;
  virtual std::optional<FileChoice> runSaveDialog(const std::string& fileName, int filterIndex) = 0;
  // The dialog of that kind, opened at start; the chosen path, nullopt on cancel.
  virtual std::optional<std::string> runPathDialog(PathDialog kind, const std::string& start) = 0;
  // The print dialog; a job on the chosen printer, or nullptr on cancel.
  virtual std::unique_ptr<PrintJob> runPrintDialog() = 0;
  // The dialog for a height map's file ("Höhenkarte speichern" or "Höhenkarte laden", the
  // filter kHeightMapFilter), opened on the given name; the chosen full path, nullopt on cancel.
  virtual std::optional<std::string> runHeightMapDialog(bool save, const std::string& fileName) = 0;

  // A file was opened and read whole; a desktop host remembers it among the recent files.
  virtual void fileOpened(const std::string& path) { (void)path; }
  // A new picture took the working picture's place (a picture file or a layer opened, New) and
  // was repainted: a desktop host shows it whole. Every other command keeps the zoom.
  virtual void pictureOpened() {}

  virtual void showInfo(const InfoTexts& texts) = 0;
  // Shows the help document (an existing HTML file).
  virtual void showHelp(const std::string& path) = 0;
  // Closes the main window, which ends the program once the running command returns.
  virtual void quit() = 0;

  virtual void setPictureWindowVisible(bool visible) = 0;
  // Shows the machine window (its height map part, and the transmission's controls while one
  // runs), where a desktop host has one.
  virtual void showMachineWindow() {}
};

}  // namespace talvoren
