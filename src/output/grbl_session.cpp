#include "output/grbl_session.h"

#include <algorithm>

#include "output/gcode_writer.h"
#include "platform/progress.h"
#include "platform/serial_port.h"
#include "plot/german_number.h"

namespace talvoren {

namespace {

using Clock = GrblLink::Clock;

// A wait slice: short enough that the window stays responsive, and a reply ends it at once.
constexpr int kReadSliceMs = 10;
// A reply this long without a line end is noise: GRBL's longest line, a status report with every
// field, has about 100 characters.
constexpr std::size_t kLongestReply = 256;
// Shown of a reply that could not be read.
constexpr std::size_t kShownReply = 60;
// The bytes of a batch with its checkpoint: about half the receive buffer, so that one batch
// waits in the machine while the one before it is answered.
constexpr std::size_t kBatchBytes = 64;

constexpr const char* kAlarmAtStart = "Maschine im Alarmzustand: Referenzfahrt oder $X nötig";

// A reply as the box shows it: printable ASCII, the rest as '?', cut short when long.
std::string shownReply(std::string_view reply) {
  std::string shown;
  for (const char c : reply.substr(0, kShownReply))
    shown += (c >= 0x20 && c < 0x7F) ? c : '?';
  if (reply.size() > kShownReply) shown += "...";
  return shown;
}

class SerialGrblLink : public GrblLink {
 public:
  explicit SerialGrblLink(SerialPort& port) : port_(port) {}
  void write(std::string_view bytes) override { port_.write(bytes); }
  bool readSome(std::string& out, int timeoutMs) override { return port_.readSome(out, timeoutMs); }
  Clock::time_point now() const override { return Clock::now(); }

 private:
  SerialPort& port_;
};

}  // namespace

void talkOverPort(Progress& progress, const CncLink& link, const GrblTiming& timing,
                  const char* notBegun,
                  const std::function<bool(GrblLink& line, const GrblTiming& withLink)>& talk) {
  SerialPort port(link.device, SerialAccess::ReadWrite);
  if (const std::string refused = port.configure(link.line); !refused.empty()) {
    progress.setMitteilung(notBegun);
    progress.messageBox(refused + ": nichts gesendet");
    return;
  }
  GrblTiming withLink = timing;
  withLink.answerWaitMs = link.answerWaitMs;
  SerialGrblLink serial(port);
  if (talk(serial, withLink)) port.close();
}

std::string grblLineNumber(std::size_t index) {
  return std::to_string(index + 1);
}

std::string answerWaitText(int ms) {
  // "5", "0,25": as the INI file gives it.
  return "(in " + germanShortDecimal(ms / 1000.0, 3) + " s, ANTWORTZEIT in [COMCNC])";
}

std::string stoppedText(StopResult result, const char* what) {
  const std::string stopped = std::string(what) + " abgebrochen: Maschine ";
  switch (result) {
    case StopResult::Safe:
      return stopped + "angehalten, Werkzeug auf sicherer Höhe, Spindel aus";
    case StopResult::ToolLeft:
      return stopped + "angehalten, Spindel aus, Werkzeug nicht angehoben";
    case StopResult::NotSafe:
      break;
  }
  return stopped + "nicht in sicheren Zustand gebracht";
}

bool GrblSession::greet(const std::string& device) {
  if (!waitForBanner(timing_.bannerWaitMs)) {
    link_.write(std::string(1, kGrblSoftReset));
    if (!waitForBanner(timing_.bannerWaitMs)) {
      progress_.messageBox("Keine Antwort von GRBL an " + device +
                           " (BAUD und PORT in Talvoren.ini prüfen)");
      return false;
    }
  }
  if (!queryState()) {
    progress_.messageBox("GRBL an " + device + " meldet keinen Zustand");
    return false;
  }
  if (status_.state == "Alarm") {
    progress_.messageBox(kAlarmAtStart);
    return false;
  }
  return true;
}

Ending GrblSession::stream(bool checkMode, const Hold& hold) {
  checkMode_ = checkMode;
  hold_ = hold;
  streaming_ = true;
  const Ending ending = streamToEnd();
  streaming_ = false;
  // What the stop brings in later is no longer counted on.
  linesTaken_ = acknowledged_;
  stateTaken_ = status_.state;
  return ending;
}

StopResult GrblSession::safeStop(double safeHeight, bool liftTool) {
  link_.write(std::string(1, kGrblFeedHold));
  waitUntilAtRest();
  if (!resetAndGreet() || !queryState()) return StopResult::NotSafe;
  // An alarm here (a reset while still moving, or one before): G-code is locked, and the
  // reset turned the spindle off.
  if (status_.state == "Alarm") return StopResult::ToolLeft;
  const bool lifted = liftTool && command("G90 G21 G0 Z" + gcodeNumber(safeHeight)) == 0;
  // The reset turned the spindle off already; M5 makes sure, and its answer comes only once
  // the tool is up.
  const bool spindleOff = command("M5") == 0;
  if (!lifted) return StopResult::ToolLeft;
  return spindleOff ? StopResult::Safe : StopResult::NotSafe;
}

bool GrblSession::leaveCheckMode(bool finished) {
  const int bannersBefore = banners_;
  const bool toggled = finished && command("$C") == 0 &&
                       waitFor([&] { return banners_ != bannersBefore; }, timing_.answerWaitMs);
  if (!toggled && !resetAndGreet()) return false;
  return queryState() && status_.state != "Check";
}

int GrblSession::command(const std::string& line, bool stoppable) {
  const int bannersBefore = banners_;
  std::string out = line + '\n';
  inFlight_.push_back({Sent::Command, 0, 0});
  // Watched, the line goes as a batch of its own: its answer counts only once the machine's
  // report confirms it, so that an answer too many or too few ends the conversation at once.
  if (streaming_) closeBatch(out, out.size());
  link_.write(out);
  progressMade();
  // Lines still in the machine's buffer are answered first. A reset empties it.
  while (!inFlight_.empty()) {
    if (elapsedMs(progressAt_) > timing_.answerWaitMs || banners_ != bannersBefore ||
        (streaming_ && ending_))
      return kNoAnswer;
    // Pause and resume mean nothing to a single command.
    if (stoppable && operator_.takeMachineRequest() == MachineRequest::Stop) return kStopped;
    readFor(kReadSliceMs);
    askStatusWhenDue();
    progress_.pump();
  }
  return banners_ != bannersBefore ? kNoAnswer : lastAnswerCode_;
}

void GrblSession::reportProgress(bool now) {
  if (!now && elapsedMs(lastReportAt_) < timing_.statusIntervalMs) return;
  lastReportAt_ = link_.now();
  shownState_ = status_.state;
  MachineStatus shown;
  shown.acknowledged = acknowledged_;
  shown.total = probing_ ? pointsTotal_ : lines_.size();
  shown.points = probing_;
  shown.state = status_.state;
  if (const std::optional<std::vector<double>> p = shownPosition()) {
    shown.hasPosition = true;
    shown.x = (*p)[0];
    shown.y = (*p)[1];
    shown.z = (*p)[2];
  }
  progress_.setMitteilung(statusText(shown));
  progress_.setProgress({probing_     ? "Abtasten"
                         : checkMode_ ? "Prüflauf"
                                      : "Übermittelt",
                         static_cast<long long>(shown.acknowledged),
                         static_cast<long long>(shown.total)});
  operator_.showMachineStatus(shown);
}

int GrblSession::elapsedMs(Clock::time_point since) const {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(link_.now() - since).count());
}

Ending GrblSession::streamToEnd() {
  const int bannersBefore = banners_;
  lastStatusAt_ = link_.now();
  progressMade();
  for (;;) {
    if (ending_) return *ending_;
    if (alarm_) return Ending::Alarm;
    if (banners_ != bannersBefore) return Ending::Reset;
    if (next_ == lines_.size() && inFlight_.empty() && (checkMode_ || machineAtRestAfterLastLine()))
      return Ending::Finished;
    if (const std::optional<Ending> held = holdWhenDue()) return *held;
    sendBatches();
    readFor(kReadSliceMs);
    askStatusWhenDue();
    if (const std::optional<Ending> overdue = overdueAnswer()) return *overdue;
    if (!handleOperator()) return Ending::Stopped;
    // A new state shows at once, the count of lines a few times a second.
    reportProgress(status_.state != shownState_);
    progress_.pump();
  }
}

std::string GrblSession::statusText(const MachineStatus& shown) const {
  const std::size_t percent = shown.total == 0 ? 100 : shown.acknowledged * 100 / shown.total;
  std::string text = std::string(probing_     ? "Abtasten: Punkt "
                                 : checkMode_ ? "Prüflauf: "
                                              : "Übermittelt: ") +
                     std::to_string(shown.acknowledged) + " von " + std::to_string(shown.total) +
                     (probing_ ? "" : " Zeilen, " + std::to_string(percent) + " %");
  if (!shown.state.empty()) text += "; " + shown.state;
  if (shown.hasPosition)
    text +=
        " bei X" + gcodeNumber(shown.x) + " Y" + gcodeNumber(shown.y) + " Z" + gcodeNumber(shown.z);
  return text;
}

bool GrblSession::waitForBanner(int limitMs) {
  const int before = banners_;
  return waitFor([&] { return banners_ != before; }, limitMs);
}

bool GrblSession::resetAndGreet() {
  link_.write(std::string(1, kGrblSoftReset));
  return waitForBanner(timing_.answerWaitMs);
}

bool GrblSession::queryState() {
  const int sinceQuery = elapsedMs(lastQueryAt_);
  if (sinceQuery < timing_.statusIntervalMs)
    waitFor([] { return false; }, timing_.statusIntervalMs - sinceQuery);
  const int before = statusReports_;
  sendStatusQuery();
  // A report lost on the way (noise on the line) is asked for again at the usual pace.
  return waitFor(
      [&] {
        askStatusWhenDue();
        return statusReports_ != before;
      },
      timing_.answerWaitMs);
}

void GrblSession::sendStatusQuery() {
  link_.write(std::string(1, kGrblStatusQuery));
  lastQueryAt_ = link_.now();
  ++queriesSinceReport_;
}

bool GrblSession::machineSilent() const {
  const int queriesInLimit = timing_.answerWaitMs / std::max(timing_.statusIntervalMs, 1);
  return queriesSinceReport_ > queriesInLimit && elapsedMs(lastStatusAt_) > timing_.answerWaitMs;
}

bool GrblSession::holding() const {
  return pausedByOperator_ || status_.state.starts_with("Hold") ||
         status_.state.starts_with("Door");
}

void GrblSession::progressMade() {
  progressAt_ = link_.now();
  statusReportsAtProgress_ = statusReports_;
}

std::optional<Ending> GrblSession::overdueAnswer() {
  if (machineSilent()) return Ending::Silent;
  // After the last line, and before a pause the sender holds at, the machine must come to rest.
  const bool atEnd = inFlight_.empty() && !checkMode_ && (next_ == lines_.size() || holdsAt(next_));
  if ((inFlight_.empty() && !atEnd) || holding() || (atEnd && machineAtRestAfterLastLine())) {
    progressMade();
    return std::nullopt;
  }
  if (elapsedMs(progressAt_) <= timing_.answerWaitMs) return std::nullopt;
  if (statusReports_ == statusReportsAtProgress_) return Ending::Silent;
  if (atEnd) return Ending::NoRest;
  if (inFlight_.front().kind == Sent::JobLine) lateLine_ = inFlight_.front().index;
  return Ending::Late;
}

template <typename Done>
bool GrblSession::waitFor(Done done, int limitMs) {
  const Clock::time_point start = link_.now();
  while (!done()) {
    if (elapsedMs(start) >= limitMs) return false;
    readFor(kReadSliceMs);
    progress_.pump();
  }
  return true;
}

void GrblSession::waitUntilAtRest() {
  std::optional<std::vector<double>> previous;
  const Clock::time_point start = link_.now();
  while (elapsedMs(start) < timing_.holdWaitMs && !alarm_) {
    if (!queryState()) return;
    const std::string& state = status_.state;
    if (state == "Hold:0" || state == "Idle" || state == "Alarm" || state == "Check") return;
    const std::optional<std::vector<double>> now = reportedPosition();
    if (now && previous && *now == *previous) return;
    previous = now;
  }
}

std::optional<std::vector<double>> GrblSession::reportedPosition() const {
  return status_.machinePosition ? status_.machinePosition : status_.workPosition;
}

bool GrblSession::machineAtRestAfterLastLine() const {
  return statusReportsAfterLastAnswer_ > 0 && status_.state == "Idle";
}

void GrblSession::sendBatches() {
  std::string out;
  while (next_ < lines_.size() && !holdsAt(next_)) {
    std::size_t batch = 0;
    const std::size_t first = next_;
    while (next_ < lines_.size() && !holdsAt(next_)) {
      const std::size_t bytes = lines_[next_].size() + 1;
      const std::size_t withCheckpoint = batch + bytes + kGrblCheckpoint.size();
      if (batch > 0 && withCheckpoint > kBatchBytes) break;
      if (unconfirmedBytes_ + withCheckpoint > kGrblBufferLimit) break;
      batch += bytes;
      ++next_;
    }
    if (next_ == first) break;
    for (std::size_t i = first; i < next_; ++i) {
      out += lines_[i];
      out += '\n';
      inFlight_.push_back({Sent::JobLine, i, 0});
    }
    closeBatch(out, batch);
  }
  if (!out.empty()) link_.write(out);
}

void GrblSession::closeBatch(std::string& out, std::size_t batchBytes) {
  out += kGrblCheckpoint;
  batchBytes += kGrblCheckpoint.size();
  inFlight_.push_back({Sent::Checkpoint, 0, batchBytes});
  unconfirmedBytes_ += batchBytes;
}

void GrblSession::askStatusWhenDue() {
  if (elapsedMs(lastQueryAt_) >= timing_.statusIntervalMs) sendStatusQuery();
}

bool GrblSession::handleOperator() {
  switch (operator_.takeMachineRequest()) {
    case MachineRequest::Pause:
      link_.write(std::string(1, kGrblFeedHold));
      pausedByOperator_ = true;
      break;
    case MachineRequest::Resume:
      link_.write(std::string(1, kGrblCycleStart));
      pausedByOperator_ = false;
      break;
    case MachineRequest::Stop:
      return false;
    case MachineRequest::None:
      break;
  }
  return true;
}

bool GrblSession::holdsAt(std::size_t i) const {
  return !checkMode_ && hold_ && isGrblProgramPause(lines_[i]);
}

std::optional<Ending> GrblSession::holdWhenDue() {
  if (next_ == lines_.size() || !holdsAt(next_) || !inFlight_.empty() ||
      !machineAtRestAfterLastLine())
    return std::nullopt;
  reportProgress(true);
  holdFault_ = hold_(next_);
  if (holdFault_) return holdFault_->byOperator ? Ending::Stopped : Ending::ProbeFault;
  // The pause itself never went out: it is done.
  ++next_;
  ++acknowledged_;
  progressMade();
  return std::nullopt;
}

void GrblSession::readFor(int ms) {
  if (!link_.readSome(pending_, ms)) return;
  std::size_t begin = 0;
  for (std::size_t end; (end = pending_.find('\n', begin)) != std::string::npos; begin = end + 1) {
    std::string_view line(pending_.data() + begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) handleLine(line);
    // Once a reply ended the stream, what follows it is not counted on.
    if (streaming_ && ending_) {
      begin = end + 1;
      break;
    }
  }
  pending_.erase(0, begin);
  if (pending_.size() > kLongestReply) {
    breaksProtocol(Ending::Unreadable, pending_);
    pending_.clear();
  }
}

void GrblSession::handleLine(std::string_view line) {
  const GrblReply reply = classifyGrblReply(line);
  switch (reply.kind) {
    case GrblReplyKind::Ok:
    case GrblReplyKind::Error:
      answer(reply.kind == GrblReplyKind::Ok ? 0 : reply.code, line);
      break;
    case GrblReplyKind::Alarm:
      alarm_ = reply.code;
      break;
    case GrblReplyKind::Status:
      // A report with a position that makes no sense ends the stream; its state still
      // serves the stop.
      if (std::optional<GrblStatus> status = parseGrblStatus(line)) {
        if (!status->refusedField.empty()) breaksProtocol(Ending::Unreadable, line);
        takeStatus(*status);
      } else {
        breaksProtocol(Ending::Unreadable, line);
      }
      break;
    case GrblReplyKind::Banner:
      // A reset empties GRBL's buffers: nothing sent before it will be answered.
      ++banners_;
      inFlight_.clear();
      unconfirmedBytes_ = 0;
      checkpointReported_ = false;
      break;
    case GrblReplyKind::ParserState:
      checkpointReport(line);
      break;
    case GrblReplyKind::ProbeReport:
      if (std::optional<GrblProbeReport> probe = parseGrblProbe(line)) {
        lastProbe_ = std::move(*probe);
        ++probeReports_;
      } else {
        breaksProtocol(Ending::Unreadable, line);
      }
      break;
    case GrblReplyKind::Message:
      break;
    case GrblReplyKind::Other:
      breaksProtocol(Ending::Unreadable, line);
      break;
  }
}

void GrblSession::breaksProtocol(Ending ending, std::string_view reply) {
  if (!streaming_ || ending_) return;
  ending_ = ending;
  faultReply_ = shownReply(reply);
}

void GrblSession::answer(int code, std::string_view reply) {
  // An answer with no line in the machine belongs to nobody.
  if (inFlight_.empty()) {
    breaksProtocol(Ending::Unexpected, reply);
    return;
  }
  const Sent sent = inFlight_.front();
  if (sent.kind == Sent::Checkpoint) {
    // The checkpoint is answered only after its report; an answer before that is one more
    // than the lines before it.
    if (!checkpointReported_ || code != 0) {
      breaksProtocol(Ending::Unexpected, reply);
      return;
    }
    checkpointReported_ = false;
    unconfirmedBytes_ -= sent.batchBytes;
  } else {
    lastAnswerCode_ = code;
    statusReportsAfterLastAnswer_ = 0;
    if (sent.kind == Sent::JobLine) {
      ++acknowledged_;
      if (code != 0) errors_.push_back({sent.index, code});
      // A streamed line GRBL refused ends the stream; a check run collects them all.
      if (code != 0 && streaming_ && !checkMode_ && !ending_) ending_ = Ending::LineError;
    }
  }
  inFlight_.pop_front();
  progressMade();
}

void GrblSession::checkpointReport(std::string_view reply) {
  if (inFlight_.empty() || inFlight_.front().kind != Sent::Checkpoint || checkpointReported_) {
    breaksProtocol(Ending::Unexpected, reply);
    return;
  }
  checkpointReported_ = true;
}

void GrblSession::takeStatus(GrblStatus& status) {
  if (status.workOffset) workOffset_ = status.workOffset;
  const std::optional<std::vector<double>> before = reportedPosition();
  status_ = std::move(status);
  // A move is progress too: a line waits for room in the planner while the machine works.
  if (before != reportedPosition()) progressMade();
  ++statusReports_;
  ++statusReportsAfterLastAnswer_;
  queriesSinceReport_ = 0;
  lastStatusAt_ = link_.now();
}

std::optional<std::vector<double>> GrblSession::shownPosition() const {
  if (status_.workPosition) return status_.workPosition;
  if (!status_.machinePosition) return std::nullopt;
  std::vector<double> p = *status_.machinePosition;
  if (workOffset_ && workOffset_->size() >= p.size())
    for (std::size_t i = 0; i < p.size(); ++i)
      p[i] -= (*workOffset_)[i];
  return p;
}

}  // namespace talvoren
