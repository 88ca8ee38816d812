// Streaming to a simulated GRBL machine on a pseudo terminal, through the menu command.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "app/file_dialogs.h"
#include "output/gcode_writer.h"
#include "output/grbl_protocol.h"
#include "output/grbl_sender.h"
#include "platform/serial_port.h"
#include "support/grbl_simulator.h"
#include "support/job_entries.h"
#include "support/started_program.h"
#include "support/temp_dir.h"

namespace talvoren {
namespace {

using test::GrblRecord;
using test::GrblSimulator;
using test::GrblSimulatorOptions;
using test::RecordingHost;

std::string iniFor(const GrblSimulator& machine) {
  return "[COMCNC]\nPROTOKOLL=GRBL\nPORT=" + machine.device() + "\n[GCODE]\nSICHERE_HOEHE=3\n";
}

// A milling job of about `moves` cuts in rows, with an optional drill change half way.
std::vector<std::string> millingJob(int moves, bool drillChange = false) {
  std::vector<std::string> job = {"SP1;", "PU;", "PA0,0;", "PD;"};
  for (int i = 0; i < moves; ++i) {
    if (drillChange && i == moves / 2) {
      job.insert(job.end(), {"PU;", "DSBohrer 0,8 mm einsetzen;", "WK;", "PA0,0;", "PD;"});
    }
    job.push_back("PA" + std::to_string((i * 37) % 3000) + "," + std::to_string(i / 10) + ";");
  }
  job.insert(job.end(), {"PU;", "SP0;"});
  return job;
}

// A coordinate as the machine's status report gives it: three decimals.
std::string reported(double mm) {
  return gcodeNumber(std::round(mm * 1000) / 1000);
}

std::vector<std::string> linesOf(const std::string& text) {
  return splitGcodeLines(text);
}

// The program on an INI file naming the simulator, a job in its buffer, and the G-code file
// that Save as writes for that job: what the machine must receive.
class GrblSenderTest : public ::testing::Test {
 protected:
  void start(const GrblSimulator& machine, const std::vector<std::string>& job) {
    program_ = std::make_unique<test::StartedProgram>(iniFor(machine));
    PlotBuffer& buffer = program_->morvel->plotBuffer();
    for (std::size_t i = 0; i < job.size(); ++i)
      test::setEntry(buffer, i, job[i]);
    test::setEntry(buffer, job.size(), "ENDE");
    const std::string path = program_->dir.file("job.nc");
    program_->saveAs(path, kSaveGcode);
    gcode_ = test::readFile(path);
    program_->lines.clear();
  }
  RecordingHost& host() { return program_->host; }
  void send() { program_->morvel->run(&TMorvel::MenuUbermittelnCNCClick); }
  void check() { program_->morvel->run(&TMorvel::MenuPruflaufClick); }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const std::string& line : program_->lines)
      if (line.rfind("Mitteilung: ", 0) == 0) out.push_back(line.substr(12));
    return out;
  }
  std::string lastMessage() const { return messages().empty() ? "" : messages().back(); }
  std::string boxes() const {
    std::string all;
    for (const std::string& box : host().boxes)
      all += box + "\n";
    return all;
  }
  const RecordingHost& host() const { return program_->host; }

  std::unique_ptr<test::StartedProgram> program_;
  std::string gcode_;
};

// The lines the machine executed after its last soft reset.
std::vector<std::string> linesAfterReset(const GrblRecord& record, const std::string& first) {
  const auto at = std::find_if(record.lines.rbegin(), record.lines.rend(),
                               [&](const std::string& l) { return l.rfind(first, 0) == 0; });
  if (at == record.lines.rend()) return {};
  return {at.base() - 1, record.lines.end()};
}

void expectSafeStop(const GrblRecord& record) {
  // Feed hold before the reset, no alarm from it, then the tool up and the spindle off.
  const std::size_t hold = record.realtime.find('!');
  const std::size_t reset = record.realtime.find('\x18');
  ASSERT_NE(hold, std::string::npos);
  ASSERT_NE(reset, std::string::npos);
  EXPECT_LT(hold, reset);
  EXPECT_TRUE(record.alarms.empty());
  EXPECT_EQ(record.softResets, 1);
  const std::vector<std::string> after = linesAfterReset(record, "G90 G21 G0 Z3");
  EXPECT_EQ(after, (std::vector<std::string>{"G90 G21 G0 Z3", "M5"}));
  EXPECT_DOUBLE_EQ(record.z, 3);
  EXPECT_FALSE(record.spindleOn);
}

TEST_F(GrblSenderTest, StreamsAWholeJobWithinTheReceiveBuffer) {
  GrblSimulator machine;
  start(machine, millingJob(5000));
  const std::size_t lineCount = linesOf(gcode_).size();
  ASSERT_GE(lineCount, 5000u);
  send();
  const GrblRecord record = machine.record();
  EXPECT_EQ(boxes(), "");
  EXPECT_EQ(record.received, gcode_);
  EXPECT_EQ(record.lines.size(), lineCount);
  EXPECT_TRUE(record.errors.empty());
  EXPECT_LE(record.peakBuffered, 127u);
  EXPECT_GT(record.peakBuffered, 64u) << "the buffer is used, not one line at a time";
  EXPECT_EQ(record.dropped, 0u);
  const std::vector<std::string> shown = messages();
  ASSERT_GE(shown.size(), 2u);
  // The last progress: every line taken, the machine at rest where the job left it.
  EXPECT_EQ(shown[shown.size() - 2], "Übermittelt: " + std::to_string(lineCount) + " von " +
                                         std::to_string(lineCount) + " Zeilen, 100 %; Idle bei X" +
                                         reported(machine.record().x) + " Y" +
                                         reported(machine.record().y) + " Z3");
  EXPECT_EQ(shown.back(), "Übermittlung abgeschlosen");
  EXPECT_EQ(machine.state(), "Idle");
  // At most five status queries a second: five intervals take a second, less what a busy
  // machine may add to the way of one query.
  const auto& queries = record.statusQueries;
  for (std::size_t i = 5; i < queries.size(); ++i)
    EXPECT_GE(queries[i] - queries[i - 5], std::chrono::milliseconds(900));
  EXPECT_FALSE(host().machineStatus) << "hidden at the end";
}

TEST(GrblSimulatorTest, DropsWhatOverfillsItsBuffer) {
  // A sender that writes blindly loses lines, and the simulator shows it.
  GrblSimulatorOptions options;
  options.msPerMove = 50;
  GrblSimulator machine(options);
  SerialPort port(machine.device(), SerialAccess::ReadWrite);
  port.configure({115200, 8});
  std::string banner;
  while (banner.find("Grbl") == std::string::npos)
    ASSERT_TRUE(port.readSome(banner, 2000));
  std::string blind;
  for (int i = 0; i < 40; ++i)
    blind += "G1 X" + std::to_string(i) + " Y1 F100\n";
  port.write(blind);
  ::usleep(200000);
  const GrblRecord record = machine.record();
  EXPECT_GT(record.dropped, 0u);
  EXPECT_EQ(record.peakBuffered, 128u);
  EXPECT_LT(record.received.size(), blind.size());
}

TEST_F(GrblSenderTest, AnErrorStopsTheStreamAtItsLine) {
  GrblSimulatorOptions options;
  options.errorAtLine[1234] = 33;
  GrblSimulator machine(options);
  start(machine, millingJob(5000));
  send();
  const std::vector<std::string> lines = linesOf(gcode_);
  ASSERT_EQ(host().boxes.size(), 1u);
  EXPECT_NE(host().boxes[0].find("Zeile 1234: " + lines[1233]), std::string::npos)
      << host().boxes[0];
  EXPECT_NE(host().boxes[0].find("error:33 ungültiges Ziel"), std::string::npos);
  const GrblRecord record = machine.record();
  // Nothing after the error was sent, apart from what was already in the machine's buffer.
  std::size_t upToError = 0;
  for (std::size_t i = 0; i < 1234; ++i)
    upToError += lines[i].size() + 1;
  const std::size_t safeLines = std::string("G90 G21 G0 Z3\nM5\n").size();
  EXPECT_LE(record.received.size(), upToError + 127 + safeLines);
  EXPECT_EQ(record.received.substr(0, upToError), gcode_.substr(0, upToError));
  expectSafeStop(record);
}

TEST_F(GrblSenderTest, AnAlarmDuringMotionEndsTheStream) {
  GrblSimulatorOptions options;
  options.msPerMove = 1;
  options.alarmAfterMs = {{150, 1}};
  GrblSimulator machine(options);
  start(machine, millingJob(3000));
  send();
  ASSERT_EQ(host().boxes.size(), 1u);
  EXPECT_EQ(host().boxes[0].rfind("MessageBox: GRBL meldet ALARM:1 Endschalter ausgelöst", 0), 0u)
      << host().boxes[0];
  EXPECT_NE(host().boxes[0].find("Referenzfahrt oder $X nötig"), std::string::npos);
  const GrblRecord record = machine.record();
  EXPECT_EQ(record.realtime.find('\x18'), std::string::npos) << "no reset, no motion after it";
  EXPECT_LT(record.received.size(), gcode_.size());
}

TEST_F(GrblSenderTest, AResetOfTheBoardEndsTheStream) {
  GrblSimulatorOptions options;
  options.resetAfterLine = 2000;
  GrblSimulator machine(options);
  start(machine, millingJob(5000));
  send();
  ASSERT_EQ(host().boxes.size(), 1u);
  EXPECT_NE(host().boxes[0].find("zurückgesetzt"), std::string::npos);
  const GrblRecord record = machine.record();
  EXPECT_LT(record.lines.size(), 2000u + 10u);
}

TEST_F(GrblSenderTest, AnUnpluggedPortEndsInTheErrorBox) {
  GrblSimulatorOptions options;
  options.hangUpAfterLine = 1500;
  GrblSimulator machine(options);
  start(machine, millingJob(5000));
  const std::string before(test::entryText(program_->morvel->plotBuffer(), 100));
  send();
  ASSERT_EQ(host().boxes.size(), 1u);
  EXPECT_EQ(host().boxes[0].rfind("ErrorBox: E/A-Fehler", 0), 0u) << host().boxes[0];
  EXPECT_EQ(test::entryText(program_->morvel->plotBuffer(), 100), before);
  EXPECT_FALSE(host().machineStatus);
}

TEST_F(GrblSenderTest, ADrillChangeShowsItsTextAndGoesOnAtOk) {
  GrblSimulator machine;
  start(machine, millingJob(400, true));
  std::vector<std::string> stateAtPrompt;
  program_->host.toolChangeAnswer = [&](const std::string&) {
    stateAtPrompt.push_back(machine.state());
    return true;
  };
  send();
  EXPECT_EQ(boxes(), "");
  // The text is that of the file's message comment.
  const std::vector<std::string> lines = linesOf(gcode_);
  const auto msg = std::find_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("(MSG, ", 0) == 0; });
  ASSERT_NE(msg, lines.end());
  const std::string text = msg->substr(6, msg->size() - 7);
  EXPECT_EQ(host().toolChanges, (std::vector<std::string>{"Bohrerwechsel: " + text}));
  EXPECT_EQ(stateAtPrompt, (std::vector<std::string>{"Hold:0"}));
  const GrblRecord record = machine.record();
  EXPECT_EQ(record.resumes, 1);
  EXPECT_EQ(record.received, gcode_);
  EXPECT_EQ(lastMessage(), "Übermittlung abgeschlosen");
}

TEST_F(GrblSenderTest, ADrillChangeRefusedStopsSafely) {
  GrblSimulator machine;
  start(machine, millingJob(400, true));
  program_->host.toolChangeAnswer = [](const std::string&) { return false; };
  send();
  EXPECT_EQ(boxes(), "");
  EXPECT_EQ(host().toolChanges.size(), 1u);
  const GrblRecord record = machine.record();
  EXPECT_EQ(record.resumes, 0);
  expectSafeStop(record);
}

TEST_F(GrblSenderTest, ASecondTransmissionDuringOneIsRefused) {
  GrblSimulator machine;
  start(machine, millingJob(2000));
  bool tried = false;
  program_->host.onPump = [&] {
    if (tried || !host().machineStatus) return;
    tried = true;
    send();
  };
  send();
  EXPECT_TRUE(tried);
  EXPECT_EQ(
      host().boxes,
      (std::vector<std::string>{"MessageBox: Es läuft schon eine Übermittlung an die Maschine"}));
  EXPECT_EQ(machine.record().received, gcode_);
}

TEST_F(GrblSenderTest, ADrillChangeNobodyCanAnswerSendsNothing) {
  GrblSimulator machine;
  start(machine, millingJob(100, true));
  send();
  ASSERT_EQ(host().boxes.size(), 1u);
  EXPECT_NE(host().boxes[0].find("Bohrerwechsel"), std::string::npos);
  EXPECT_EQ(machine.record().received, "");
}

TEST_F(GrblSenderTest, PauseHoldsAndResumeGoesOn) {
  GrblSimulatorOptions options;
  options.msPerMove = 0.5;
  GrblSimulator machine(options);
  start(machine, millingJob(3000));
  enum { Streaming, Paused, Resumed } phase = Streaming;
  int reportsInHold = 0;
  program_->host.machineRequests = [&] {
    const auto& status = host().machineStatus;
    if (phase == Streaming && status && status->acknowledged >= 1000) {
      phase = Paused;
      return MachineRequest::Pause;
    }
    if (phase == Paused && status && status->state == "Hold:0" && ++reportsInHold > 20) {
      phase = Resumed;
      return MachineRequest::Resume;
    }
    return MachineRequest::None;
  };
  send();
  EXPECT_EQ(phase, Resumed);
  EXPECT_EQ(boxes(), "");
  const GrblRecord record = machine.record();
  EXPECT_EQ(record.holds, 1);
  EXPECT_EQ(record.resumes, 1);
  EXPECT_NE(std::find(record.statesReported.begin(), record.statesReported.end(), "Hold:0"),
            record.statesReported.end());
  EXPECT_EQ(record.received, gcode_);
  EXPECT_EQ(record.softResets, 0);
  EXPECT_EQ(lastMessage(), "Übermittlung abgeschlosen");
}

TEST_F(GrblSenderTest, StopHoldsResetsAtRestLiftsAndStopsTheSpindle) {
  GrblSimulatorOptions options;
  options.msPerMove = 0.5;
  GrblSimulator machine(options);
  start(machine, millingJob(3000));
  program_->host.machineRequests = [&] {
    const auto& status = host().machineStatus;
    return status && status->acknowledged >= 1000 ? MachineRequest::Stop : MachineRequest::None;
  };
  send();
  EXPECT_EQ(boxes(), "");
  const GrblRecord record = machine.record();
  expectSafeStop(record);
  // The reset came only once the machine said its hold was complete.
  EXPECT_EQ(record.statesReported.back(), "Idle");
  EXPECT_NE(std::find(record.statesReported.begin(), record.statesReported.end(), "Hold:0"),
            record.statesReported.end());
  EXPECT_EQ(
      lastMessage(),
      "Übermittlung abgebrochen: Maschine angehalten, Werkzeug auf sicherer Höhe, Spindel aus");
  EXPECT_LT(record.received.size(), gcode_.size());
}

TEST_F(GrblSenderTest, AMachineInAlarmGetsNothing) {
  GrblSimulatorOptions options;
  options.startInAlarm = true;
  GrblSimulator machine(options);
  start(machine, millingJob(100));
  send();
  EXPECT_EQ(host().boxes,
            (std::vector<std::string>{
                "MessageBox: Maschine im Alarmzustand: Referenzfahrt oder $X nötig"}));
  EXPECT_EQ(machine.record().received, "");
}

TEST_F(GrblSenderTest, CheckRunReportsEveryFaultyLine) {
  GrblSimulatorOptions options;
  options.errorAtLine = {{40, 33}, {77, 20}};
  GrblSimulator machine(options);
  start(machine, millingJob(300));
  check();
  const std::vector<std::string> lines = linesOf(gcode_);
  ASSERT_EQ(host().boxes.size(), 1u);
  const std::string& box = host().boxes[0];
  EXPECT_EQ(box.rfind("MessageBox: Prüflauf: 2 Fehler\n", 0), 0u) << box;
  EXPECT_NE(box.find("Zeile 40: " + lines[39] + "\nerror:33"), std::string::npos) << box;
  EXPECT_NE(box.find("Zeile 77: " + lines[76] + "\nerror:20"), std::string::npos) << box;
  const GrblRecord record = machine.record();
  EXPECT_EQ(record.received, "$C\n" + gcode_ + "$C\n");
  EXPECT_EQ(std::count(record.statesReported.begin(), record.statesReported.end(), "Run"), 0);
  EXPECT_DOUBLE_EQ(record.z, 0) << "nothing moved";
  EXPECT_EQ(machine.state(), "Idle");
}

TEST_F(GrblSenderTest, CheckRunWithoutFaults) {
  GrblSimulator machine;
  start(machine, millingJob(300, true));
  check();
  EXPECT_EQ(boxes(), "");
  EXPECT_EQ(lastMessage(), "Prüflauf ohne Fehler");
  EXPECT_EQ(machine.record().resumes, 0) << "check mode does not hold at M0";
}

TEST(GrblSenderDirectTest, ABoardThatDoesNotResetOnOpeningIsResetOnce) {
  GrblSimulatorOptions options;
  options.resetOnOpen = false;
  GrblSimulator machine(options);
  test::RecordingHost host;
  CncLink link;
  link.device = machine.device();
  link.line.baudRate = 115200;
  GrblTiming timing;
  timing.bannerWaitMs = 300;
  sendToGrbl(host, host, link, "G21\nG0 Z3\nM2\n", 3, GrblMode::Stream, timing);
  EXPECT_TRUE(host.boxes.empty());
  const GrblRecord record = machine.record();
  EXPECT_EQ(record.realtime.substr(0, 1), "\x18");
  EXPECT_EQ(record.received, "G21\nG0 Z3\nM2\n");
}

TEST(GrblSenderDirectTest, ALineTooLongForGrblIsRefusedBeforeSending) {
  GrblSimulator machine;
  test::RecordingHost host;
  CncLink link;
  link.device = machine.device();
  const std::string longLine = "G1 X" + std::string(80, '1');
  sendToGrbl(host, host, link, "G21\n" + longLine + "\n", 3, GrblMode::Stream);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].rfind("MessageBox: Zeile 2 ist für GRBL zu lang (83 Zeichen", 0), 0u)
      << host.boxes[0];
  EXPECT_EQ(machine.record().received, "");
}

struct LengthCase {
  const char* line;
  std::size_t counted;
};

TEST(GrblProtocolTest, CountsLinesAsGrblDoes) {
  const LengthCase cases[] = {
      {"G1 X1.5 Y-2 F200", 13},
      {"(MSG, Bohrer 0,8 mm)", 0},
      {"G0 Z3 (hoch) X1", 6},
      {"M0 ; Pause", 2},
      {"", 0},
  };
  for (const LengthCase& c : cases)
    EXPECT_EQ(grblCountedLength(c.line), c.counted) << c.line;
}

TEST(GrblProtocolTest, ReadsStatusReportsWithFieldsInAnyOrder) {
  const auto status =
      parseGrblStatus("<Hold:0|WCO:1.000,2.000,0.500|MPos:11.000,22.000,3.500|FS:0,0>");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->state, "Hold:0");
  EXPECT_EQ(*status->machinePosition, (std::vector<double>{11, 22, 3.5}));
  EXPECT_EQ(*status->workOffset, (std::vector<double>{1, 2, 0.5}));
  EXPECT_FALSE(status->workPosition);
  EXPECT_FALSE(parseGrblStatus("Idle|MPos:0,0,0"));
}

TEST(GrblProtocolTest, TellsAnswersFromPushMessages) {
  EXPECT_EQ(classifyGrblReply("ok").kind, GrblReplyKind::Ok);
  EXPECT_EQ(classifyGrblReply("error:22").code, 22);
  EXPECT_EQ(classifyGrblReply("ALARM:3").kind, GrblReplyKind::Alarm);
  EXPECT_EQ(classifyGrblReply("Grbl 1.1h ['$' for help]").kind, GrblReplyKind::Banner);
  EXPECT_EQ(classifyGrblReply("[MSG:Caution: Unlocked]").kind, GrblReplyKind::Other);
  EXPECT_EQ(classifyGrblReply(">G54:ok").kind, GrblReplyKind::Other);
  EXPECT_EQ(classifyGrblReply("error:x").kind, GrblReplyKind::Other);
}

}  // namespace
}  // namespace talvoren
