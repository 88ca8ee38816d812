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
constexpr std::size_t kFloodBytes = 2 << 20;

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
    lines.push_back(text.substr(begin, end - begin));
  if (begin < text.size()) lines.push_back(text.substr(begin));
  return lines;
}

bool isRealtime(char c) {
  return c == '?' || c == '!' || c == '~' || c == 0x18;
}

// Without blanks and comments, in capitals: what GRBL's parser sees.
std::string parsedForm(const std::string& line) {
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
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    if (parsed[i] != letter) continue;
    char* end = nullptr;
    const double value = std::strtod(parsed.c_str() + i + 1, &end);
    if (end != parsed.c_str() + i + 1) return value;
  }
  return std::nullopt;
}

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

}  // namespace

std::string jobBytes(const std::string& received) {
  std::string job;
  for (const std::string& line : jobLines(splitLines(received)))
    job += line + '\n';
  return job;
}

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
  device_ = ::ptsname(master_);
  // Never blocked by a program that stops reading: a write waits a little, then gives up.
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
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
  thread_ = std::thread([this] { loop(); });
}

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
    lock.unlock();
    ::poll(&p, 1, 1);
    lock.lock();
    if (dead_) continue;
    if ((p.revents & POLLHUP) != 0) {
      // The program closed the port: the next opening resets the board again.
      connected_ = false;
      lock.unlock();
      ::usleep(1000);
      continue;
    }
    if (!connected_) connect();
    if ((p.revents & POLLIN) != 0) {
      char chunk[512];
      const ssize_t n = ::read(master_, chunk, sizeof chunk);
      for (ssize_t i = 0; i < n; ++i) {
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
    advance(now);
    executeLines();
    flushDueReplies(now);
    flood();
  }
}

void GrblSimulator::connect() {
  connected_ = true;
  if (!options_.resetOnOpen) return;
  // Opening the port pulses the board's reset: everything starts afresh, the banner follows.
  buffer_.clear();
  current_.reset();
  planner_.clear();
  inProgramPause_ = false;
  state_ = options_.startInAlarm ? State::Alarm : State::Idle;
  record_.spindleOn = false;
  bootAt_ = Clock::now() + std::chrono::milliseconds(options_.bannerDelayMs);
}

void GrblSimulator::takeByte(char c) {
  if (bootAt_) return;  // the boot loader eats what comes before the banner
  if (isRealtime(c)) {
    record_.realtime += c;
    if (!hung_) actOn(c);
    return;
  }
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
        resumeAfterHold_ = true;
      } else if (state_ == State::Hold0) {
        ++record_.resumes;
        state_ = planner_.empty() ? State::Idle : State::Run;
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

void GrblSimulator::softReset(bool boardReset) {
  const bool moving = state_ == State::Run || state_ == State::Hold1;
  ++record_.softResets;
  buffer_.clear();
  current_.reset();
  planner_.clear();
  inProgramPause_ = false;
  resumeAfterHold_ = false;
  record_.spindleOn = false;
  target_ = position_;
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
    moveEndsAt_ = now + std::chrono::microseconds(static_cast<long>(options_.msPerMove * 1000));
    if (!firstMotionAt_) firstMotionAt_ = now;
  }
  while (state_ == State::Run && !planner_.empty() && now >= moveEndsAt_) {
    position_ = planner_.front();
    record_.x = position_.x;
    record_.y = position_.y;
    record_.z = position_.z;
    planner_.erase(planner_.begin());
    moveEndsAt_ += std::chrono::microseconds(static_cast<long>(options_.msPerMove * 1000));
    if (moveEndsAt_ < now - std::chrono::milliseconds(5)) moveEndsAt_ = now;
  }
  if (state_ == State::Run && planner_.empty()) state_ = State::Idle;
}

void GrblSimulator::executeLines() {
  if (hung_) return;
  for (;;) {
    if (!current_) {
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

bool GrblSimulator::executeLine(const std::string& line) {
  const std::string parsed = parsedForm(line);
  const bool system = !parsed.empty() && parsed[0] == '$';
  std::size_t number = 0;  // of a job line; a $ line has none
  auto answer = [&](int error, const std::string& before = "") {
    record_.lines.push_back(line);
    if (error != 0) record_.errors.push_back(error);
    answerLine(before + (error == 0 ? "ok" : "error:" + std::to_string(error)) + "\r\n", number);
    return true;
  };
  if (inProgramPause_) return false;
  if (system) {
    if (parsed == "$C") {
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
  number = ++jobLines_;
  const bool check = state_ == State::Check;
  int error = 0;
  if (parsed.size() >= kLineBuffer)
    error = 11;
  else if (state_ == State::Alarm)
    error = 9;
  else if (const auto it = options_.errorAtLine.find(number); it != options_.errorAtLine.end())
    error = it->second;
  const bool motion = word(parsed, 'X') || word(parsed, 'Y') || word(parsed, 'Z');
  const bool pause = hasWord(parsed, "M0") || hasWord(parsed, "M00");
  const bool end = hasWord(parsed, "M2") || hasWord(parsed, "M30");
  const bool spindle = hasWord(parsed, "M3") || hasWord(parsed, "M5");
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
      if (const auto v = word(parsed, 'X')) target_.x = *v;
      if (const auto v = word(parsed, 'Y')) target_.y = *v;
      if (const auto v = word(parsed, 'Z')) target_.z = *v;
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
  if (options_.resetAfterLine != 0 && number == options_.resetAfterLine) {
    fault();
    softReset(true);
  }
  if (options_.hangUpAfterLine != 0 && number == options_.hangUpAfterLine) closeMaster();
  return true;
}

void GrblSimulator::answerLine(const std::string& reply, std::size_t number) {
  if (unacknowledged_) return;
  auto strikes = [&](std::size_t at) { return at != 0 && number == at; };
  std::string text = reply;
  if (const auto it = options_.spoiltAnswerAtLine.find(number);
      number != 0 && it != options_.spoiltAnswerAtLine.end()) {
    text = it->second + "\r\n";
    fault();
  }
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
    muted_ = hung_ = true;
  }
  if (strikes(options_.unacknowledgedAfterLine)) {
    fault();
    unacknowledged_ = true;
  }
}

void GrblSimulator::fault() {
  if (record_.faultAt == std::string::npos) record_.faultAt = record_.wire.size();
}

void GrblSimulator::flood() {
  // As much of the endless line as the terminal takes now.
  while (floodLeft_ > 0 && master_ >= 0) {
    const std::string chunk(std::min<std::size_t>(floodLeft_, 4096), 'x');
    const ssize_t n = ::write(master_, chunk.data(), chunk.size());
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
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // The program reads slowly; one that stopped reading loses the rest.
      pollfd p{master_, POLLOUT, 0};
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
  if (options_.noStatus || muted_) return;
  const std::string name = stateName();
  record_.statesReported.push_back(name);
  char position[96];
  std::snprintf(position, sizeof position, "%.3f,%.3f,%.3f", position_.x, position_.y, position_.z);
  send("<" + name + "|MPos:" + (badPosition_ ? options_.badPosition : position) + "|FS:0,0>\r\n");
}

}  // namespace talvoren::test
