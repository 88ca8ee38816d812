/*
 * Stands in for the windows and the user: what the core shows ends up in fields, counters and
 * recorded lines, and what it asks is answered from queues and callbacks that the test fills
 * beforehand. Captions, labels, boxes and questions go through record(), which keeps the line and
 * passes it to the listener. A click travels in two steps: pump() moves it from the queue to
 * pressed_, and takeClick() hands it over.
 */
#include "support/recording_host.h"

#include <utility>

namespace talvoren::test {

namespace {

// Takes the next answer off a queue. An empty queue gives a value-initialised element, which for
// the optional answers used here is nullopt, the same as a cancelled dialog.
template <typename Queue>
auto takeFront(Queue& queue) -> typename Queue::value_type {
  if (queue.empty()) return {};
  auto front = std::move(queue.front());
  queue.pop_front();
  return front;
}

}  // namespace

void RecordingHost::record(const std::string& line) {
  // The listener is called even with keepLines off, so a caller that stores nothing can still
  // follow the lines.
  if (keepLines) lines.push_back(line);
  if (listener_) listener_(line);
}

std::vector<std::string> RecordingHost::linesStartingWith(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.starts_with(prefix)) found.push_back(line);
  return found;
}

void RecordingHost::setMitteilung(const std::string& text) {
  mitteilung = text;
  record("Mitteilung: " + text);
}

void RecordingHost::setBuffNutz(const std::string& text) {
  buffNutz = text;
  record("BuffNutz: " + text);
}

void RecordingHost::setProgress(const ProgressStep& step) {
  if (keepLines) steps.push_back({std::string(step.phase), step.done, step.total});
}

void RecordingHost::setMainCaption(const std::string& text) {
  mainCaption = text;
  record("Morvel.Caption: " + text);
}

void RecordingHost::setPictureCaption(const std::string& text) {
  pictureCaption = text;
  record("ImageDispForm.Caption: " + text);
}

void RecordingHost::pump() {
  ++pumps;
  if (!clicks.empty()) {
    // One click is delivered a pump, and a press not yet taken is replaced: of two queued clicks,
    // the first must be taken before the second pump.
    pressed_ = clicks.front();
    clicks.pop_front();
  }
  if (onPump) onPump();
}

void RecordingHost::sleep(int) {}

// No click will ever arrive once the queue is empty, so a wait for one ends at once.
bool RecordingHost::takeCancelRequest() {
  // pressed_ counts too, since a delivered click has left the queue without having reached the
  // core. With one click queued this is false before the pump and after it, and true once
  // takeClick() has emptied pressed_.
  return clicks.empty() && !pressed_;
}

std::optional<PixelPoint> RecordingHost::takeClick() {
  return std::exchange(pressed_, std::nullopt);
}

void RecordingHost::messageBox(const std::string& text) {
  boxes.push_back("MessageBox: " + text);
  record(boxes.back());
}

void RecordingHost::noticeBox(const std::string& text) {
  notices.push_back("MessageBox: " + text);
  record(notices.back());
}

void RecordingHost::errorBox(const std::string& text) {
  boxes.push_back("ErrorBox: " + text);
  record(boxes.back());
}

std::optional<FileChoice> RecordingHost::runOpenDialog(const std::string&) {
  // Counted before takeFront() pops, as a queue that held one answer would look unanswered
  // afterwards. A queued nullopt is a cancel the test asked for and does not count.
  if (openAnswers.empty()) ++unansweredDialogs;
  return takeFront(openAnswers);
}

std::optional<FileChoice> RecordingHost::runSaveDialog(const std::string& fileName,
                                                       int filterIndex) {
  lastSaveDialogName = fileName;
  lastSaveDialogFilter = filterIndex;
  if (saveAnswers.empty()) ++unansweredDialogs;
  return takeFront(saveAnswers);
}

std::optional<std::string> RecordingHost::runPathDialog(PathDialog, const std::string&) {
  if (pathAnswers.empty()) ++unansweredDialogs;
  return takeFront(pathAnswers);
}

std::optional<std::string> RecordingHost::runHeightMapDialog(bool, const std::string&) {
  if (mapFileAnswers.empty()) ++unansweredDialogs;
  return takeFront(mapFileAnswers);
}

void RecordingHost::showMachineWindow() {
  ++machineWindowShown;
}

std::unique_ptr<PrintJob> RecordingHost::runPrintDialog() {
  return printDialog ? printDialog() : nullptr;
}

void RecordingHost::showInfo(const InfoTexts& texts) {
  info = texts;
}

void RecordingHost::showHelp(const std::string& path) {
  helpPath = path;
}

void RecordingHost::quit() {
  quitRequested = true;
}

void RecordingHost::setPictureWindowVisible(bool visible) {
  pictureWindowVisible = visible;
}

void RecordingHost::repaintPicture() {
  ++repaints;
}

bool RecordingHost::clipboardHasPicture() {
  return clipboard.has_value();
}

std::optional<Picture> RecordingHost::clipboardPicture() {
  return clipboard;
}

void RecordingHost::setClipboardPicture(const Picture& picture) {
  clipboard = picture;
}

void RecordingHost::showMachineStatus(const MachineStatus& status) {
  machineStatus = status;
}

void RecordingHost::hideMachineStatus() {
  machineStatus.reset();
}

MachineRequest RecordingHost::takeMachineRequest() {
  return machineRequests ? machineRequests() : MachineRequest::None;
}

bool RecordingHost::canConfirmToolChange() {
  return static_cast<bool>(toolChangeAnswer);
}

bool RecordingHost::confirmToolChange(const std::string& text) {
  toolChanges.push_back(text);
  // Recorded before the answer is sought, so that a refused question shows as well. Without
  // toolChangeAnswer the result is false.
  record("ToolChange: " + text);
  return toolChangeAnswer && toolChangeAnswer(text);
}

bool RecordingHost::confirmUnlock(const std::string& text) {
  unlockQuestions.push_back(text);
  record("Unlock: " + text);
  return unlockAnswer && unlockAnswer(text);
}

}  // namespace talvoren::test
