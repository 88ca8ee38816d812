#include "output/grbl_sender.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

#include "output/gcode_writer.h"
#include "output/grbl_codes.h"
#include "output/grbl_protocol.h"
#include "platform/io_error.h"
#include "platform/serial_port.h"
#include "plot/german_number.h"

namespace talvoren {

namespace {

using Clock = GrblLink::Clock;

// A wait slice: short enough that the window stays responsive, and a reply ends it at once.
constexpr int kReadSliceMs = 10;
// Errors named one by one in the check run's box; the rest are counted.
constexpr std::size_t kListedCheckErrors = 30;
// A reply this long without a line end is noise: GRBL's longest line, a status report with every
// field, has about 100 characters.
constexpr std::size_t kLongestReply = 256;
// Shown of a reply that could not be read.
constexpr std::size_t kShownReply = 60;
// GRBL prints its parser state "[GC:...]" and then "ok" for it, in turn with the lines before it.
constexpr std::string_view kCheckpoint = "$G\n";
// The bytes of a batch with its checkpoint: about half the receive buffer, so that one batch
// waits in the machine while the one before it is answered.
constexpr std::size_t kBatchBytes = 64;

constexpr const char* kAlarmAtStart = "Maschine im Alarmzustand: Referenzfahrt oder $X nötig";

std::string lineNumber(std::size_t index) {
  return std::to_string(index + 1);
}

// "5", "0,25": the answer wait as the INI file gives it.
std::string secondsText(int ms) {
  std::string text = germanDecimal(ms / 1000.0, 3);
  while (text.back() == '0')
    text.pop_back();
  if (text.back() == ',') text.pop_back();
  return text;
}

// The first line GRBL would refuse or that could never fit into its receive buffer with the
// checkpoint after it.
std::string jobProblem(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t counted = grblCountedLength(lines[i]);
    if (counted > kGrblMaxLineLength || lines[i].size() + 1 + kCheckpoint.size() > kGrblBufferLimit)
      return "Zeile " + lineNumber(i) + " ist für GRBL zu lang (" + std::to_string(counted) +
             " Zeichen ohne Leerzeichen und Kommentare, höchstens " +
             std::to_string(kGrblMaxLineLength) + "): " + lines[i];
  }
  return {};
}

bool hasProgramPause(const std::vector<std::string>& lines) {
  return std::any_of(lines.begin(), lines.end(),
                     [](const std::string& line) { return isGrblProgramPause(line); });
}

// A reply as the box shows it: printable ASCII, the rest as '?', cut short when long.
std::string shownReply(std::string_view reply) {
  std::string shown;
  for (const char c : reply.substr(0, kShownReply))
    shown += (c >= 0x20 && c < 0x7F) ? c : '?';
  if (reply.size() > kShownReply) shown += "...";
  return shown;
}

struct LineError {
  std::size_t index;
  int code;
};

// How a stream ended.
enum class Ending {
  Finished,
  Stopped,     // by the operator
  LineError,   // error:N
  Alarm,       // ALARM:N
  Reset,       // the machine reset itself (a banner)
  Silent,      // no status report and no answer for the answer wait
  Late,        // status reports, but no answer for the answer wait
  NoRest,      // every line answered, but the machine neither moves nor comes to rest
  Unexpected,  // an answer more than lines sent, or one missing before a checkpoint
  Unreadable,  // a reply GRBL never sends, a status that cannot be shown, a line without end
};

// Where a stop left the machine.
enum class StopResult {
  Safe,      // at rest, tool at the safe height, spindle off
  ToolLeft,  // at rest and reset (spindle off), the tool where it was
  NotSafe,   // the machine did not come back after its reset
};

// One conversation with the machine, from greeting to the last answer.
class GrblSession {
 public:
  GrblSession(Progress& progress, MachineOperator& machineOperator, GrblLink& link,
              const GrblTiming& timing, const std::vector<std::string>& lines)
      : progress_(progress),
        operator_(machineOperator),
        link_(link),
        timing_(timing),
        lines_(lines),
        lastStatusAt_(link.now()),
        progressAt_(link.now()) {}

  // Banner (a soft reset when none comes), then the state; false when the machine cannot take
  // a job (the operator was told why).
  bool greet(const std::string& device) {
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

  // Streams every line; in check mode errors are collected and the stream goes on. Replies
  // that break the protocol end it only here: at greeting and stop they are noise.
  Ending stream(bool checkMode) {
    checkMode_ = checkMode;
    streaming_ = true;
    const Ending ending = streamToEnd();
    streaming_ = false;
    // What the stop brings in later is no longer counted on.
    linesTaken_ = acknowledged_;
    stateTaken_ = status_.state;
    return ending;
  }

  // Feed hold, the machine at rest, soft reset (no alarm, the position kept), banner, then the
  // tool up (when liftTool) and the spindle off.
  StopResult safeStop(double safeHeight, bool liftTool) {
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

  // Ends check mode: "$C" after a check that ran through, a soft reset (which ends it just as
  // well) after a stop or when "$C" is not answered. False when the machine stays in it.
  bool leaveCheckMode(bool finished) {
    const int bannersBefore = banners_;
    const bool toggled = finished && command("$C") == 0 &&
                         waitFor([&] { return banners_ != bannersBefore; }, timing_.answerWaitMs);
    if (!toggled && !resetAndGreet()) return false;
    return queryState() && status_.state != "Check";
  }

  // Sends one line and waits for its answer: 0 for ok, N for error:N, -1 for none in time.
  int command(const std::string& line) {
    inFlight_.push_back({Sent::Command, 0, 0});
    // Lines still in the machine's buffer are answered first.
    const std::size_t answered = answers_ + inFlight_.size();
    link_.write(line + '\n');
    progressMade();
    while (answers_ < answered) {
      if (elapsedMs(progressAt_) > timing_.answerWaitMs) return -1;
      readFor(kReadSliceMs);
      askStatusWhenDue();
      progress_.pump();
    }
    return lastAnswerCode_;
  }

  std::size_t acknowledged() const { return acknowledged_; }
  // The lines answered when the stream ended.
  std::size_t linesTaken() const { return linesTaken_; }
  const std::vector<LineError>& errors() const { return errors_; }
  std::optional<int> alarm() const { return alarm_; }
  const std::string& fault() const { return faultReply_; }
  // The machine's state when the stream ended.
  const std::string& stateTaken() const { return stateTaken_; }
  // The job line whose answer did not come in time, if it was a line.
  std::optional<std::size_t> lateLine() const { return lateLine_; }

  void reportProgress(bool now) {
    if (!now && elapsedMs(lastReportAt_) < timing_.statusIntervalMs) return;
    lastReportAt_ = link_.now();
    shownState_ = status_.state;
    MachineStatus shown;
    shown.acknowledged = acknowledged_;
    shown.total = lines_.size();
    shown.state = status_.state;
    if (const std::optional<std::vector<double>> p = shownPosition()) {
      shown.hasPosition = true;
      shown.x = (*p)[0];
      shown.y = (*p)[1];
      shown.z = (*p)[2];
    }
    progress_.setMitteilung(statusText(shown));
    progress_.setProgress({checkMode_ ? "Prüflauf" : "Übermittelt",
                           static_cast<long long>(acknowledged_),
                           static_cast<long long>(lines_.size())});
    operator_.showMachineStatus(shown);
  }

 private:
  // What is in the machine's buffer and not yet answered, in order.
  struct Sent {
    enum Kind { JobLine, Command, Checkpoint } kind;
    std::size_t index;       // a job line's
    std::size_t batchBytes;  // a checkpoint's: the bytes it vouches for, its own included
  };

  int elapsedMs(Clock::time_point since) const {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(link_.now() - since).count());
  }

  Ending streamToEnd() {
    const int bannersBefore = banners_;
    lastStatusAt_ = link_.now();
    progressMade();
    for (;;) {
      if (ending_) return *ending_;
      if (alarm_) return Ending::Alarm;
      if (banners_ != bannersBefore) return Ending::Reset;
      if (next_ == lines_.size() && inFlight_.empty() &&
          (checkMode_ || machineAtRestAfterLastLine()))
        return Ending::Finished;
      sendBatches();
      readFor(kReadSliceMs);
      askStatusWhenDue();
      if (const std::optional<Ending> overdue = overdueAnswer()) return *overdue;
      if (!handleOperator()) return Ending::Stopped;
      if (!checkMode_ && !handleToolChange()) return Ending::Stopped;
      // A new state shows at once, the count of lines a few times a second.
      reportProgress(status_.state != shownState_);
      progress_.pump();
    }
  }

  // "Übermittelt: 818 von 3014 Zeilen, 27 %; Run bei X12.5 Y-3 Z-0.1"
  std::string statusText(const MachineStatus& shown) const {
    const std::size_t percent = shown.total == 0 ? 100 : shown.acknowledged * 100 / shown.total;
    std::string text = std::string(checkMode_ ? "Prüflauf: " : "Übermittelt: ") +
                       std::to_string(shown.acknowledged) + " von " + std::to_string(shown.total) +
                       " Zeilen, " + std::to_string(percent) + " %";
    if (!shown.state.empty()) text += "; " + shown.state;
    if (shown.hasPosition)
      text += " bei X" + gcodeNumber(shown.x) + " Y" + gcodeNumber(shown.y) + " Z" +
              gcodeNumber(shown.z);
    return text;
  }

  bool waitForBanner(int limitMs) {
    const int before = banners_;
    return waitFor([&] { return banners_ != before; }, limitMs);
  }

  // A soft reset and its banner; a reset without a boot loader greets at once.
  bool resetAndGreet() {
    link_.write(std::string(1, kGrblSoftReset));
    return waitForBanner(timing_.answerWaitMs);
  }

  // Asks for a status report, no sooner than the query interval allows, and waits for one.
  bool queryState() {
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

  void sendStatusQuery() {
    link_.write(std::string(1, kGrblStatusQuery));
    lastQueryAt_ = link_.now();
    ++queriesSinceReport_;
  }

  // Queries went out and none was answered for a long time. Time spent outside the sender (a
  // modal box, a nested command) does not count: no query went out then.
  bool machineSilent() const {
    const int queriesInLimit = timing_.answerWaitMs / std::max(timing_.statusIntervalMs, 1);
    return queriesSinceReport_ > queriesInLimit && elapsedMs(lastStatusAt_) > timing_.answerWaitMs;
  }

  // The machine holds (a feed hold, a door, the drill change, the operator's pause): waiting for
  // an answer then is no fault.
  bool holding() const {
    return pausedByOperator_ || status_.state.starts_with("Hold") ||
           status_.state.starts_with("Door");
  }

  void progressMade() {
    progressAt_ = link_.now();
    statusReportsAtProgress_ = statusReports_;
  }

  // The oldest line in the machine went the answer wait without progress: Late when the machine
  // still reports, Silent when it does not. After the last answer of a stream the machine is
  // waited for until it is at rest, on the same terms (NoRest).
  std::optional<Ending> overdueAnswer() {
    if (machineSilent()) return Ending::Silent;
    const bool atEnd = inFlight_.empty() && next_ == lines_.size() && !checkMode_;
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
  bool waitFor(Done done, int limitMs) {
    const Clock::time_point start = link_.now();
    while (!done()) {
      if (elapsedMs(start) >= limitMs) return false;
      readFor(kReadSliceMs);
      progress_.pump();
    }
    return true;
  }

  // Hold:0, Idle, or two reports in a row at the same place: nothing moves any more.
  void waitUntilAtRest() {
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

  std::optional<std::vector<double>> reportedPosition() const {
    return status_.machinePosition ? status_.machinePosition : status_.workPosition;
  }

  bool machineAtRestAfterLastLine() const {
    return statusReportsAfterLastAnswer_ > 0 && status_.state == "Idle";
  }

  // As many batches as the receive buffer takes, each closed by its checkpoint; a batch's bytes
  // count as in the buffer until its checkpoint is answered.
  void sendBatches() {
    std::string out;
    while (next_ < lines_.size()) {
      std::size_t batch = 0;
      const std::size_t first = next_;
      while (next_ < lines_.size()) {
        const std::size_t bytes = lines_[next_].size() + 1;
        const std::size_t withCheckpoint = batch + bytes + kCheckpoint.size();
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
      out += kCheckpoint;
      batch += kCheckpoint.size();
      inFlight_.push_back({Sent::Checkpoint, 0, batch});
      unconfirmedBytes_ += batch;
    }
    if (!out.empty()) link_.write(out);
  }

  void askStatusWhenDue() {
    if (elapsedMs(lastQueryAt_) >= timing_.statusIntervalMs) sendStatusQuery();
  }

  // Pause and resume go to the machine; false when the operator asked to stop.
  bool handleOperator() {
    switch (operator_.takeMachineRequest()) {
      case MachineRequest::Pause:
        link_.write(std::string(1, kGrblFeedHold));
        pausedByOperator_ = true;
        break;
      case MachineRequest::Resume:
        resume();
        pausedByOperator_ = false;
        break;
      case MachineRequest::Stop:
        return false;
      case MachineRequest::None:
        break;
    }
    return true;
  }

  void resume() {
    link_.write(std::string(1, kGrblCycleStart));
    // A report asked for before this may still say Hold.
    statusReportsAtResume_ = statusReports_ + 1;
  }

  // The machine holds at the M0 that is the oldest unanswered line: show its text, go on at OK.
  bool handleToolChange() {
    if (pausedByOperator_ || inFlight_.empty() || status_.state != "Hold:0") return true;
    if (statusReports_ <= statusReportsAtResume_) return true;
    const Sent& oldest = inFlight_.front();
    if (oldest.kind != Sent::JobLine || promptedPause_ == oldest.index ||
        !isGrblProgramPause(lines_[oldest.index]))
      return true;
    const std::size_t index = oldest.index;
    promptedPause_ = index;
    reportProgress(true);
    const std::string message = pauseMessageBefore(lines_, index);
    progress_.setMitteilung("Bohrerwechsel, Zeile " + lineNumber(index));
    if (!operator_.confirmToolChange("Bohrerwechsel: " + (message.empty() ? "weiter?" : message)))
      return false;
    resume();
    progressMade();
    return true;
  }

  void readFor(int ms) {
    if (!link_.readSome(pending_, ms)) return;
    std::size_t begin = 0;
    for (std::size_t end; (end = pending_.find('\n', begin)) != std::string::npos;
         begin = end + 1) {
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

  void handleLine(std::string_view line) {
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
      case GrblReplyKind::Message:
        break;
      case GrblReplyKind::Other:
        breaksProtocol(Ending::Unreadable, line);
        break;
    }
  }

  // The first reply that breaks the protocol while streaming ends the stream; the stream has
  // already ended for whatever came first.
  void breaksProtocol(Ending ending, std::string_view reply) {
    if (!streaming_ || ending_) return;
    ending_ = ending;
    faultReply_ = shownReply(reply);
  }

  void answer(int code, std::string_view reply) {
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
      ++answers_;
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

  // The report of a checkpoint comes when every line before it was answered; before that, an
  // answer went missing.
  void checkpointReport(std::string_view reply) {
    if (inFlight_.empty() || inFlight_.front().kind != Sent::Checkpoint || checkpointReported_) {
      breaksProtocol(Ending::Unexpected, reply);
      return;
    }
    checkpointReported_ = true;
  }

  void takeStatus(GrblStatus& status) {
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

  std::optional<std::vector<double>> shownPosition() const {
    if (status_.workPosition) return status_.workPosition;
    if (!status_.machinePosition) return std::nullopt;
    std::vector<double> p = *status_.machinePosition;
    if (workOffset_ && workOffset_->size() >= p.size())
      for (std::size_t i = 0; i < p.size(); ++i)
        p[i] -= (*workOffset_)[i];
    return p;
  }

  Progress& progress_;
  MachineOperator& operator_;
  GrblLink& link_;
  const GrblTiming& timing_;
  const std::vector<std::string>& lines_;
  bool checkMode_ = false;
  bool streaming_ = false;

  std::string pending_;  // received bytes not yet ended by a line end
  std::deque<Sent> inFlight_;
  std::size_t unconfirmedBytes_ = 0;  // sent and not yet vouched for by a checkpoint
  bool checkpointReported_ = false;   // the oldest checkpoint's "[GC:...]" came
  std::size_t next_ = 0;
  std::size_t acknowledged_ = 0;
  std::size_t linesTaken_ = 0;
  std::string stateTaken_;
  std::size_t answers_ = 0;  // of job lines and commands
  int lastAnswerCode_ = 0;
  std::vector<LineError> errors_;
  std::optional<int> alarm_;
  int banners_ = 0;
  std::optional<Ending> ending_;  // set by a reply that ends the stream at once
  std::string faultReply_;
  std::optional<std::size_t> lateLine_;

  GrblStatus status_;
  std::optional<std::vector<double>> workOffset_;
  int statusReports_ = 0;
  int statusReportsAfterLastAnswer_ = 0;
  int statusReportsAtResume_ = 0;
  int queriesSinceReport_ = 0;
  Clock::time_point lastQueryAt_{};
  Clock::time_point lastStatusAt_;
  Clock::time_point lastReportAt_{};
  std::string shownState_;
  Clock::time_point progressAt_;  // the last answer, move or end of a hold
  int statusReportsAtProgress_ = 0;

  bool pausedByOperator_ = false;
  std::optional<std::size_t> promptedPause_;
};

std::string stoppedText(StopResult result) {
  switch (result) {
    case StopResult::Safe:
      return "Übermittlung abgebrochen: Maschine angehalten, Werkzeug auf sicherer Höhe, "
             "Spindel aus";
    case StopResult::ToolLeft:
      return "Übermittlung abgebrochen: Maschine angehalten, Spindel aus, Werkzeug nicht "
             "angehoben";
    case StopResult::NotSafe:
      break;
  }
  return "Übermittlung abgebrochen: Maschine nicht in sicheren Zustand gebracht";
}

std::string errorText(const std::vector<std::string>& lines, const LineError& error) {
  return "Zeile " + lineNumber(error.index) + ": " + lines[error.index] +
         "\nerror:" + std::to_string(error.code) + " " + grblErrorMeaning(error.code);
}

// Why the stream ended, for the box; empty for the operator's stop.
std::string endingText(const GrblSession& session, Ending ending,
                       const std::vector<std::string>& lines, int answerWaitMs) {
  const std::string after = "nach Zeile " + std::to_string(session.linesTaken());
  switch (ending) {
    case Ending::Finished:
    case Ending::Stopped:
      return {};
    case Ending::LineError:
      return "GRBL meldet einen Fehler in " + errorText(lines, session.errors().front());
    case Ending::Alarm: {
      const int code = *session.alarm();
      return "GRBL meldet ALARM:" + std::to_string(code) + " " + grblAlarmMeaning(code) +
             "; Referenzfahrt oder $X nötig";
    }
    case Ending::Reset:
      return "Die Maschine wurde während der Übermittlung zurückgesetzt.";
    case Ending::Silent:
      return "Die Maschine antwortet nicht mehr.";
    case Ending::Late: {
      const std::optional<std::size_t> line = session.lateLine();
      return "Keine Antwort der Maschine " +
             (line ? "auf Zeile " + lineNumber(*line) + ": " + lines[*line] : after) + "\n(in " +
             secondsText(answerWaitMs) + " s, ANTWORTZEIT in [COMCNC])";
    }
    case Ending::NoRest:
      return "Die Maschine kommt nach der letzten Zeile nicht zur Ruhe: " + session.stateTaken();
    case Ending::Unexpected:
    case Ending::Unreadable:
      return "unerwartete Antwort der Maschine " + after + ": " + session.fault();
  }
  return {};
}

// Stops the machine as the ending allows and tells the operator what happened.
void reportStreamEnding(Progress& progress, GrblSession& session, Ending ending,
                        const std::vector<std::string>& lines, double safeHeight,
                        int answerWaitMs) {
  if (ending == Ending::Finished) {
    progress.setMitteilung("Übermittlung abgeschlosen");
    return;
  }
  // After a reset the machine did not ask for, or with replies that make no sense, its
  // position is not to be trusted; in an alarm it takes no G-code.
  const bool positionHolds =
      ending != Ending::Reset && ending != Ending::Unreadable && ending != Ending::Alarm;
  const std::string stopped = stoppedText(session.safeStop(safeHeight, positionHolds));
  progress.setMitteilung(stopped);
  const std::string why = endingText(session, ending, lines, answerWaitMs);
  if (why.empty()) return;
  progress.messageBox(why + "\nÜbermittlung nach Zeile " + std::to_string(session.linesTaken()) +
                      " abgebrochen\n" + stopped);
}

void reportCheck(Progress& progress, const GrblSession& session,
                 const std::vector<std::string>& lines) {
  const std::vector<LineError>& errors = session.errors();
  if (errors.empty()) {
    progress.setMitteilung("Prüflauf ohne Fehler");
    return;
  }
  std::string text = "Prüflauf: " + std::to_string(errors.size()) + " Fehler";
  for (std::size_t i = 0; i < errors.size() && i < kListedCheckErrors; ++i)
    text += "\n" + errorText(lines, errors[i]);
  if (errors.size() > kListedCheckErrors)
    text += "\nund " + std::to_string(errors.size() - kListedCheckErrors) + " weitere";
  progress.setMitteilung("Prüflauf: " + std::to_string(errors.size()) + " Fehler");
  progress.messageBox(text);
}

constexpr const char* kCheckModeStays = "GRBL verlässt den Prüfmodus ($C) nicht";

void runCheck(Progress& progress, GrblSession& session, const std::vector<std::string>& lines,
              int answerWaitMs) {
  if (session.command("$C") != 0) {
    // It may have taken the command after all: a reset leaves check mode either way.
    session.leaveCheckMode(false);
    progress.messageBox("GRBL nimmt den Prüfmodus ($C) nicht an");
    return;
  }
  const Ending ending = session.stream(true);
  session.reportProgress(true);
  const bool left = session.leaveCheckMode(ending == Ending::Finished);
  if (ending == Ending::Finished) {
    reportCheck(progress, session, lines);
    if (!left) progress.messageBox(kCheckModeStays);
    return;
  }
  const std::string outcome = left ? "Prüflauf abgebrochen" : kCheckModeStays;
  progress.setMitteilung(outcome);
  const std::string why = endingText(session, ending, lines, answerWaitMs);
  if (!why.empty() || !left) progress.messageBox(why.empty() ? outcome : why + "\n" + outcome);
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

bool talkToGrbl(Progress& progress, MachineOperator& machineOperator, GrblLink& link,
                const std::string& device, const std::vector<std::string>& lines, double safeHeight,
                GrblMode mode, const GrblTiming& timing) {
  GrblSession session(progress, machineOperator, link, timing, lines);
  try {
    if (!session.greet(device)) {
      progress.setMitteilung("Übermittlung nicht begonnen");
    } else if (mode == GrblMode::Check) {
      runCheck(progress, session, lines, timing.answerWaitMs);
    } else {
      const Ending ending = session.stream(false);
      session.reportProgress(true);
      reportStreamEnding(progress, session, ending, lines, safeHeight, timing.answerWaitMs);
    }
  } catch (const IoError& error) {
    machineOperator.hideMachineStatus();
    const std::string after =
        "Übermittlung nach Zeile " + std::to_string(session.acknowledged()) + " abgebrochen";
    progress.setMitteilung(after);
    progress.errorBox(std::string(error.what()) + "\nVerbindung zur Maschine unterbrochen: " +
                      after + ", Maschine nicht in sicheren Zustand gebracht");
    return false;
  }
  machineOperator.hideMachineStatus();
  return true;
}

void sendToGrbl(Progress& progress, MachineOperator& machineOperator, const CncLink& link,
                const std::string& gcode, double safeHeight, GrblMode mode,
                const GrblTiming& timing) {
  const std::vector<std::string> lines = splitGcodeLines(gcode);
  if (const std::string problem = jobProblem(lines); !problem.empty()) {
    progress.messageBox(problem);
    return;
  }
  if (mode == GrblMode::Stream && hasProgramPause(lines) &&
      !machineOperator.canConfirmToolChange()) {
    progress.messageBox(
        "Der Auftrag hält zum Bohrerwechsel an (M0), doch niemand kann ihn bestätigen: an "
        "einem Terminal starten oder --yes angeben");
    return;
  }
  SerialPort port(link.device, SerialAccess::ReadWrite);
  if (const std::string refused = port.configure(link.line); !refused.empty()) {
    progress.setMitteilung("Übermittlung nicht begonnen");
    progress.messageBox(refused + ": nichts gesendet");
    return;
  }
  GrblTiming withLink = timing;
  withLink.answerWaitMs = link.answerWaitMs;
  SerialGrblLink serial(port);
  // After a failed line the port is closed as it goes, without a second box.
  if (talkToGrbl(progress, machineOperator, serial, link.device, lines, safeHeight, mode, withLink))
    port.close();
}

}  // namespace talvoren
