#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/picture.h"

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

// One page on the chosen printer. dot() prints picture pixel (x, y) as the filled 3 x 3 device
// unit dot at (3x, 3y), outlined in black and filled with c. finish() sends the page.
class PrintJob {
 public:
  virtual ~PrintJob() = default;
  virtual void dot(int x, int y, Color c) = 0;
  virtual void finish() = 0;
};

// Everything the core asks of a window system. Texts are UTF-8. Implementations: the Qt
// window, the command-line tool and the tests' scripted host.
class Host {
 public:
  virtual ~Host() = default;

  // The two labels of the main window and the two window captions.
  virtual void setMitteilung(const std::string& text) = 0;
  virtual void setBuffNutz(const std::string& text) = 0;
  virtual void setMainCaption(const std::string& text) = 0;
  virtual void setPictureCaption(const std::string& text) = 0;

  // Lets the window system process pending messages; a command chosen now runs nested.
  virtual void pump() = 0;
  virtual void sleep(int milliseconds) = 0;
  // True once when the user asked to end a wait (Esc in the picture window); clears the request.
  virtual bool takeCancelRequest() = 0;

  // A modal information box that tells of a failure, an informational notice that tells of
  // something the user should know while the command carries on (a batch run goes on after
  // it), and the error box of the application's top-level handler.
  virtual void messageBox(const std::string& text) = 0;
  virtual void noticeBox(const std::string& text) = 0;
  virtual void errorBox(const std::string& text) = 0;

  // The Open dialog ("Talvoren öffnen") and the Save dialog ("Talvoren Speichern") with the
  // program's filters, opened on the given name and filter entry; nullopt on cancel.
  virtual std::optional<FileChoice> runOpenDialog(const std::string& fileName) = 0;
  virtual std::optional<FileChoice> runSaveDialog(const std::string& fileName, int filterIndex) = 0;
  // The print dialog; a job on the chosen printer, or nullptr on cancel.
  virtual std::unique_ptr<PrintJob> runPrintDialog() = 0;

  virtual void showInfo(const InfoTexts& texts) = 0;
  // Shows the help document (an existing HTML file).
  virtual void showHelp(const std::string& path) = 0;
  // Closes the main window, which ends the program once the running command returns.
  virtual void quit() = 0;

  virtual void setPictureWindowVisible(bool visible) = 0;
  // The picture changed as a whole (replaced or resized): show it anew.
  virtual void repaintPicture() = 0;

  // The system clipboard's picture, if it holds one.
  virtual bool clipboardHasPicture() = 0;
  virtual std::optional<Picture> clipboardPicture() = 0;
  virtual void setClipboardPicture(const Picture& picture) = 0;
};

}  // namespace talvoren
