// The GRBL sender against a scripted machine whose every reply the input chooses, on a clock of
// its own: answers in turn, errors, a surplus or lost answer, status reports of any state and
// position, banners, alarms, noise, silence. Whatever it does, the machine's receive buffer never
// holds more than 127 bytes, the conversation ends in bounded time, and a stream that does not
// finish is stopped: a feed hold, then a soft reset, after which no line of the job goes out.
//
// With a first byte of 0x80 or more it probes a small height map instead: a map comes only
// with a contact report ("[PRB:...:1]") for every probe line, and probing that does not finish
// stops the machine just as a stream does. From 0x40 to 0x7F the job holds halfway at a drill
// change, where the sender goes to the change position and, once the operator confirms, probes
// anew at the origin; the replies may be probe reports then too.
//
// Input: the first byte chooses stream (even) or check run (odd), or probing; each later byte is
// a reply, some taking the byte after them as their value. When the input runs out the machine
// falls silent.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "output/grbl_probing.h"
#include "output/grbl_protocol.h"
#include "output/grbl_sender.h"

namespace {

using namespace talvoren;
using Clock = GrblLink::Clock;

constexpr const char* kBanner = "\r\nGrbl 1.1h ['$' for help]\r\n";
// Longer than any conversation with a silent machine may take.
constexpr auto kLongestConversation = std::chrono::hours(1);

class ScriptedMachine : public GrblLink {
 public:
  // probes: the replies may be probe reports too.
  ScriptedMachine(const std::uint8_t* data, std::size_t size, bool probes)
      : data_(data), size_(size), probes_(probes) {}

  void write(std::string_view bytes) override {
    written_ += bytes;
    for (const char c : bytes) {
      if (c == kGrblSoftReset) clearBuffer();  // GRBL empties its receive buffer on a reset
      if (c == kGrblSoftReset || c == kGrblStatusQuery || c == kGrblFeedHold ||
          c == kGrblCycleStart)
        continue;
      partial_ += c;
      ++buffered_;
      if (c == '\n') {
        lines_.push_back(partial_.substr(0, partial_.size() - 1));
        partial_.clear();
      }
    }
    if (buffered_ > kGrblBufferLimit) fuzz::broken("more than 127 bytes in the machine's buffer");
  }

  bool readSome(std::string& out, int timeoutMs) override {
    if (now_ - start_ > kLongestConversation) fuzz::broken("the sender waits without end");
    now_ += std::chrono::milliseconds(1);
    const std::string reply = next();
    if (reply.empty()) {
      now_ += std::chrono::milliseconds(timeoutMs);
      return false;
    }
    out += reply;
    return true;
  }

  Clock::time_point now() const override { return now_; }

  const std::string& written() const { return written_; }
  int contactsReported() const { return contacts_; }

 private:
  int take() { return at_ < size_ ? data_[at_++] : -1; }

  void clearBuffer() {
    lines_.clear();
    partial_.clear();
    buffered_ = 0;
  }

  // The oldest line in the buffer leaves it; its text, or nothing when there is none.
  std::optional<std::string> takeLine() {
    if (lines_.empty()) return std::nullopt;
    std::string line = lines_.front();
    lines_.pop_front();
    buffered_ -= line.size() + 1;
    return line;
  }

  std::string answer() {
    const std::optional<std::string> line = takeLine();
    if (!line) return {};
    if (*line == "$G") return "[GC:G0 G54 G17 G21 G90 G94 M5 M9 T0 F0 S0]\r\nok\r\n";
    return "ok\r\n";
  }

  std::string status() {
    static const char* const kStates[] = {"Idle",  "Run",   "Hold:0", "Hold:1",
                                          "Alarm", "Check", "Door:0", "Jog"};
    static const char* const kOddValues[] = {"nan",     "-inf", "1e300",
                                             "-9.2e14", "",     "1,2,3,4,5,6,7"};
    const int state = take();
    const int x = take();
    std::string position = std::to_string(x < 0 ? 0 : x % 50) + ".000,0.000,0.000";
    if (x >= 250) position = std::string(kOddValues[x - 250]) + ",0,0";
    return "<" + std::string(kStates[state < 0 ? 0 : state % 8]) + "|MPos:" + position +
           "|FS:0,0>\r\n";
  }

  // "[PRB:x,0,z:f]", the flag and z from the input.
  std::string probeReport() {
    const int flag = take() & 1;
    const int z = take();
    contacts_ += flag;
    return "[PRB:1.000,0.000," + std::to_string(z < 0 ? 0 : z % 7 - 3) +
           ".125:" + std::to_string(flag) + "]\r\n";
  }

  std::string next() {
    const int action = take();
    if (action < 0) return {};
    if (probes_ && action % 13 == 12) return probeReport();
    switch (action % 12) {
      case 0:
      case 1:
        return answer();
      case 2:
        takeLine();
        return "error:" + std::to_string(take() & 0x3F) + "\r\n";
      case 3:
        return "ok\r\n";  // one more than asked for
      case 4:
        takeLine();  // an answer lost on the way
        return {};
      case 5:
      case 6:
        return status();
      case 7:
        clearBuffer();
        return kBanner;
      case 8:
        clearBuffer();
        return "ALARM:" + std::to_string(take() & 0x0F) + "\r\n";
      case 9: {
        // Noise: the next few bytes as they are.
        std::string noise;
        for (int n = take() & 0x0F; n > 0 && at_ < size_; --n)
          noise += static_cast<char>(take());
        return noise;
      }
      case 10:
        return "[MSG:Pgm End]\r\n";
      default:
        return {};  // a moment of silence
    }
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 1;
  // A steady clock is far from its epoch, as the sender's first query expects.
  const Clock::time_point start_ = Clock::time_point(std::chrono::hours(24));
  Clock::time_point now_ = start_;
  std::string written_;
  std::deque<std::string> lines_;
  std::string partial_;
  std::size_t buffered_ = 0;
  bool probes_;
  int contacts_ = 0;
};

// A short job: header comment, set-up, a few cuts and the end; with a drill change halfway.
std::vector<std::string> job(bool drillChange) {
  std::vector<std::string> lines = {"(Talvoren G-Code: fuzz)",
                                    "G21",
                                    "G90",
                                    "G17",
                                    "G0 Z3",
                                    "M3 S10000",
                                    "G0 X0 Y0",
                                    "G1 Z-0.1 F60"};
  for (int i = 0; i < 24; ++i) {
    lines.push_back("G1 X" + std::to_string(i) + ".5 Y" + std::to_string(i % 5) + " F200");
    if (drillChange && i == 11) lines.insert(lines.end(), {"(MSG, Bohrer 1,0 mm einsetzen)", "M0"});
  }
  lines.insert(lines.end(), {"G0 Z3", "M5", "M2"});
  return lines;
}

bool isStopLine(const std::string& line) {
  return line == "M5" || line.starts_with("G90 G21 G0 Z") || line == "$X";
}

// After the stop's feed hold and reset nothing but the stop's own lines goes out.
void checkStopped(const std::string& written, std::size_t jobBegins) {
  const std::size_t hold = written.find(kGrblFeedHold, jobBegins);
  if (hold == std::string::npos) fuzz::broken("a stream that did not finish, without a feed hold");
  const std::size_t reset = written.find(kGrblSoftReset, hold);
  if (reset == std::string::npos) fuzz::broken("a stream that did not finish, without a reset");
  for (const std::string& line : splitGcodeLines(written.substr(reset))) {
    std::string text;
    for (const char c : line)
      if (c != kGrblStatusQuery && c != kGrblFeedHold && c != kGrblSoftReset) text += c;
    if (!text.empty() && !isStopLine(text)) fuzz::broken("a job line after the stop's reset");
  }
}

// The settings of a small map: 2 x 2 nodes.
ProbeSettings smallMap() {
  ProbeSettings s;
  s.gridMm = 20;
  return s;
}

// Probes a map of 2 x 2 nodes and the reference point.
void probe(const std::uint8_t* data, std::size_t size, const GrblTiming& timing) {
  static const ProbeSettings settings = smallMap();
  static const ProbePlan plan = *planProbing({0, -10, 10, 0}, {}, settings).plan;
  test::RecordingHost host;
  host.keepLines = false;
  ScriptedMachine machine(data, size, true);
  const std::optional<HeightMap> map =
      probeOnGrbl(host, host, machine, "/dev/fuzz", plan, settings, 3, timing);
  if (std::getenv("SHOW"))
    std::fprintf(stderr, "%s | %s\n", map ? "map" : host.mitteilung.c_str(),
                 host.boxes.empty() ? "" : host.boxes.back().c_str());
  const std::string& written = machine.written();
  std::size_t probes = 0;
  for (std::size_t at = written.find("G38.2"); at != std::string::npos;
       at = written.find("G38.2", at + 1))
    ++probes;
  if (map) {
    if (static_cast<std::size_t>(machine.contactsReported()) < probes)
      fuzz::broken("a map from probes that did not all report a contact");
    return;
  }
  // Once the first move went out, probing that did not finish stops the machine.
  const std::size_t first = written.find("G90 G0 Z2");
  if (first != std::string::npos && host.mitteilung != "Abtasten nicht begonnen")
    checkStopped(written, first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const std::vector<std::string> plainJob = job(false);
  static const std::vector<std::string> drillJob = job(true);
  GrblTiming timing;
  timing.bannerWaitMs = 200;
  timing.statusIntervalMs = 50;
  timing.answerWaitMs = 300;
  timing.holdWaitMs = 1000;
  if (data[0] >= 0x80) {
    probe(data, size, timing);
    return 0;
  }
  const GrblMode mode = data[0] % 2 == 0 ? GrblMode::Stream : GrblMode::Check;
  const bool drillChange = data[0] >= 0x40;
  const std::vector<std::string>& lines = drillChange ? drillJob : plainJob;
  test::RecordingHost host;
  host.keepLines = false;
  ToolChange change;
  if (drillChange) {
    change.position = WorkPoint{10, 20};
    change.reprobe = ToolChange::Reprobe{{0, 0}, 0, {}};
    host.toolChangeAnswer = [](const std::string&) { return true; };
  }
  ScriptedMachine machine(data, size, drillChange);
  talkToGrbl(host, host, machine, "/dev/fuzz", lines, 3, mode, timing, change);

  if (std::getenv("SHOW"))
    std::fprintf(stderr, "%s | %s\n", host.mitteilung.c_str(),
                 host.boxes.empty() ? "" : host.boxes.back().c_str());
  const std::string& written = machine.written();
  const std::size_t jobBegins = written.find(lines[0]);
  if (jobBegins == std::string::npos) return 0;  // the greeting did not come through
  if (mode == GrblMode::Stream && host.mitteilung != "Übermittlung abgeschlosen")
    checkStopped(written, jobBegins);
  if (mode == GrblMode::Check && written.find("$C\n", jobBegins) == std::string::npos &&
      written.find(kGrblSoftReset, jobBegins) == std::string::npos)
    fuzz::broken("a check run left without $C or a reset");
  return 0;
}
