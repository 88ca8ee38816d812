#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace talvoren::test {

// The top of the blank under the machine: the machine Z of its surface at machine X and Y.
using Surface = std::function<double(double x, double y)>;

// How far the machine coasts past a contact at a feed in mm/min, as GRBL 1.1 does with a Z
// acceleration of 10 mm/s²: 0.024 mm at 10, 0.072 at 50, 0.216 at 100, 1.45 at 300.
double coastPastContact(double feed);

// How the simulated machine behaves; times are short so that tests run quickly.
struct GrblSimulatorOptions {
  bool resetOnOpen = true;      // opening the port resets the board (most boards do)
  int bannerDelayMs = 5;        // from the port's opening (a board reset) to the banner
  double msPerMove = 0.2;       // the planner's time for one motion line
  int holdDecelerationMs = 30;  // Hold:1 until Hold:0
  std::size_t plannerBlocks = 15;
  bool startInAlarm = false;               // the machine wants homing or $X after its reset
  std::map<std::size_t, int> errorAtLine;  // job line (1-based, $ lines not counted) -> error N
  std::optional<std::pair<int, int>> alarmAfterMs;  // {ms after the first motion, N}
  std::size_t resetAfterLine = 0;   // the board resets itself after this job line (0: never)
  std::size_t hangUpAfterLine = 0;  // the line goes dead after this job line (0: never)
  int replyDelayUs = 0;  // every answer reaches the program this late (a USB adapter's latency)

  // Faults on cue (job line numbers as above; 0: never). The first one that strikes sets
  // GrblRecord::faultAt.
  bool mute = false;                    // says nothing at all: no banner, answer or report
  bool noStatus = false;                // greets and answers lines, never reports its status
  std::size_t surplusOkAfterLine = 0;   // one "ok" more after the answer of this line
  std::size_t answerTwiceFromLine = 0;  // every answer from this line on comes twice
  std::map<std::size_t, std::string> spoiltAnswerAtLine;  // line -> text sent for its answer
  std::size_t endlessLineAfterLine = 0;                   // then 2 MB without a line end
  std::size_t badPositionFromLine = 0;                    // then every report's MPos is badPosition
  std::string badPosition = "nan,0.000,0.000";
  std::size_t silentAfterLine = 0;  // then it hangs: takes bytes into its buffer, nothing else
  std::size_t unacknowledgedAfterLine = 0;  // then lines run and reports come, but no answers

  // The probe (G38.2, G38.3): its pin is active while the tool's tip is at or below the surface;
  // without a surface nothing is ever touched.
  Surface surface;
  std::size_t probeWithoutReportAt = 0;  // the n-th probe line (from 1) reports no [PRB:...]
  std::size_t probeFlagZeroAt = 0;       // the n-th reports its contact with flag 0, no alarm
  double rapidMmPerMin = 1000;           // G0, for the machine's time
};

// A move the machine made, from where to where the tool's tip went in machine coordinates.
struct GrblMotion {
  enum Kind { Rapid, Feed, Probe } kind;
  double feed;  // mm/min; the rapid's for G0
  double fromX, fromY, fromZ;
  double toX, toY, toZ;
};

// What the machine saw and did.
struct GrblRecord {
  std::string wire;                         // every byte the program wrote, real-time ones too
  std::size_t faultAt = std::string::npos;  // the size of wire when a fault on cue struck
  std::string received;                     // every byte taken into the receive buffer, in order
  std::string realtime;                     // the real-time bytes, in order
  std::vector<std::string> lines;  // the lines it executed (or answered), without line ends
  std::size_t peakBuffered = 0;    // most bytes ever waiting in the receive buffer
  std::size_t dropped = 0;         // bytes lost because the buffer was full
  std::vector<std::chrono::steady_clock::time_point> statusQueries;
  std::vector<std::string> statesReported;  // the state of every status report
  int softResets = 0;
  std::vector<int> alarms;  // ALARM:N sent
  std::vector<int> errors;  // error:N sent
  bool spindleOn = false;
  double x = 0, y = 0, z = 0;  // where the machine is
  double workZ = 0;            // z in work coordinates (less the work offset)
  std::vector<GrblMotion> motions;
  double machineSeconds = 0;  // the motions' time at their feeds
  int probes = 0;             // probe lines run
  int holds = 0;              // '!' taken while moving or idle
  int resumes = 0;            // '~' taken in a hold
};

// What the machine received of the job: the bytes without the lines "$G" with which the sender
// checks that it counted every answer.
std::string jobBytes(const std::string& received);
// The lines executed, without those checks.
std::vector<std::string> jobLines(const std::vector<std::string>& lines);

// A GRBL 1.1 machine on a pseudo terminal, written from GRBL's documented serial protocol: it
// runs in a thread of its own from construction until the object goes.
class GrblSimulator {
 public:
  explicit GrblSimulator(GrblSimulatorOptions options = {});
  ~GrblSimulator();
  GrblSimulator(const GrblSimulator&) = delete;
  GrblSimulator& operator=(const GrblSimulator&) = delete;

  // The terminal device the program opens.
  const std::string& device() const { return device_; }
  GrblRecord record() const;
  // The state as a status report gives it ("Idle", "Hold:0", ...).
  std::string state() const;
  // The line goes dead now (unplugged).
  void hangUp();
  // The operator puts in a tool longer by this much (shorter when negative): its tip lies lower.
  void changeTool(double longerByMm);

 private:
  enum class State { Idle, Run, Hold0, Hold1, Alarm, Check };
  struct Move {
    double x, y, z;
  };
  using Clock = std::chrono::steady_clock;

  void loop();
  void connect();
  void takeByte(char c);
  void actOn(char realtime);
  void advance(Clock::time_point now);
  void executeLines();
  bool executeLine(const std::string& line);  // false while the line must wait
  void takeModes(const std::string& parsed);
  void setOffsets(const std::string& parsed);
  Move targetOf(const std::string& parsed) const;
  // What a probe line reports before its ok; nullopt while the planner still moves.
  std::optional<std::string> probe(const std::string& parsed);
  std::optional<Move> firstContact(const Move& from, const Move& to) const;
  bool tipTouches(const Move& at) const;
  void moveTo(const Move& at);
  void addMotion(GrblMotion::Kind kind, double feed, const Move& from, const Move& to);
  void softReset(bool boardReset);
  void send(const std::string& text);
  void answerLine(const std::string& reply, std::size_t number);  // number 0: a $ line
  void fault();
  void flood();
  void writeNow(const std::string& text);
  void flushDueReplies(Clock::time_point now);
  void statusReport();
  std::string stateName() const;
  void closeMaster();

  GrblSimulatorOptions options_;
  int master_ = -1;
  std::string device_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;

  // Guarded by mutex_.
  GrblRecord record_;
  State state_ = State::Idle;
  bool connected_ = false;
  bool dead_ = false;
  std::optional<Clock::time_point> bootAt_;
  std::string buffer_;                  // the receive buffer
  std::optional<std::string> current_;  // the line being executed, out of the buffer
  std::vector<Move> planner_;
  std::deque<std::pair<Clock::time_point, std::string>> replies_;  // delayed answers
  Clock::time_point moveEndsAt_{};
  Clock::time_point holdRestsAt_{};
  std::optional<Clock::time_point> firstMotionAt_;
  bool alarmFired_ = false;
  bool inProgramPause_ = false;
  std::size_t pauseLine_ = 0;  // the job line of the M0 held at
  bool resumeAfterHold_ = false;
  std::size_t jobLines_ = 0;
  bool muted_ = false;           // nothing goes out any more
  bool hung_ = false;            // nothing is executed, no real-time byte acted on
  bool unacknowledged_ = false;  // no answer goes out any more
  bool badPosition_ = false;     // reports carry options_.badPosition
  std::size_t floodLeft_ = 0;    // bytes without a line end still to send
  Move target_{0, 0, 0};         // where the lines so far lead
  Move position_{0, 0, 0};       // where the machine is
  Move offset_{0, 0, 0};         // the work offset (G54)
  double toolLength_ = 0;        // how far the tip lies below the machine's position
  bool relative_ = false;        // G91
  bool feedMotion_ = false;      // G1 (G0 when false)
  double feed_ = 0;
  Move lastProbe_{0, 0, 0};  // where the last contact was
  std::size_t probeLines_ = 0;
  int reportsUntilOffset_ = 0;  // status reports until the next one carries WCO
};

}  // namespace talvoren::test
