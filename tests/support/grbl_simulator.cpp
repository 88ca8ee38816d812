/*
 * Plays a GRBL board on the master side of a pseudo terminal, whose other side a program opens as
 * its serial port. One thread runs loop(): it acts on realtime characters at once, buffers the
 * other bytes, runs whole lines through executeLine() into a planner of timed moves and sends the
 * answers. The options inject faults at chosen job lines, and record_ keeps what arrived and what
 * came of it. record(), state(), hangUp() and changeTool() share mutex_ with that thread; the
 * destructor joins it before closing the terminal.
 */
#include "support/grbl_simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace talvoren::test {

namespace {

constexpr std::size_t kReceiveBuffer = 128;
constexpr std::size_t kLineBuffer = 79;
constexpr const char* kBanner = "\r\nGrbl 1.1h ['$' for help]\r\n";
constexpr const char* kParserState = "[GC:G0 G54 G17 G21 G90 G94 M5 M9 T0 F0 S0]\r\n";
// 2 MiB, so the endless line does end, but far beyond what a reader should collect.
constexpr std::size_t kFloodBytes = 2 << 20;

// A last piece without a line end is kept: "a\nb" gives both a and b.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
    lines.push_back(text.substr(begin, end - begin));
  if (begin < text.size()) lines.push_back(text.substr(begin));
  return lines;
}

// These bytes skip the receive buffer and act even when it is full; 0x18 is the soft reset.
bool isRealtime(char c) {
  return c == '?' || c == '!' || c == '~' || c == 0x18;
}

// Without blanks and comments, in capitals: what GRBL's parser sees.
std::string parsedForm(const std::string& line) {
  // "g1 x2 (cut) f100 ; end" becomes "G1X2F100"; a parenthesis left open swallows the rest of the
  // line.
  std::string out;
  bool comment = false;
  for (const char c : line) {
    if (comment) {
      comment = c != ')';
    } else if (c == '(') {
      comment = true;
    } else if (c == ';') {
      break;
    } else if (c != ' ' && c != '\t') {
      out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
  }
  return out;
}

// The value of a word (X, Z, G, M, ...) in the parsed line.
std::optional<double> word(const std::string& parsed, char letter) {
  // The first letter followed by a number wins, so G90G1 yields 90 for G; codes that may share a
  // line are looked up with hasWord() instead.
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    if (parsed[i] != letter) continue;
    char* end = nullptr;
    const double value = std::strtod(parsed.c_str() + i + 1, &end);
    if (end != parsed.c_str() + i + 1) return value;
  }
  return std::nullopt;
}

// Finds the code as text with no further digit or point behind it: G1 is not found in G10, but is
// in G10G1. Spellings count as written, which is why M0 and M00 are asked for separately.
bool hasWord(const std::string& parsed, const std::string& w) {
  for (std::size_t at = parsed.find(w); at != std::string::npos; at = parsed.find(w, at + 1)) {
    const std::size_t after = at + w.size();
    const bool numberGoesOn =
        after < parsed.size() &&
        ((parsed[after] >= '0' && parsed[after] <= '9') || parsed[after] == '.');
    if (!numberGoesOn) return true;
  }
  return false;
}

std::string probeReport(double x, double y, double z, int flag) {
  char text[128];
  std::snprintf(text, sizeof text, "[PRB:%.3f,%.3f,%.3f:%d]\r\n", x, y, z, flag);
  return text;
}

}  // namespace

// At feed 300 this gives 0.02 + 1.43 = 1.45 mm, at feed 30 about 0.034 mm.
double coastPastContact(double feed) {
  // Fitted to the figures measured on GRBL's own firmware.
  return 0.02 + 1.43 * (feed / 300) * (feed / 300);
}

std::string jobBytes(const std::string& received) {
  std::string job;
  for (const std::string& line : jobLines(splitLines(received)))
    job += line + '\n';
  return job;
}

// Drops the parser state queries, which a program may mix in at any time; other $ lines stay.
std::vector<std::string> jobLines(const std::vector<std::string>& lines) {
  std::vector<std::string> job;
  for (const std::string& line : lines)
    if (line != "$G") job.push_back(line);
  return job;
}

GrblSimulator::GrblSimulator(GrblSimulatorOptions options) : options_(std::move(options)) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
    throw std::runtime_error("no pseudo terminal");
  // ptsname() returns a static buffer, so the name is copied at once.
  device_ = ::ptsname(master_);
  // Never blocked by a program that stops reading: a write waits a little, then gives up.
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  // muted_ stops the answers, hung_ the execution of lines; a board mute from the start has both.
  muted_ = hung_ = options_.mute;
  // A raw line from the start; with the far end closed, the master reports a hang-up until the
  // program opens it, which is the board's reset.
  const int slave = ::open(device_.c_str(), O_RDWR | O_NOCTTY);
  if (slave < 0) throw std::runtime_error("cannot open " + device_);
  termios settings{};
  ::tcgetattr(slave, &settings);
  ::cfmakeraw(&settings);
  ::tcsetattr(slave, TCSANOW, &settings);
  ::close(slave);
  // Started last, because loop() uses the terminal and flags set up above.
  thread_ = std::thread([this] { loop(); });
}

// The thread must be gone before the descriptor is closed, or it could still poll or read it.
GrblSimulator::~GrblSimulator() {
  stopping_ = true;
  thread_.join();
  closeMaster();
}

GrblRecord GrblSimulator::record() const {
  std::lock_guard lock(mutex_);
  return record_;
}

std::string GrblSimulator::state() const {
  std::lock_guard lock(mutex_);
  return stateName();
}

void GrblSimulator::hangUp() {
  std::lock_guard lock(mutex_);
  closeMaster();
}

// A longer tool touches the surface at a higher machine Z, as tipTouches() subtracts the length.
void GrblSimulator::changeTool(double longerByMm) {
  std::lock_guard lock(mutex_);
  toolLength_ += longerByMm;
}

// May be called again without harm to the descriptor. Once dead_ is set, loop() does nothing but
// wait for the destructor.
void GrblSimulator::closeMaster() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
  dead_ = true;
}

void GrblSimulator::loop() {
  while (!stopping_) {
    std::unique_lock lock(mutex_);
    if (dead_) {
      lock.unlock();
      ::usleep(2000);
      continue;
    }
    pollfd p{master_, POLLIN, 0};
    // Unlocked while polling so that other threads get their turn; hangUp() may close the terminal
    // meanwhile, hence the second look at dead_.
    lock.unlock();
    ::poll(&p, 1, 1);
    lock.lock();
    if (dead_) continue;
    if ((p.revents & POLLHUP) != 0) {
      // The program closed the port: the next opening resets the board again.
      connected_ = false;
      // Nothing below runs while the port is closed, so moves and replies stand still too.
      lock.unlock();
      ::usleep(1000);
      continue;
    }
    if (!connected_) connect();
    if ((p.revents & POLLIN) != 0) {
      char chunk[512];
      const ssize_t n = ::read(master_, chunk, sizeof chunk);
      for (ssize_t i = 0; i < n; ++i) {
        // The wire record takes every byte read, including those takeByte() then discards.
        record_.wire += chunk[i];
        takeByte(chunk[i]);
      }
    }
    const Clock::time_point now = Clock::now();
    if (bootAt_ && now >= *bootAt_) {
      bootAt_.reset();
      send(kBanner);
      if (state_ == State::Alarm) send("[MSG:'$H'|'$X' to unlock]\r\n");
    }
    // Finished moves are cleared first, so a line waiting for a planner block can go on in the
    // same round.
    advance(now);
    executeLines();
    flushDueReplies(now);
    flood();
  }
}

// Position, work offset and the count of job lines are kept over the reset. With resetOnOpen off,
// buffered lines and queued moves are kept as well.
void GrblSimulator::connect() {
  connected_ = true;
  if (!options_.resetOnOpen) return;
  // Opening the port pulses the board's reset: everything starts afresh, the banner follows.
  buffer_.clear();
  current_.reset();
  planner_.clear();
  inProgramPause_ = false;
  relative_ = false;
  feedMotion_ = false;
  reportsUntilOffset_ = 0;
  state_ = options_.startInAlarm ? State::Alarm : State::Idle;
  record_.spindleOn = false;
  bootAt_ = Clock::now() + std::chrono::milliseconds(options_.bannerDelayMs);
}

void GrblSimulator::takeByte(char c) {
  if (bootAt_) return;  // the boot loader eats what comes before the banner
  if (isRealtime(c)) {
    record_.realtime += c;
    // A hung board still records the character but does not react to it.
    if (!hung_) actOn(c);
    return;
  }
  // Line ends take up room too, and room comes back only when a whole line is taken out, so a
  // sender that runs ahead loses bytes and they are counted here.
  if (buffer_.size() >= kReceiveBuffer) {
    ++record_.dropped;
    return;
  }
  buffer_ += c;
  record_.received += c;
  if (buffer_.size() > record_.peakBuffered) record_.peakBuffered = buffer_.size();
}

void GrblSimulator::actOn(char c) {
  switch (c) {
    case '?':
      record_.statusQueries.push_back(Clock::now());
      statusReport();
      return;
    // A running machine first slows down in Hold1 for holdDecelerationMs; an idle one is at rest
    // in Hold0 immediately. Other states ignore the character.
    case '!':
      if (state_ == State::Run) {
        state_ = State::Hold1;
        holdRestsAt_ = Clock::now() + std::chrono::milliseconds(options_.holdDecelerationMs);
        ++record_.holds;
      } else if (state_ == State::Idle) {
        state_ = State::Hold0;
        ++record_.holds;
      }
      return;
    case '~':
      if (state_ == State::Hold1) {
        // Cycle start while still slowing is remembered, and advance() carries it out once the
        // machine rests.
        resumeAfterHold_ = true;
      } else if (state_ == State::Hold0) {
        ++record_.resumes;
        state_ = planner_.empty() ? State::Idle : State::Run;
        // An M0 line was left waiting in current_ without an answer. It is finished here: cleared,
        // recorded and answered under its own number.
        if (inProgramPause_) {
          inProgramPause_ = false;
          current_.reset();
          record_.lines.push_back("M0");
          answerLine("ok\r\n", pauseLine_);
        }
      }
      return;
    default:  // 0x18
      softReset(false);
      return;
  }
}

// With boardReset the board ends up Idle without an alarm. Otherwise a reset in Run or Hold1
// raises alarm 3, one in Hold0 does not, and an alarm already standing stays.
void GrblSimulator::softReset(bool boardReset) {
  const bool moving = state_ == State::Run || state_ == State::Hold1;
  ++record_.softResets;
  buffer_.clear();
  current_.reset();
  planner_.clear();
  inProgramPause_ = false;
  resumeAfterHold_ = false;
  record_.spindleOn = false;
  // The queued moves are gone, so planning must start again from where the machine really stands.
  target_ = position_;
  relative_ = false;
  feedMotion_ = false;
  reportsUntilOffset_ = 0;
  if (moving && !boardReset) {
    // Steps were lost: GRBL cannot vouch for its position any more.
    record_.alarms.push_back(3);
    send("ALARM:3\r\n");
    state_ = State::Alarm;
  } else if (state_ != State::Alarm || boardReset) {
    state_ = State::Idle;
  }
  send(kBanner);
  if (state_ == State::Alarm) send("[MSG:'$H'|'$X' to unlock]\r\n");
}

void GrblSimulator::advance(Clock::time_point now) {
  if (state_ == State::Hold1 && now >= holdRestsAt_) {
    state_ = State::Hold0;
    if (resumeAfterHold_) {
      resumeAfterHold_ = false;
      ++record_.resumes;
      state_ = planner_.empty() ? State::Idle : State::Run;
    }
  }
  // The delay counts from the first motion, and alarmFired_ lets this strike once; the pair holds
  // the milliseconds and the alarm code.
  if (options_.alarmAfterMs && firstMotionAt_ && !alarmFired_ &&
      now >= *firstMotionAt_ + std::chrono::milliseconds(options_.alarmAfterMs->first)) {
    alarmFired_ = true;
    const int code = options_.alarmAfterMs->second;
    record_.alarms.push_back(code);
    fault();
    send("ALARM:" + std::to_string(code) + "\r\n[MSG:Reset to continue]\r\n");
    state_ = State::Alarm;
    planner_.clear();
    buffer_.clear();
    current_.reset();
    record_.spindleOn = false;
    return;
  }
  if (state_ == State::Idle && !planner_.empty()) {
    state_ = State::Run;
    // Counting in microseconds keeps fractions of a millisecond: 0.5 becomes 500.
    moveEndsAt_ = now + std::chrono::microseconds(static_cast<long>(options_.msPerMove * 1000));
    if (!firstMotionAt_) firstMotionAt_ = now;
  }
  while (state_ == State::Run && !planner_.empty() && now >= moveEndsAt_) {
    moveTo(planner_.front());
    planner_.erase(planner_.begin());
    moveEndsAt_ += std::chrono::microseconds(static_cast<long>(options_.msPerMove * 1000));
    // Short delays are made up, longer ones are not: after a 200 ms hold at 10 ms a move, some
    // twenty overdue moves would otherwise finish in one round.
    if (moveEndsAt_ < now - std::chrono::milliseconds(5)) moveEndsAt_ = now;
  }
  if (state_ == State::Run && planner_.empty()) state_ = State::Idle;
}

void GrblSimulator::executeLines() {
  if (hung_) return;
  for (;;) {
    // A line that had to wait stays in current_ and is tried again next round, while later bytes
    // pile up in the buffer.
    if (!current_) {
      // Either character ends a line, so "\r\n" yields a second, empty line that is counted and
      // answered too.
      std::size_t end = buffer_.find_first_of("\r\n");
      if (end == std::string::npos) return;
      current_ = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
    }
    if (!executeLine(*current_)) return;
    current_.reset();
    if (dead_) return;
  }
}

// Returns true when the line is dealt with and false when it must wait and be offered again. In
// check mode a job line is counted and answered but changes no mode, offset or position.
bool GrblSimulator::executeLine(const std::string& line) {
  const std::string parsed = parsedForm(line);
  const bool system = !parsed.empty() && parsed[0] == '$';
  std::size_t number = 0;  // of a job line; a $ line has none
  // Returns true in every case so that a finished line can end with "return answer(...)".
  auto answer = [&](int error, const std::string& before = "") {
    record_.lines.push_back(line);
    if (error != 0) record_.errors.push_back(error);
    answerLine(before + (error == 0 ? "ok" : "error:" + std::to_string(error)) + "\r\n", number);
    return true;
  };
  if (inProgramPause_) return false;
  if (system) {
    if (parsed == "$C") {
      // A second $C leaves check mode through a reset, so the ok is sent here directly, ahead of
      // the banner.
      if (state_ == State::Check) {
        record_.lines.push_back(line);
        send("[MSG:Disabled]\r\nok\r\n");
        softReset(true);
        return true;
      }
      if (state_ != State::Idle) return answer(8);
      state_ = State::Check;
      send("[MSG:Enabled]\r\n");
      return answer(0);
    }
    if (parsed == "$G") return answer(0, kParserState);
    if (parsed == "$X") {
      if (state_ == State::Alarm) {
        state_ = State::Idle;
        send("[MSG:Caution: Unlocked]\r\n");
      }
      return answer(0);
    }
    return answer(0);
  }
  // Numbers start at 1 and are what the options' line settings refer to. A path that makes the
  // line wait takes the count back, so the retry gets the same number.
  number = ++jobLines_;
  const bool check = state_ == State::Check;
  int error = 0;
  // The length is measured without blanks and comments; an overlong line outranks the alarm state,
  // and that outranks an injected error.
  if (parsed.size() >= kLineBuffer)
    error = 11;
  else if (state_ == State::Alarm)
    error = 9;
  else if (const auto it = options_.errorAtLine.find(number); it != options_.errorAtLine.end())
    error = it->second;
  const bool offsets = hasWord(parsed, "G10");
  const bool probing = hasWord(parsed, "G38.2") || hasWord(parsed, "G38.3");
  // G10 carries X, Y and Z as well, but as offsets, so it must not count as motion.
  const bool motion = !offsets && (word(parsed, 'X') || word(parsed, 'Y') || word(parsed, 'Z'));
  const bool pause = hasWord(parsed, "M0") || hasWord(parsed, "M00");
  const bool end = hasWord(parsed, "M2") || hasWord(parsed, "M30");
  // A dwell, like these, waits until all motion is done.
  const bool spindle = hasWord(parsed, "M3") || hasWord(parsed, "M5") || hasWord(parsed, "G4");
  // Repeated when a waiting line is retried, which changes nothing as the same modes are set
  // again.
  if (error == 0 && !check) takeModes(parsed);
  if (error == 0 && !check && probing) {
    const std::optional<std::string> report = probe(parsed);
    if (!report) {
      --jobLines_;
      return false;
    }
    return answer(0, *report);
  }
  if (error == 0 && !check && offsets) {
    setOffsets(parsed);
    return answer(0);
  }
  if (error == 0 && !check) {
    // Motion waits for a free planner block; a pause, the program's end and a spindle change
    // wait until all motion is done.
    if (motion && planner_.size() >= options_.plannerBlocks) {
      --jobLines_;
      return false;
    }
    if ((pause || end || spindle) && !planner_.empty()) {
      --jobLines_;
      return false;
    }
    if (motion) {
      const Move to = targetOf(parsed);
      addMotion(feedMotion_ ? GrblMotion::Feed : GrblMotion::Rapid,
                feedMotion_ ? feed_ : options_.rapidMmPerMin, target_, to);
      // target_ is the end of the last queued move and runs ahead of position_; the next move
      // starts from it.
      target_ = to;
      planner_.push_back(target_);
    }
    if (hasWord(parsed, "M3")) record_.spindleOn = true;
    if (hasWord(parsed, "M5")) record_.spindleOn = false;
    if (pause) {
      // The answer comes once cycle start ends the pause.
      inProgramPause_ = true;
      pauseLine_ = number;
      state_ = State::Hold0;
      return false;
    }
  }
  answer(error);
  // The reset and the hang-up come after the line's own answer has been passed on.
  if (options_.resetAfterLine != 0 && number == options_.resetAfterLine) {
    fault();
    softReset(true);
  }
  if (options_.hangUpAfterLine != 0 && number == options_.hangUpAfterLine) closeMaster();
  return true;
}

// Modes last until changed: after G1F200X5, a plain X9 is still a feed move at 200.
void GrblSimulator::takeModes(const std::string& parsed) {
  if (hasWord(parsed, "G90")) relative_ = false;
  if (hasWord(parsed, "G91")) relative_ = true;
  if (hasWord(parsed, "G0")) feedMotion_ = false;
  if (hasWord(parsed, "G1")) feedMotion_ = true;
  if (const auto f = word(parsed, 'F')) feed_ = *f;
}

// G10 L20 makes the parser's position the given work coordinates; G10 L2 sets the offset itself.
// There is one coordinate system: P0 (the one in use) and P1 (G54) are the same.
void GrblSimulator::setOffsets(const std::string& parsed) {
  const bool fromPosition = parsed.find("L20") != std::string::npos;
  auto axis = [&](char letter, double& offset, double position) {
    // With the parser at X50, L20 with X10 sets the offset to 40, while L2 with X10 sets it to 10.
    // Axes not named keep theirs.
    if (const auto v = word(parsed, letter)) offset = fromPosition ? position - *v : *v;
  };
  axis('X', offset_.x, target_.x);
  axis('Y', offset_.y, target_.y);
  axis('Z', offset_.z, target_.z);
  record_.workZ = position_.z - offset_.z;
  // Makes the next status report carry the new offset.
  reportsUntilOffset_ = 0;
}

GrblSimulator::Move GrblSimulator::targetOf(const std::string& parsed) const {
  const bool machine = hasWord(parsed, "G53");
  Move to = target_;
  auto axis = [&](char letter, double& value, double offset) {
    // With offset 40 and the target at 50, X10 leads to 50, under G91 to 60 and with G53 to 10. An
    // axis not named stays at the target.
    if (const auto v = word(parsed, letter))
      value = machine ? *v : relative_ ? value + *v : *v + offset;
  };
  axis('X', to.x, offset_.x);
  axis('Y', to.y, offset_.y);
  axis('Z', to.z, offset_.z);
  return to;
}

bool GrblSimulator::tipTouches(const Move& at) const {
  // Without a surface nothing is touched; with a tool 5 mm long over a surface at 0, contact
  // begins at machine Z 5.
  return options_.surface && at.z - toolLength_ <= options_.surface(at.x, at.y);
}

// Where along the straight way the pin first becomes active: in small steps, then halved.
std::optional<GrblSimulator::Move> GrblSimulator::firstContact(const Move& from,
                                                               const Move& to) const {
  auto along = [&](double t) {
    return Move{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y),
                from.z + t * (to.z - from.z)};
  };
  constexpr int kSteps = 2000;
  double before = 0;
  for (int i = 1; i <= kSteps; ++i) {
    double after = static_cast<double>(i) / kSteps;
    if (!tipTouches(along(after))) {
      before = after;
      continue;
    }
    // before stays clear and after stays touching through the halvings, so the point returned does
    // touch.
    for (int k = 0; k < 40; ++k) {
      const double middle = (before + after) / 2;
      (tipTouches(along(middle)) ? after : before) = middle;
    }
    return along(after);
  }
  return std::nullopt;
}

// Returns nothing while earlier moves are pending, otherwise the text to send before the ok, which
// may be an alarm, a report or empty.
std::optional<std::string> GrblSimulator::probe(const std::string& parsed) {
  // A probe cycle begins once every move before it is done.
  if (!planner_.empty()) return std::nullopt;
  // Counted after the wait above, so a retried line is one probe.
  const std::size_t n = ++probeLines_;
  ++record_.probes;
  const Move from = position_;
  const Move to = targetOf(parsed);
  // A pin already active is alarm 4, and the machine does not move.
  if (tipTouches(from)) {
    record_.alarms.push_back(4);
    state_ = State::Alarm;
    return std::string("ALARM:4\r\n");
  }
  const std::optional<Move> contact = firstContact(from, to);
  if (!contact) {
    addMotion(GrblMotion::Probe, feed_, from, to);
    moveTo(to);
    target_ = to;
    // G38.3 accepts a miss and reports flag 0; G38.2 makes it alarm 5.
    if (!hasWord(parsed, "G38.2")) return probeReport(to.x, to.y, to.z, 0);
    // The report that follows the alarm carries the previous probe's position.
    record_.alarms.push_back(5);
    state_ = State::Alarm;
    return "ALARM:5\r\n" + probeReport(lastProbe_.x, lastProbe_.y, lastProbe_.z, 0);
  }
  lastProbe_ = *contact;
  // The machine decelerates past the contact, never beyond the line's end.
  const double length = std::hypot(to.x - from.x, to.y - from.y, to.z - from.z);
  const double travelled =
      std::hypot(contact->x - from.x, contact->y - from.y, contact->z - from.z);
  // On a 10 mm way with contact at 4 mm and feed 300, the stop is at 5.45 mm, so t is 0.545. The
  // length is not zero here, as a point cannot be clear and touching at once.
  const double t = std::min(1.0, (travelled + coastPastContact(feed_)) / length);
  const Move stop{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y),
                  from.z + t * (to.z - from.z)};
  addMotion(GrblMotion::Probe, feed_, from, stop);
  moveTo(stop);
  target_ = stop;
  if (n == options_.probeWithoutReportAt) return std::string();
  return probeReport(contact->x, contact->y, contact->z, n == options_.probeFlagZeroAt ? 0 : 1);
}

void GrblSimulator::moveTo(const Move& at) {
  position_ = at;
  record_.x = at.x;
  record_.y = at.y;
  record_.z = at.z;
  record_.workZ = at.z - offset_.z;
}

void GrblSimulator::addMotion(GrblMotion::Kind kind, double feed, const Move& from,
                              const Move& to) {
  // Heights are recorded for the tool's tip, while the positions in record_ are the machine's own.
  record_.motions.push_back(
      {kind, feed, from.x, from.y, from.z - toolLength_, to.x, to.y, to.z - toolLength_});
  const double length = std::hypot(to.x - from.x, to.y - from.y, to.z - from.z);
  // Feed is per minute: 10 mm at 300 adds 2 seconds.
  if (feed > 0) record_.machineSeconds += 60 * length / feed;
}

void GrblSimulator::answerLine(const std::string& reply, std::size_t number) {
  if (unacknowledged_) return;
  // Zero turns a setting off, and $ lines, numbered 0, do not match either.
  auto strikes = [&](std::size_t at) { return at != 0 && number == at; };
  std::string text = reply;
  if (const auto it = options_.spoiltAnswerAtLine.find(number);
      number != 0 && it != options_.spoiltAnswerAtLine.end()) {
    text = it->second + "\r\n";
    fault();
  }
  // From this line on, $ lines aside, each answer goes out doubled, including one just spoilt
  // above.
  if (options_.answerTwiceFromLine != 0 && number >= options_.answerTwiceFromLine) {
    text += text;
    fault();
  }
  send(text);
  if (strikes(options_.surplusOkAfterLine)) {
    fault();
    send("ok\r\n");
  }
  if (strikes(options_.endlessLineAfterLine)) {
    fault();
    floodLeft_ = kFloodBytes;
  }
  if (strikes(options_.badPositionFromLine)) {
    fault();
    badPosition_ = true;
  }
  if (strikes(options_.silentAfterLine)) {
    fault();
    // This line was still answered; from now on the board neither replies nor executes.
    muted_ = hung_ = true;
  }
  if (strikes(options_.unacknowledgedAfterLine)) {
    fault();
    // Unlike the silent board, this one goes on executing lines and reporting status.
    unacknowledged_ = true;
  }
}

void GrblSimulator::fault() {
  // Keeps the number of bytes received when the first fault struck; later faults leave it alone.
  if (record_.faultAt == std::string::npos) record_.faultAt = record_.wire.size();
}

void GrblSimulator::flood() {
  // As much of the endless line as the terminal takes now.
  while (floodLeft_ > 0 && master_ >= 0) {
    const std::string chunk(std::min<std::size_t>(floodLeft_, 4096), 'x');
    const ssize_t n = ::write(master_, chunk.data(), chunk.size());
    // The terminal is full; the rest is tried in the next round of loop().
    if (n <= 0) return;
    floodLeft_ -= static_cast<std::size_t>(n);
  }
}

void GrblSimulator::send(const std::string& text) {
  if (muted_) return;
  if (options_.replyDelayUs <= 0) {
    writeNow(text);
    return;
  }
  // Each reply waits equally long, so the queue stays in order of time and checking its front is
  // enough.
  replies_.emplace_back(Clock::now() + std::chrono::microseconds(options_.replyDelayUs), text);
}

void GrblSimulator::flushDueReplies(Clock::time_point now) {
  while (!replies_.empty() && replies_.front().first <= now) {
    writeNow(replies_.front().second);
    replies_.pop_front();
  }
}

void GrblSimulator::writeNow(const std::string& text) {
  if (master_ < 0) return;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(master_, text.data() + done, text.size() - done);
    // A signal interrupted the write before anything was taken, so it is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // The program reads slowly; one that stopped reading loses the rest.
      pollfd p{master_, POLLOUT, 0};
      // Waits up to 100 ms for room, then gives up, as mutex_ is held all the while.
      if (::poll(&p, 1, 100) > 0) continue;
    }
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

std::string GrblSimulator::stateName() const {
  switch (state_) {
    case State::Idle:
      return "Idle";
    case State::Run:
      return "Run";
    case State::Hold0:
      return "Hold:0";
    case State::Hold1:
      return "Hold:1";
    case State::Alarm:
      return "Alarm";
    case State::Check:
      return "Check";
  }
  return "Idle";
}

void GrblSimulator::statusReport() {
  // A muted board adds nothing to statesReported, so that list holds just what was meant for the
  // program.
  if (options_.noStatus || muted_) return;
  const std::string name = stateName();
  record_.statesReported.push_back(name);
  char position[96];
  std::snprintf(position, sizeof position, "%.3f,%.3f,%.3f", position_.x, position_.y, position_.z);
  // GRBL adds the work offset to a report now and then, and to the first after it changed.
  char offset[112] = "";
  // After a report with the offset, the next ten go without it and the eleventh has it again.
  if (reportsUntilOffset_-- <= 0) {
    std::snprintf(offset, sizeof offset, "|WCO:%.3f,%.3f,%.3f", offset_.x, offset_.y, offset_.z);
    reportsUntilOffset_ = 10;
  }
  send("<" + name + "|MPos:" + (badPosition_ ? options_.badPosition : position) + offset +
       "|FS:0,0>\r\n");
}

}  // namespace talvoren::test
