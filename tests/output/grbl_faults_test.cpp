// A simulated GRBL machine that misbehaves on cue, through the menu command: whatever it does,
// the stream stops within its answer wait (ANTWORTZEIT, short here), the sender writes the stop
// the machine can still take, and the machine's receive buffer never holds more than 127 bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "grbl_program.h"
#include "output/grbl_protocol.h"
#include "output/grbl_sender.h"
#include "support/grbl_simulator.h"

namespace talvoren {
namespace {

using test::GrblRecord;
using test::GrblSimulator;
using test::GrblSimulatorOptions;

using Clock = std::chrono::steady_clock;

constexpr std::size_t kFaultLine = 1000;
constexpr const char* kShortWait = "ANTWORTZEIT=1\n";

// The bytes of what the machine was sent without its real-time bytes.
std::string withoutRealtime(const std::string& bytes) {
  std::string lines;
  for (const char c : bytes)
    if (c != '?' && c != '!' && c != '~' && c != '\x18') lines += c;
  return lines;
}

struct FaultCase {
  const char* name;
  std::function<void(GrblSimulatorOptions&)> cue;
  const char* box;    // a part of the box that tells what happened
  bool liftsTool;     // "G90 G21 G0 Z3" after the reset: the machine's position still holds
  bool stopsSpindle;  // "M5" after the reset: the machine takes G-code again
  const char* message;
};
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr const char* kSafe =
    "Übermittlung abgebrochen: Maschine angehalten, Werkzeug auf sicherer Höhe, Spindel aus";
constexpr const char* kToolLeft =
    "Übermittlung abgebrochen: Maschine angehalten, Spindel aus, Werkzeug nicht angehoben";
constexpr const char* kNotSafe =
    "Übermittlung abgebrochen: Maschine nicht in sicheren Zustand gebracht";

class GrblStopTest : public test::GrblProgramTest {};

class GrblFaultTest : public test::GrblProgramTest,
                      public ::testing::WithParamInterface<FaultCase> {};

TEST_P(GrblFaultTest, StopsWithinItsDeadlineAndLeavesTheMachineAsSafeAsItCan) {
  const FaultCase& c = GetParam();
  GrblSimulatorOptions options;
  options.msPerMove = 0.5;
  c.cue(options);
  GrblSimulator machine(options);
  start(machine, test::millingJob(3000), kShortWait);

  const Clock::time_point began = Clock::now();
  send();
  // The stream takes about 1.5 s; the stop at most three answer waits.
  EXPECT_LT(Clock::now() - began, std::chrono::seconds(12));

  const GrblRecord record = machine.record();
  ASSERT_NE(record.faultAt, std::string::npos) << "the fault struck";
  ASSERT_EQ(host().boxes.size(), 1u) << boxes();
  EXPECT_NE(host().boxes[0].find(c.box), std::string::npos) << host().boxes[0];
  EXPECT_NE(host().boxes[0].find(c.message), std::string::npos) << host().boxes[0];
  EXPECT_EQ(lastMessage(), c.message);
  // The box names the line after which the stream stopped.
  EXPECT_NE(host().boxes[0].find("\nÜbermittlung nach Zeile "), std::string::npos);
  EXPECT_LE(record.peakBuffered, 127u);
  EXPECT_EQ(record.dropped, 0u);

  // After the fault: the feed hold, then the reset, then nothing but the lines of the stop.
  const std::string after = record.wire.substr(record.faultAt);
  const std::size_t hold = after.find('!');
  ASSERT_NE(hold, std::string::npos);
  const std::size_t reset = after.find('\x18', hold);
  ASSERT_NE(reset, std::string::npos);
  const std::string stop =
      std::string(c.liftsTool ? "G90 G21 G0 Z3\n" : "") + (c.stopsSpindle ? "M5\n" : "");
  EXPECT_EQ(withoutRealtime(after.substr(reset)), stop);
  if (c.liftsTool && c.stopsSpindle) {
    EXPECT_DOUBLE_EQ(record.z, 3);
    EXPECT_TRUE(record.alarms.empty()) << "the reset came at rest";
  }
  if (std::string(c.message) != kNotSafe) {
    EXPECT_FALSE(record.spindleOn) << "off by the reset (or the alarm), and by M5";
  }
  EXPECT_FALSE(host().machineStatus);
}

INSTANTIATE_TEST_SUITE_P(
    OnCue, GrblFaultTest,
    ::testing::Values(
        FaultCase{"SurplusOk", [](auto& o) { o.surplusOkAfterLine = kFaultLine; },
                  "unerwartete Antwort der Maschine nach Zeile", true, true, kSafe},
        FaultCase{"EveryOkTwice", [](auto& o) { o.answerTwiceFromLine = kFaultLine; },
                  "unerwartete Antwort der Maschine nach Zeile", true, true, kSafe},
        FaultCase{"LostOk", [](auto& o) { o.spoiltAnswerAtLine[kFaultLine] = ""; },
                  "unerwartete Antwort der Maschine nach Zeile", true, true, kSafe},
        // Among lines in flight a surplus error is that of the next line: the stream stops there.
        FaultCase{"SurplusError",
                  [](auto& o) { o.spoiltAnswerAtLine[kFaultLine] = "ok\r\nerror:20"; }, "error:20",
                  true, true, kSafe},
        FaultCase{
            "GarbageGluedToOk", [](auto& o) { o.spoiltAnswerAtLine[kFaultLine] = "ok\x01#%ok"; },
            "unerwartete Antwort der Maschine nach Zeile 999: ok?#%ok", false, true, kToolLeft},
        FaultCase{"LineWithoutEnd", [](auto& o) { o.endlessLineAfterLine = kFaultLine; },
                  "unerwartete Antwort der Maschine nach Zeile", false, true, kToolLeft},
        FaultCase{"NanPosition", [](auto& o) { o.badPositionFromLine = kFaultLine; },
                  "MPos:nan,0.000,0.000", false, true, kToolLeft},
        FaultCase{"HugePosition",
                  [](auto& o) {
                    o.badPositionFromLine = kFaultLine;
                    o.badPosition = "-9.2e14,0.000,0.000";
                  },
                  "MPos:-9.2e14,0.000,0.000", false, true, kToolLeft},
        FaultCase{"SilenceAfterALine", [](auto& o) { o.silentAfterLine = kFaultLine; },
                  "Die Maschine antwortet nicht mehr.", false, false, kNotSafe},
        FaultCase{"StatusWithoutAnswers", [](auto& o) { o.unacknowledgedAfterLine = kFaultLine; },
                  "Keine Antwort der Maschine ", true, true, kToolLeft},
        FaultCase{"AlarmMidJob",
                  [](auto& o) {
                    o.alarmAfterMs = {{300, 1}};
                  },
                  "GRBL meldet ALARM:1 Endschalter ausgelöst", false, false, kToolLeft},
        FaultCase{"ResetBannerMidJob", [](auto& o) { o.resetAfterLine = kFaultLine; },
                  "Die Maschine wurde während der Übermittlung zurückgesetzt.", false, true,
                  kToolLeft}),
    [](const auto& row) { return std::string(row.param.name); });

// Without the checkpoints a surplus or doubled answer would pass unseen: here the count of bytes
// the machine holds never went above its buffer, though every answer came twice from the start.
TEST_F(GrblStopTest, EveryAnswerTwiceFromTheFirstLineIsNoticedAtOnce) {
  GrblSimulatorOptions options;
  options.answerTwiceFromLine = 1;
  GrblSimulator machine(options);
  start(machine, test::millingJob(500), kShortWait);
  send();
  ASSERT_EQ(host().boxes.size(), 1u);
  EXPECT_NE(host().boxes[0].find("unerwartete Antwort der Maschine nach Zeile"), std::string::npos);
  const GrblRecord record = machine.record();
  EXPECT_LE(record.peakBuffered, 127u);
  EXPECT_LT(test::jobLines(record.lines).size(), 20u) << "stopped in the first batches";
}

// A reset ends check mode whatever is still in the machine's buffer; "$C" would wait behind it.
TEST_F(GrblStopTest, ACheckRunStoppedByTheOperatorLeavesCheckModeByAReset) {
  GrblSimulatorOptions options;
  options.replyDelayUs = 3000;
  GrblSimulator machine(options);
  start(machine, test::millingJob(2000), kShortWait);
  program_->host.machineRequests = [&] {
    const auto& status = host().machineStatus;
    return status && status->acknowledged >= 100 ? MachineRequest::Stop : MachineRequest::None;
  };
  check();
  EXPECT_EQ(boxes(), "");
  EXPECT_EQ(lastMessage(), "Prüflauf abgebrochen");
  EXPECT_EQ(machine.state(), "Idle");
  EXPECT_NE(machine.record().realtime.find('\x18'), std::string::npos);
  EXPECT_DOUBLE_EQ(machine.record().z, 0) << "nothing moved";
}

TEST_F(GrblStopTest, ACheckRunEndedByAFaultLeavesCheckMode) {
  struct Case {
    const char* name;
    std::function<void(GrblSimulatorOptions&)> cue;
    const char* box;
  };
  const Case cases[] = {
      {"surplus ok", [](auto& o) { o.surplusOkAfterLine = 50; },
       "unerwartete Antwort der Maschine nach Zeile"},
      {"no more answers", [](auto& o) { o.unacknowledgedAfterLine = 50; },
       "Keine Antwort der Maschine "},
  };
  for (const Case& c : cases) {
    GrblSimulatorOptions options;
    c.cue(options);
    GrblSimulator machine(options);
    start(machine, test::millingJob(300), kShortWait);
    check();
    ASSERT_EQ(host().boxes.size(), 1u) << c.name;
    EXPECT_NE(host().boxes[0].find(c.box), std::string::npos) << host().boxes[0];
    EXPECT_NE(host().boxes[0].find("\nPrüflauf abgebrochen"), std::string::npos);
    EXPECT_EQ(machine.state(), "Idle") << c.name;
    EXPECT_EQ(lastMessage(), "Prüflauf abgebrochen");
  }
}

}  // namespace
}  // namespace talvoren
