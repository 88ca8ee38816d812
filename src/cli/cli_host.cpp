/*
 * Runs the core from a command line: status and boxes go to stderr, and dialogs, clicks and
 * confirmations are answered from what the caller put in. The caller fills in the answers, runs a
 * step, looks at boxShown and dialogUnanswered, and then calls endStep(), which clears them for
 * the next one. The output has two modes: with trace each text is a line of its own, without it a
 * terminal shows one line that is overwritten. Whatever prints a lasting line first clears that
 * running line.
 */
#include "cli/cli_host.h"

#include <unistd.h>

#include <iostream>
#include <string_view>
#include <utility>

namespace talvoren {

CliHost::CliHost(bool trace) : trace_(trace), terminal_(::isatty(STDERR_FILENO) != 0) {}

// The line is put together only when it is written: the algorithms set their texts at every row.
void CliHost::trace(std::string_view label, const std::string& text) {
  if (trace_) std::cerr << label << text << '\n';
}

// The running line is redrawn in place on a terminal and left out elsewhere.
bool CliHost::showsRunning() const {
  return !trace_ && terminal_;
}

void CliHost::showRunning(std::string_view text) {
  // The carriage return goes back to the start of the line and the escape sequence erases it, so a
  // shorter text leaves no rest of a longer one.
  if (showsRunning()) std::cerr << "\r\033[K" << text << std::flush;
}

void CliHost::clearRunning() {
  if (showsRunning()) std::cerr << "\r\033[K";
}

void CliHost::showBox(const std::string& line) {
  clearRunning();
  std::cerr << line << '\n';
}

// Must come after the caller has read boxShown and dialogUnanswered, which are reset here. The
// machine, tool change and unlock callbacks, the clipboard, info and quitRequested outlast the
// step.
void CliHost::endStep() {
  // With trace the status text has already been written as a line, so it is not printed a second
  // time.
  if (!trace_) {
    clearRunning();
    if (!lastMitteilung_.empty()) std::cerr << lastMitteilung_ << '\n';
  }
  lastMitteilung_.clear();
  openAnswer.reset();
  saveAnswer.reset();
  pathAnswer.reset();
  mapFileAnswer.reset();
  printDialog = nullptr;
  clicks.clear();
  pressed_.reset();
  boxShown = false;
  dialogUnanswered = false;
}

void CliHost::setMitteilung(const std::string& text) {
  trace("Mitteilung: ", text);
  // Kept even when nothing is shown, because endStep() prints the last one also where stderr is no
  // terminal.
  lastMitteilung_ = text;
  showRunning(text);
}

void CliHost::setBuffNutz(const std::string& text) {
  trace("BuffNutz: ", text);
}

void CliHost::setProgress(const ProgressStep& step) {
  if (!showsRunning()) return;
  std::string phase(step.phase);
  // Trailing blanks would stand before the colon: "Bohren " at 40 percent is to read "Bohren: 40
  // %".
  while (!phase.empty() && phase.back() == ' ')
    phase.pop_back();
  showRunning(phase + ": " + std::to_string(percentDone(step)) + " %");
}

void CliHost::setMainCaption(const std::string& text) {
  trace("Morvel.Caption: ", text);
}

void CliHost::setPictureCaption(const std::string& text) {
  trace("ImageDispForm.Caption: ", text);
}

// Moves one click from the queue to pressed_, where takeClick() fetches it. A click not fetched by
// the next pump is replaced if another is queued, and otherwise stays.
void CliHost::pump() {
  if (clicks.empty()) return;
  pressed_ = clicks.front();
  clicks.pop_front();
}

void CliHost::sleep(int) {}

// No click will ever arrive once the queue is empty, so a wait for one ends at once.
bool CliHost::takeCancelRequest() {
  // A click already pumped but not yet fetched still counts, otherwise the wait for the last click
  // would be cancelled just before it is taken.
  return clicks.empty() && !pressed_;
}

std::optional<PixelPoint> CliHost::takeClick() {
  // Emptied as it is read, so that one press is reported once.
  return std::exchange(pressed_, std::nullopt);
}

void CliHost::messageBox(const std::string& text) {
  boxShown = true;
  showBox("MessageBox: " + text);
}

// Leaves boxShown alone, as a notice does not mark the step the way a message or error box does.
void CliHost::noticeBox(const std::string& text) {
  showBox("MessageBox: " + text);
}

void CliHost::errorBox(const std::string& text) {
  boxShown = true;
  showBox("ErrorBox: " + text);
}

std::optional<FileChoice> CliHost::runOpenDialog(const std::string&) {
  return answer(openAnswer);
}

std::optional<FileChoice> CliHost::runSaveDialog(const std::string&, int) {
  return answer(saveAnswer);
}

std::optional<std::string> CliHost::runPathDialog(PathDialog, const std::string&) {
  return answer(pathAnswer);
}

std::optional<std::string> CliHost::runHeightMapDialog(bool, const std::string&) {
  return answer(mapFileAnswer);
}

std::unique_ptr<PrintJob> CliHost::runPrintDialog() {
  return printDialog ? printDialog() : nullptr;
}

void CliHost::showInfo(const InfoTexts& texts) {
  info = texts;
}

void CliHost::showHelp(const std::string&) {}

void CliHost::quit() {
  quitRequested = true;
}

void CliHost::setPictureWindowVisible(bool) {}

void CliHost::repaintPicture() {}

bool CliHost::clipboardHasPicture() {
  return clipboard_.has_value();
}

std::optional<Picture> CliHost::clipboardPicture() {
  return clipboard_;
}

void CliHost::setClipboardPicture(const Picture& picture) {
  clipboard_ = picture;
}

MachineRequest CliHost::takeMachineRequest() {
  return machineRequests ? machineRequests() : MachineRequest::None;
}

bool CliHost::canConfirmToolChange() {
  return static_cast<bool>(toolChangeAnswer);
}

// Without a callback the answer is no. The running line is cleared first, so that a question the
// callback prints starts on an empty line.
bool CliHost::confirmToolChange(const std::string& text) {
  clearRunning();
  trace("ToolChange: ", text);
  return toolChangeAnswer && toolChangeAnswer(text);
}

bool CliHost::confirmUnlock(const std::string& text) {
  clearRunning();
  trace("Unlock: ", text);
  return unlockAnswer && unlockAnswer(text);
}

}  // namespace talvoren
