#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/grbl_protocol.h"
#include "output/grbl_sender.h"

namespace talvoren {

// The conversation with a GRBL machine that streaming, check runs, probing and the hold at a
// drill change share: what goes out, what every reply means, the deadlines and the safe stop.

// GRBL prints its parser state "[GC:...]" and then "ok" for it, in turn with the lines before it.
inline constexpr std::string_view kGrblCheckpoint = "$G\n";

// "12" for the line of index 11: lines are counted from 1 in every box.
std::string grblLineNumber(std::size_t index);

// "(in 5 s, ANTWORTZEIT in [COMCNC])": the answer wait a late answer went over.
std::string answerWaitText(int ms);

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
  ProbeFault,  // the probe at a drill change failed (the hold says why)
};

// Why probing (a height map, or at a drill change) ended the conversation: what the box tells,
// and whether the machine still knows where it is; or the operator stopped it.
struct ProbeFault {
  std::string text;
  bool positionHolds = true;
  bool byOperator = false;
};

// Where a stop left the machine.
enum class StopResult {
  Safe,      // at rest, tool at the safe height, spindle off
  ToolLeft,  // at rest and reset (spindle off), the tool where it was
  NotSafe,   // the machine did not come back after its reset
};

// What was stopped, as the texts of a stop begin: "Übermittlung abgebrochen: ...".
inline constexpr const char* kStreamStopped = "Übermittlung";
inline constexpr const char* kProbingStopped = "Abtasten";
// "Übermittlung abgebrochen: Maschine angehalten, Werkzeug auf sicherer Höhe, Spindel aus"
std::string stoppedText(StopResult result, const char* what);

// Opens link.device for a conversation (refused when another program holds it) and sets its
// line; then talk gets the open line and the timing with the link's answer wait (ANTWORTZEIT).
// A line setting that does not take is named in a box, notBegun is shown and nothing is sent.
// talk returns false when the line failed: the port is then closed as it goes, without a second
// box. IoError when the device cannot be opened.
void talkOverPort(Progress& progress, const CncLink& link, const GrblTiming& timing,
                  const char* notBegun,
                  const std::function<bool(GrblLink& line, const GrblTiming& withLink)>& talk);

// One conversation with the machine, from greeting to the last answer.
class GrblSession {
 public:
  using Clock = GrblLink::Clock;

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
  bool greet(const std::string& device);

  // What the sender does at a drill change, called with the index of the job's pause (M0) once
  // every line before it was answered and the machine is at rest: nullopt to go on after the
  // pause, which never goes to the machine (GRBL would take nothing until cycle start), else why
  // the stream ends.
  using Hold = std::function<std::optional<ProbeFault>(std::size_t pause)>;

  // Streams every line; in check mode errors are collected and the stream goes on, and the
  // pauses go to the machine, which only parses them. Replies that break the protocol end it
  // only here and while watched: at greeting and stop they are noise.
  Ending stream(bool checkMode, const Hold& hold);

  // Feed hold, the machine at rest, soft reset (no alarm, the position kept), banner, then the
  // tool up (when liftTool) and the spindle off.
  StopResult safeStop(double safeHeight, bool liftTool);

  // Ends check mode: "$C" after a check that ran through, a soft reset (which ends it just as
  // well) after a stop or when "$C" is not answered. False when the machine stays in it.
  bool leaveCheckMode(bool finished);

  // Sends one line and waits for its answer: 0 for ok, N for error:N, kNoAnswer for none in
  // time (or a reset that emptied the machine's buffer); when stoppable, kStopped as soon as the
  // operator asks to stop. While replies are watched the line goes with a checkpoint, whose
  // answer is waited for too, and a reply that breaks the protocol ends the wait (kNoAnswer).
  static constexpr int kNoAnswer = -1;
  static constexpr int kStopped = -2;
  int command(const std::string& line, bool stoppable = false);

  // Replies that break the protocol are watched for, as in a stream, while probing; every
  // command then goes with its checkpoint.
  void watchReplies(bool watched) { streaming_ = watched; }
  // The first such reply's ending, once one came; see fault() for its text.
  std::optional<Ending> brokenProtocol() const { return ending_; }
  int banners() const { return banners_; }
  int answerWaitMs() const { return timing_.answerWaitMs; }
  // The "[PRB:...]" reports so far, and the last.
  int probeReports() const { return probeReports_; }
  const GrblProbeReport& lastProbe() const { return lastProbe_; }
  // Progress shows points probed of all, in place of lines.
  void countPoints(std::size_t done, std::size_t total) {
    probing_ = true;
    acknowledged_ = done;
    pointsTotal_ = total;
  }
  // Why the hold at a drill change ended the stream (Ending::ProbeFault).
  const std::optional<ProbeFault>& holdFault() const { return holdFault_; }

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

  void reportProgress(bool now);

 private:
  // What is in the machine's buffer and not yet answered, in order.
  struct Sent {
    enum Kind { JobLine, Command, Checkpoint } kind;
    std::size_t index;       // a job line's
    std::size_t batchBytes;  // a checkpoint's: the bytes it vouches for, its own included
  };

  int elapsedMs(Clock::time_point since) const;

  Ending streamToEnd();

  // "Übermittelt: 818 von 3014 Zeilen, 27 %; Run bei X12.5 Y-3 Z-0.1"
  std::string statusText(const MachineStatus& shown) const;

  bool waitForBanner(int limitMs);

  // A soft reset and its banner; a reset without a boot loader greets at once.
  bool resetAndGreet();

  // Asks for a status report, no sooner than the query interval allows, and waits for one.
  bool queryState();

  void sendStatusQuery();

  // Queries went out and none was answered for a long time. Time spent outside the sender (a
  // modal box, a nested command) does not count: no query went out then.
  bool machineSilent() const;

  // The machine holds (a feed hold, a door, the drill change, the operator's pause): waiting for
  // an answer then is no fault.
  bool holding() const;

  void progressMade();

  // The oldest line in the machine went the answer wait without progress: Late when the machine
  // still reports, Silent when it does not. After the last answer of a stream the machine is
  // waited for until it is at rest, on the same terms (NoRest).
  std::optional<Ending> overdueAnswer();

  template <typename Done>
  bool waitFor(Done done, int limitMs);

  // Hold:0, Idle, or two reports in a row at the same place: nothing moves any more.
  void waitUntilAtRest();

  std::optional<std::vector<double>> reportedPosition() const;

  bool machineAtRestAfterLastLine() const;

  // As many batches as the receive buffer takes, each closed by its checkpoint; a batch's bytes
  // count as in the buffer until its checkpoint is answered.
  void sendBatches();

  // Appends the checkpoint to the batch's batchBytes at the end of out, for it to go with them.
  void closeBatch(std::string& out, std::size_t batchBytes);

  void askStatusWhenDue();

  // Pause and resume go to the machine; false when the operator asked to stop.
  bool handleOperator();

  // Whether the stream holds in the sender at line i: a pause of the job, streamed.
  bool holdsAt(std::size_t i) const;
  // Runs the hold when the stream reached a pause and the machine is at rest; the stream's end
  // when the hold ended it.
  std::optional<Ending> holdWhenDue();

  void readFor(int ms);

  void handleLine(std::string_view line);

  // The first reply that breaks the protocol while streaming ends the stream; the stream has
  // already ended for whatever came first.
  void breaksProtocol(Ending ending, std::string_view reply);

  void answer(int code, std::string_view reply);

  // The report of a checkpoint comes when every line before it was answered; before that, an
  // answer went missing.
  void checkpointReport(std::string_view reply);

  void takeStatus(GrblStatus& status);

  std::optional<std::vector<double>> shownPosition() const;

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
  int queriesSinceReport_ = 0;
  int probeReports_ = 0;
  Clock::time_point lastQueryAt_{};
  Clock::time_point lastStatusAt_;
  Clock::time_point lastReportAt_{};
  std::string shownState_;
  Clock::time_point progressAt_;  // the last answer, move or end of a hold
  int statusReportsAtProgress_ = 0;

  bool pausedByOperator_ = false;
  bool probing_ = false;
  Hold hold_;
  std::optional<ProbeFault> holdFault_;
  GrblProbeReport lastProbe_;
  std::size_t pointsTotal_ = 0;
};

}  // namespace talvoren
