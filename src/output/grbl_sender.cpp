#include "output/grbl_sender.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <vector>

#include "output/gcode_writer.h"
#include "output/grbl_codes.h"
#include "output/grbl_protocol.h"
#include "platform/serial_port.h"

namespace talvoren {

namespace {

using Clock = std::chrono::steady_clock;

// A wait slice: short enough that the window stays responsive, and a reply ends it at once.
constexpr int kReadSliceMs = 10;
// Errors named one by one in the check run's box; the rest are counted.
constexpr std::size_t kListedCheckErrors = 30;
constexpr std::size_t kNotJobLine = static_cast<std::size_t>(-1);

constexpr const char* kAlarmAtStart = "Maschine im Alarmzustand: Referenzfahrt oder $X nötig";

int elapsedMs(Clock::time_point since) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

std::string lineNumber(std::size_t index) {
  return std::to_string(index + 1);
}

// The first line GRBL would refuse or that could never fit into its receive buffer.
std::string jobProblem(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t counted = grblCountedLength(lines[i]);
    if (counted > kGrblMaxLineLength || lines[i].size() + 1 > kGrblBufferLimit)
      return "Zeile " + lineNumber(i) + " ist für GRBL zu lang (" + std::to_string(counted) +
             " Zeichen ohne Leerzeichen und Kommentare, höchstens " +
             std::to_string(kGrblMaxLineLength) + "): " + lines[i];
  }
  return {};
}

bool hasProgramPause(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (isGrblProgramPause(line)) return true;
  return false;
}

struct LineError {
  std::size_t index;
  int code;
};

// How a stream ended.
enum class Ending { Finished, Stopped, LineError, Alarm, Reset, Silent };

// One conversation with the machine, from greeting to the last answer.
class GrblSession {
 public:
  GrblSession(Progress& progress, MachineOperator& machineOperator, SerialPort& port,
              const GrblTiming& timing, const std::vector<std::string>& lines)
      : progress_(progress),
        operator_(machineOperator),
        port_(port),
        timing_(timing),
        lines_(lines) {}

  // Banner (a soft reset when none comes), then the state; false when the machine cannot take
  // a job (the operator was told why).
  bool greet(const std::string& device) {
    if (!waitForBanner()) {
      port_.write(std::string(1, kGrblSoftReset));
      if (!waitForBanner()) {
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

  // Streams every line; in check mode errors are collected and the stream goes on.
  Ending stream(bool checkMode) {
    checkMode_ = checkMode;
    const int bannersBefore = banners_;
    lastStatusAt_ = Clock::now();
    for (;;) {
      if (alarm_) return Ending::Alarm;
      if (banners_ != bannersBefore) return Ending::Reset;
      if (!checkMode_ && !errors_.empty()) return Ending::LineError;
      if (acknowledged_ == lines_.size() && (checkMode_ || machineAtRestAfterLastLine()))
        return Ending::Finished;
      fillReceiveBuffer();
      readFor(kReadSliceMs);
      askStatusWhenDue();
      if (machineSilent()) return Ending::Silent;
      if (!handleOperator()) return Ending::Stopped;
      if (!checkMode_ && !handleToolChange()) return Ending::Stopped;
      // A new state shows at once, the count of lines a few times a second.
      reportProgress(status_.state != shownState_);
      progress_.pump();
    }
  }

  // Feed hold, the machine at rest, soft reset (no alarm, the position kept), banner, then the
  // tool up and the spindle off. False when the machine could not be brought there.
  bool safeStop(double safeHeight) {
    port_.write(std::string(1, kGrblFeedHold));
    waitUntilAtRest();
    if (alarm_ || status_.state == "Alarm") return false;
    const int bannersBefore = banners_;
    port_.write(std::string(1, kGrblSoftReset));
    if (!waitFor([&] { return banners_ != bannersBefore; }, timing_.bannerWaitMs)) return false;
    if (!queryState() || status_.state == "Alarm") return false;
    return command("G90 G21 G0 Z" + gcodeNumber(safeHeight)) == 0 && command("M5") == 0;
  }

  // Sends one line and waits for its answer: 0 for ok, N for error:N, -1 for none in time.
  int command(const std::string& line) {
    inFlight_.push_back({kNotJobLine, line.size() + 1});
    bytesInFlight_ += line.size() + 1;
    // Lines still in the machine's buffer are answered first.
    const std::size_t answered = answers_ + inFlight_.size();
    port_.write(line + '\n');
    if (!waitFor([&] { return answers_ >= answered; }, timing_.answerWaitMs)) return -1;
    return lastAnswerCode_;
  }

  // After turning check mode off GRBL resets itself.
  bool waitForResetBanner(int bannersBefore) {
    return waitFor([&] { return banners_ != bannersBefore; }, timing_.bannerWaitMs);
  }

  int banners() const { return banners_; }
  std::size_t acknowledged() const { return acknowledged_; }
  const std::vector<LineError>& errors() const { return errors_; }
  std::optional<int> alarm() const { return alarm_; }
  void reportProgress(bool now) {
    if (!now && elapsedMs(lastReportAt_) < timing_.statusIntervalMs) return;
    lastReportAt_ = Clock::now();
    shownState_ = status_.state;
    const std::size_t total = lines_.size();
    MachineStatus shown;
    shown.acknowledged = acknowledged_;
    shown.total = total;
    shown.state = status_.state;
    if (const std::optional<std::vector<double>> p = shownPosition()) {
      shown.hasPosition = true;
      shown.x = (*p)[0];
      shown.y = (*p)[1];
      shown.z = (*p)[2];
    }
    progress_.setMitteilung(statusText(shown));
    progress_.setProgress({checkMode_ ? "Prüflauf" : "Übermittelt",
                           static_cast<long long>(acknowledged_), static_cast<long long>(total)});
    operator_.showMachineStatus(shown);
  }

 private:
  struct Sent {
    std::size_t index;  // kNotJobLine for a command of the sender's own
    std::size_t bytes;
  };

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

  bool waitForBanner() {
    const int before = banners_;
    return waitFor([&] { return banners_ != before; }, timing_.bannerWaitMs);
  }

  // Asks for a status report, no sooner than the query interval allows, and waits for it.
  bool queryState() {
    const int sinceQuery = elapsedMs(lastQueryAt_);
    if (sinceQuery < timing_.statusIntervalMs)
      waitFor([] { return false; }, timing_.statusIntervalMs - sinceQuery);
    const int before = statusReports_;
    sendStatusQuery();
    return waitFor([&] { return statusReports_ != before; }, timing_.answerWaitMs);
  }

  void sendStatusQuery() {
    port_.write(std::string(1, kGrblStatusQuery));
    lastQueryAt_ = Clock::now();
    ++queriesSinceReport_;
  }

  // Queries went out and none was answered for a long time. Time spent outside the sender (a
  // modal box, a nested command) does not count: no query went out then.
  bool machineSilent() const {
    const int queriesInLimit = timing_.silenceLimitMs / std::max(timing_.statusIntervalMs, 1);
    return queriesSinceReport_ > queriesInLimit &&
           elapsedMs(lastStatusAt_) > timing_.silenceLimitMs;
  }

  template <typename Done>
  bool waitFor(Done done, int limitMs) {
    const Clock::time_point start = Clock::now();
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
    const Clock::time_point start = Clock::now();
    while (elapsedMs(start) < timing_.holdWaitMs && !alarm_) {
      if (!queryState()) return;
      const std::string& state = status_.state;
      if (state == "Hold:0" || state == "Idle" || state == "Alarm" || state == "Check") return;
      const std::optional<std::vector<double>> now =
          status_.machinePosition ? status_.machinePosition : status_.workPosition;
      if (now && previous && *now == *previous) return;
      previous = now;
    }
  }

  bool machineAtRestAfterLastLine() {
    return statusReportsAfterLastAnswer_ > 0 && (status_.state == "Idle");
  }

  void fillReceiveBuffer() {
    std::string batch;
    while (next_ < lines_.size() && bytesInFlight_ + lines_[next_].size() + 1 <= kGrblBufferLimit) {
      batch += lines_[next_];
      batch += '\n';
      inFlight_.push_back({next_, lines_[next_].size() + 1});
      bytesInFlight_ += lines_[next_].size() + 1;
      ++next_;
    }
    if (!batch.empty()) port_.write(batch);
  }

  void askStatusWhenDue() {
    if (elapsedMs(lastQueryAt_) >= timing_.statusIntervalMs) sendStatusQuery();
  }

  // Pause and resume go to the machine; false when the operator asked to stop.
  bool handleOperator() {
    switch (operator_.takeMachineRequest()) {
      case MachineRequest::Pause:
        port_.write(std::string(1, kGrblFeedHold));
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
    port_.write(std::string(1, kGrblCycleStart));
    // A report asked for before this may still say Hold.
    statusReportsAtResume_ = statusReports_ + 1;
  }

  // The machine holds at the M0 that is the oldest unanswered line: show its text, go on at OK.
  bool handleToolChange() {
    if (pausedByOperator_ || inFlight_.empty() || status_.state != "Hold:0") return true;
    if (statusReports_ <= statusReportsAtResume_) return true;
    const std::size_t index = inFlight_.front().index;
    if (index == kNotJobLine || index == promptedPause_ || !isGrblProgramPause(lines_[index]))
      return true;
    promptedPause_ = index;
    reportProgress(true);
    const std::string message = pauseMessageBefore(lines_, index);
    progress_.setMitteilung("Bohrerwechsel, Zeile " + lineNumber(index));
    if (!operator_.confirmToolChange("Bohrerwechsel: " + (message.empty() ? "weiter?" : message)))
      return false;
    resume();
    return true;
  }

  void readFor(int ms) {
    if (!port_.readSome(pending_, ms)) return;
    std::size_t begin = 0;
    for (std::size_t end; (end = pending_.find('\n', begin)) != std::string::npos;
         begin = end + 1) {
      std::string_view line(pending_.data() + begin, end - begin);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!line.empty()) handleLine(line);
    }
    pending_.erase(0, begin);
  }

  void handleLine(std::string_view line) {
    const GrblReply reply = classifyGrblReply(line);
    switch (reply.kind) {
      case GrblReplyKind::Ok:
      case GrblReplyKind::Error:
        answer(reply.kind == GrblReplyKind::Ok ? 0 : reply.code);
        break;
      case GrblReplyKind::Alarm:
        alarm_ = reply.code;
        break;
      case GrblReplyKind::Status:
        if (std::optional<GrblStatus> status = parseGrblStatus(line)) takeStatus(*status);
        break;
      case GrblReplyKind::Banner:
        // A reset empties GRBL's buffers: nothing sent before it will be answered.
        ++banners_;
        inFlight_.clear();
        bytesInFlight_ = 0;
        break;
      case GrblReplyKind::Other:
        break;
    }
  }

  void answer(int code) {
    // An answer without a line sent belongs to nobody (a line end the machine saw twice).
    if (inFlight_.empty()) return;
    const Sent sent = inFlight_.front();
    inFlight_.pop_front();
    bytesInFlight_ -= sent.bytes;
    ++answers_;
    lastAnswerCode_ = code;
    statusReportsAfterLastAnswer_ = 0;
    if (sent.index == kNotJobLine) return;
    ++acknowledged_;
    if (code != 0) errors_.push_back({sent.index, code});
  }

  void takeStatus(GrblStatus& status) {
    if (status.workOffset) workOffset_ = status.workOffset;
    status_ = std::move(status);
    ++statusReports_;
    ++statusReportsAfterLastAnswer_;
    queriesSinceReport_ = 0;
    lastStatusAt_ = Clock::now();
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
  SerialPort& port_;
  const GrblTiming& timing_;
  const std::vector<std::string>& lines_;
  bool checkMode_ = false;

  std::string pending_;  // received bytes not yet ended by a line end
  std::deque<Sent> inFlight_;
  std::size_t bytesInFlight_ = 0;
  std::size_t next_ = 0;
  std::size_t acknowledged_ = 0;
  std::size_t answers_ = 0;
  int lastAnswerCode_ = 0;
  std::vector<LineError> errors_;
  std::optional<int> alarm_;
  int banners_ = 0;

  GrblStatus status_;
  std::optional<std::vector<double>> workOffset_;
  int statusReports_ = 0;
  int statusReportsAfterLastAnswer_ = 0;
  int statusReportsAtResume_ = 0;
  int queriesSinceReport_ = 0;
  Clock::time_point lastQueryAt_{};
  Clock::time_point lastStatusAt_ = Clock::now();
  Clock::time_point lastReportAt_{};
  std::string shownState_;

  bool pausedByOperator_ = false;
  std::size_t promptedPause_ = kNotJobLine;
};

std::string stoppedText(bool safe) {
  return safe ? "Übermittlung abgebrochen: Maschine angehalten, Werkzeug auf sicherer Höhe, "
                "Spindel aus"
              : "Übermittlung abgebrochen: Maschine nicht in sicheren Zustand gebracht";
}

std::string errorText(const std::vector<std::string>& lines, const LineError& error) {
  return "Zeile " + lineNumber(error.index) + ": " + lines[error.index] +
         "\nerror:" + std::to_string(error.code) + " " + grblErrorMeaning(error.code);
}

void reportStreamEnding(Progress& progress, GrblSession& session, Ending ending,
                        const std::vector<std::string>& lines, double safeHeight) {
  const std::string after =
      "Übermittlung nach Zeile " + std::to_string(session.acknowledged()) + " abgebrochen";
  switch (ending) {
    case Ending::Finished:
      progress.setMitteilung("Übermittlung abgeschlosen");
      return;
    case Ending::Stopped:
      progress.setMitteilung(stoppedText(session.safeStop(safeHeight)));
      return;
    case Ending::LineError: {
      const bool safe = session.safeStop(safeHeight);
      progress.setMitteilung(stoppedText(safe));
      progress.messageBox("GRBL meldet einen Fehler in " +
                          errorText(lines, session.errors().front()) + "\n" + after);
      return;
    }
    case Ending::Alarm: {
      const int code = *session.alarm();
      progress.setMitteilung(after);
      progress.messageBox("GRBL meldet ALARM:" + std::to_string(code) + " " +
                          grblAlarmMeaning(code) + "\n" + after + "; Referenzfahrt oder $X nötig");
      return;
    }
    case Ending::Reset:
      progress.setMitteilung(after);
      progress.messageBox("Die Maschine wurde während der Übermittlung zurückgesetzt.\n" + after);
      return;
    case Ending::Silent:
      progress.setMitteilung(after);
      progress.messageBox("Die Maschine antwortet nicht mehr.\n" + after);
      return;
  }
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

void runCheck(Progress& progress, GrblSession& session, const std::vector<std::string>& lines) {
  if (session.command("$C") != 0) {
    progress.messageBox("GRBL nimmt den Prüfmodus ($C) nicht an");
    return;
  }
  const Ending ending = session.stream(true);
  session.reportProgress(true);
  if (ending == Ending::Alarm || ending == Ending::Reset || ending == Ending::Silent) {
    reportStreamEnding(progress, session, ending, lines, 0);
    return;
  }
  // Turning check mode off resets the machine; a stop during the check ends here as well.
  const int bannersBefore = session.banners();
  if (session.command("$C") != 0 || !session.waitForResetBanner(bannersBefore)) {
    progress.messageBox("GRBL verlässt den Prüfmodus ($C) nicht");
    return;
  }
  if (ending == Ending::Stopped) {
    progress.setMitteilung("Prüflauf abgebrochen");
    return;
  }
  reportCheck(progress, session, lines);
}

}  // namespace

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
  port.configure(link.line);
  GrblSession session(progress, machineOperator, port, timing, lines);
  if (session.greet(link.device)) {
    if (mode == GrblMode::Check) {
      runCheck(progress, session, lines);
    } else {
      const Ending ending = session.stream(false);
      session.reportProgress(true);
      reportStreamEnding(progress, session, ending, lines, safeHeight);
    }
  }
  machineOperator.hideMachineStatus();
  port.close();
}

}  // namespace talvoren
