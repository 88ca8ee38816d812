#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace talvoren {

class TMorvel;

// A host without windows, for the command-line tool and the tests. Label and caption changes
// and boxes are reported as lines ("Mitteilung: Bereit", "MessageBox: ..."; a notice box reads
// as a message box but is kept apart, since it does not mean that the command failed); dialogs
// answer from queues (an empty queue cancels); each pump delivers the next queued click.
class ScriptedHost : public Host {
 public:
  using LineListener = std::function<void(const std::string& line)>;

  explicit ScriptedHost(LineListener listener = {}) : listener_(std::move(listener)) {}

  // The program state that queued clicks are delivered to.
  void attach(TMorvel& morvel) { morvel_ = &morvel; }

  // Answers and inputs for what the core will ask.
  std::deque<std::optional<FileChoice>> openAnswers;
  std::deque<std::optional<FileChoice>> saveAnswers;
  std::deque<Point> clicks;
  // The print dialog; by default the user cancels it.
  std::function<std::unique_ptr<PrintJob>()> printDialog;
  // Runs at every pump, after a queued click was delivered: tests start nested commands here.
  std::function<void()> onPump;
  std::optional<Picture> clipboard;

  // What the core showed.
  std::string mitteilung;
  std::string buffNutz;
  std::string mainCaption;
  std::string pictureCaption;
  bool pictureWindowVisible = false;
  bool quitRequested = false;
  int pumps = 0;
  int unansweredDialogs = 0;  // dialogs that found their queue empty and were cancelled
  int repaints = 0;
  std::optional<InfoTexts> info;
  std::string helpPath;
  std::vector<std::string> boxes;    // message and error boxes, as their lines
  std::vector<std::string> notices;  // notice boxes, as their lines ("MessageBox: ...")
  // The last opened dialog arguments, for tests of what the core passes.
  std::string lastSaveDialogName;
  int lastSaveDialogFilter = 0;

  void setMitteilung(const std::string& text) override;
  void setBuffNutz(const std::string& text) override;
  void setMainCaption(const std::string& text) override;
  void setPictureCaption(const std::string& text) override;
  void pump() override;
  void sleep(int milliseconds) override;
  bool takeCancelRequest() override;
  void messageBox(const std::string& text) override;
  void noticeBox(const std::string& text) override;
  void errorBox(const std::string& text) override;
  std::optional<FileChoice> runOpenDialog(const std::string& fileName) override;
  std::optional<FileChoice> runSaveDialog(const std::string& fileName, int filterIndex) override;
  std::unique_ptr<PrintJob> runPrintDialog() override;
  void showInfo(const InfoTexts& texts) override;
  void showHelp(const std::string& path) override;
  void quit() override;
  void setPictureWindowVisible(bool visible) override;
  void repaintPicture() override;
  bool clipboardHasPicture() override;
  std::optional<Picture> clipboardPicture() override;
  void setClipboardPicture(const Picture& picture) override;

 private:
  void report(const std::string& line) {
    if (listener_) listener_(line);
  }

  LineListener listener_;
  TMorvel* morvel_ = nullptr;
};

}  // namespace talvoren
