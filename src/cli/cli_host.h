#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/host.h"

namespace talvoren {

// The command line's host. With trace on, every label and caption change and every box goes to
// stderr as one line ("Mitteilung: TEXT", "MessageBox: TEXT", ...); without it, a terminal sees
// the running progress, every box, and the last status text of each step. Dialogs answer from
// what the step put in; a dialog without an answer is cancelled and noted.
class CliHost final : public Host {
 public:
  explicit CliHost(bool trace);

  // Answers for the dialogs of the step about to run.
  std::optional<FileChoice> openAnswer;
  std::optional<FileChoice> saveAnswer;
  std::optional<std::string> pathAnswer;
  std::function<std::unique_ptr<PrintJob>()> printDialog;
  // Mouse presses over the picture, one delivered per pump.
  std::deque<PixelPoint> clicks;
  // While a job streams to a machine: the operator's stop (Ctrl+C), and who answers a drill
  // change (--yes or Enter on a terminal); without it nobody can.
  std::function<MachineRequest()> machineRequests;
  std::function<bool(const std::string& text)> toolChangeAnswer;
  // Whether to unlock a machine a probe alarm locked (Enter on a terminal); without it, no.
  std::function<bool(const std::string& text)> unlockAnswer;
  // The file of the height map dialog.
  std::optional<std::string> mapFileAnswer;

  // What the steps came to.
  std::optional<InfoTexts> info;
  bool quitRequested = false;
  // Since the last endStep(): a message or error box was shown; a dialog found no answer.
  bool boxShown = false;
  bool dialogUnanswered = false;

  // Ends a step: prints its last status text (without trace) and forgets its answers and marks.
  void endStep();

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
  void showInfo(const InfoTexts& texts) override;
  void showHelp(const std::string& path) override;
  void quit() override;
  void setPictureWindowVisible(bool visible) override;
  void repaintPicture() override;
  bool clipboardHasPicture() override;
  std::optional<Picture> clipboardPicture() override;
  void setClipboardPicture(const Picture& picture) override;
  MachineRequest takeMachineRequest() override;
  bool canConfirmToolChange() override;
  bool confirmToolChange(const std::string& text) override;
  bool confirmUnlock(const std::string& text) override;

 private:
  void trace(std::string_view label, const std::string& text);
  bool showsRunning() const;
  void showBox(const std::string& line);
  void showRunning(std::string_view text);
  void clearRunning();
  // The step's answer for a dialog, taken; a dialog without one is noted.
  template <typename Answer>
  std::optional<Answer> answer(std::optional<Answer>& slot) {
    if (!slot) dialogUnanswered = true;
    return std::exchange(slot, std::nullopt);
  }

  bool trace_;
  bool terminal_;
  std::string lastMitteilung_;
  std::optional<PixelPoint> pressed_;
  std::optional<Picture> clipboard_;
};

}  // namespace talvoren
