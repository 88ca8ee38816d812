#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/host.h"

namespace talvoren::test {

// A host without windows for tests, benchmarks and fuzz targets. Label and caption changes and
// boxes are recorded as lines ("Mitteilung: Bereit", "MessageBox: ...") in the order they came;
// a notice box reads as a message box but is kept apart, since it does not mean that the command
// failed. Dialogs answer from queues (an empty queue cancels); each pump delivers the next queued
// click.
class RecordingHost : public Host {
 public:
  using LineListener = std::function<void(const std::string& line)>;

  // listener, when given, also hears every line as it is recorded.
  explicit RecordingHost(LineListener listener = {}) : listener_(std::move(listener)) {}

  // A step of structured progress as it was shown.
  struct Step {
    std::string phase;
    long long done;
    long long total;
    bool operator==(const Step&) const = default;
  };

  // Answers and inputs for what the core will ask.
  std::deque<std::optional<FileChoice>> openAnswers;
  std::deque<std::optional<FileChoice>> saveAnswers;
  std::deque<std::optional<std::string>> pathAnswers;
  std::deque<PixelPoint> clicks;
  // The print dialog; by default the user cancels it.
  std::function<std::unique_ptr<PrintJob>()> printDialog;
  // Runs at every pump, after a queued click was delivered: tests start nested commands here.
  std::function<void()> onPump;
  std::optional<Picture> clipboard;
  // Answers a drill change; without it nobody can, and a job with one is not sent.
  std::function<bool(const std::string& text)> toolChangeAnswer;
  // The operator's pause, resume and stop while a job streams; none by default.
  std::function<MachineRequest()> machineRequests;
  // Whether to unlock a machine a probe alarm locked; no by default.
  std::function<bool(const std::string& text)> unlockAnswer;
  // The height map dialog's answers (an empty queue cancels).
  std::deque<std::optional<std::string>> mapFileAnswers;

  // What the core showed. Benchmarks and fuzz targets, which run a command many times over, keep
  // no lines and steps.
  bool keepLines = true;
  std::vector<std::string> lines;
  std::string mitteilung;
  std::string buffNutz;
  std::string mainCaption;
  std::string pictureCaption;
  std::vector<Step> steps;
  bool pictureWindowVisible = false;
  bool quitRequested = false;
  int pumps = 0;
  int unansweredDialogs = 0;  // dialogs that found their queue empty and were cancelled
  int repaints = 0;
  std::optional<InfoTexts> info;
  std::string helpPath;
  std::vector<std::string> boxes;            // message and error boxes, as their lines
  std::vector<std::string> notices;          // notice boxes, as their lines ("MessageBox: ...")
  std::vector<std::string> toolChanges;      // the texts of the drill changes shown
  std::vector<std::string> unlockQuestions;  // the texts of the questions to unlock
  int machineWindowShown = 0;
  std::optional<MachineStatus> machineStatus;  // the last one shown, while shown
  // The last opened dialog arguments, for tests of what the core passes.
  std::string lastSaveDialogName;
  int lastSaveDialogFilter = 0;

  // The recorded lines that start with prefix.
  std::vector<std::string> linesStartingWith(const std::string& prefix) const;

  // A mouse press over the picture at pixel (x, y), as the picture window reports one.
  void press(int x, int y) { pressed_ = PixelPoint{x, y}; }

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
  void record(const std::string& line);

  LineListener listener_;
  std::optional<PixelPoint> pressed_;
};

}  // namespace talvoren::test
