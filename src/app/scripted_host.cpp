/*
 * Stands in for the user and the windows: what the core shows is kept in public fields, with
 * labels, captions and boxes also passed on as lines, and what it asks for is answered from values
 * put in beforehand. Control goes back into the program through pump(), which hands a queued click
 * to the attached TMorvel and then runs onPump. One request uses up one dialog answer, so the
 * queues must be filled in the order of the questions.
 */
#include "app/scripted_host.h"

#include "app/morvel.h"

namespace talvoren {

namespace {

// An empty queue gives an empty value, which for the optional answers used here is nullopt, a
// cancelled dialog.
template <typename Queue>
auto takeFront(Queue& queue) -> typename Queue::value_type {
  if (queue.empty()) return {};
  auto front = std::move(queue.front());
  queue.pop_front();
  return front;
}

}  // namespace

void ScriptedHost::setMitteilung(const std::string& text) {
  mitteilung = text;
  report("Mitteilung: " + text);
}

void ScriptedHost::setBuffNutz(const std::string& text) {
  buffNutz = text;
  report("BuffNutz: " + text);
}

void ScriptedHost::setMainCaption(const std::string& text) {
  mainCaption = text;
  report("Morvel.Caption: " + text);
}

void ScriptedHost::setPictureCaption(const std::string& text) {
  pictureCaption = text;
  report("ImageDispForm.Caption: " + text);
}

void ScriptedHost::pump() {
  ++pumps;
  if (!clicks.empty() && morvel_ != nullptr) {
    const Point click = clicks.front();
    // Taken off the queue before the delivery, so that a pump nested in ImageMouseDown gets the
    // next click and not this one again. Without an attached TMorvel the clicks stay queued.
    clicks.pop_front();
    morvel_->ImageMouseDown(click.x, click.y);
  }
  if (onPump) onPump();
}

void ScriptedHost::sleep(int) {}

// No click will ever arrive once the queue is empty, so a wait for one ends at once.
bool ScriptedHost::takeCancelRequest() {
  return clicks.empty();
}

void ScriptedHost::messageBox(const std::string& text) {
  boxes.push_back("MessageBox: " + text);
  report(boxes.back());
}

void ScriptedHost::noticeBox(const std::string& text) {
  notices.push_back("MessageBox: " + text);
  report(notices.back());
}

void ScriptedHost::errorBox(const std::string& text) {
  boxes.push_back("ErrorBox: " + text);
  report(boxes.back());
}

std::optional<FileChoice> ScriptedHost::runOpenDialog(const std::string&) {
  // A queued nullopt is a planned cancel and is not counted; only an empty queue is.
  if (openAnswers.empty()) ++unansweredDialogs;
  return takeFront(openAnswers);
}

std::optional<FileChoice> ScriptedHost::runSaveDialog(const std::string& fileName,
                                                      int filterIndex) {
  lastSaveDialogName = fileName;
  lastSaveDialogFilter = filterIndex;
  if (saveAnswers.empty()) ++unansweredDialogs;
  return takeFront(saveAnswers);
}

std::unique_ptr<PrintJob> ScriptedHost::runPrintDialog() {
  return printDialog ? printDialog() : nullptr;
}

void ScriptedHost::showInfo(const InfoTexts& texts) {
  info = texts;
}

void ScriptedHost::showHelp(const std::string& path) {
  helpPath = path;
}

void ScriptedHost::quit() {
  quitRequested = true;
}

void ScriptedHost::setPictureWindowVisible(bool visible) {
  pictureWindowVisible = visible;
}

void ScriptedHost::repaintPicture() {
  ++repaints;
}

bool ScriptedHost::clipboardHasPicture() {
  return clipboard.has_value();
}

std::optional<Picture> ScriptedHost::clipboardPicture() {
  return clipboard;
}

void ScriptedHost::setClipboardPicture(const Picture& picture) {
  clipboard = picture;
}

}  // namespace talvoren
