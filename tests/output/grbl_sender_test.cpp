// Streaming to a simulated GRBL machine on a pseudo terminal, through the menu command.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "grbl_program.h"
#include "output/gcode_writer.h"
#include "output/grbl_protocol.h"
#include "output/grbl_sender.h"
#include "platform/serial_port.h"
#include "support/grbl_simulator.h"
#include "support/job_entries.h"
#include "support/temp_dir.h"

namespace talvoren {
namespace {

using test::GrblRecord;
using test::GrblSimulator;
using test::GrblSimulatorOptions;
using test::RecordingHost;

using GrblSenderTest = test::GrblProgramTest;
using test::expectSafeStop;
using test::millingJob;

// A coordinate as the machine's status report gives it: three decimals.
std::string reported(double mm) {
  // Rounds to thousandths before formatting, so 1.23456 becomes 1.235 and the text can be compared
  // with the progress message.
  return gcodeNumber(std::round(mm * 1000) / 1000);
}

std::vector<std::string> linesOf(const std::string& text) {
  return splitGcodeLines(text);
}

// The job must arrive byte for byte, while the fill level shows how it was streamed: several lines
// in flight, yet no byte more than the buffer takes.
TEST_F(GrblSenderTest, StreamsAWholeJobWithinTheReceiveBuffer) {
  GrblSimulator machine;
  start(machine, millingJob(5000));
  const std::size_t lineCount = linesOf(gcode_).size();
  ASSERT_GE(lineCount, 5000u);
  send();
  const GrblRecord record = machine.record();
  EXPECT_EQ(boxes(), "");
  EXPECT_EQ(test::jobBytes(record.received), gcode_);
  EXPECT_EQ(test::jobLines(record.lines).size(), lineCount);
  EXPECT_TRUE(record.errors.empty());
  // One byte under the 128 at which the simulator's buffer stands when it is overfilled, as the
  // blind sender below shows.
  EXPECT_LE(record.peakBuffered, 127u);
  EXPECT_GT(record.peakBuffered, 64u) << "the buffer is used, not one line at a time";
  EXPECT_EQ(record.dropped, 0u);
  const std::vector<std::string> shown = messages();
  // The check of the last two messages indexes from the end, so a shorter list must stop the test
  // here.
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
  // Compares queries five apart, such as number 5 with number 0. With fewer than six queries the
  // loop has nothing to compare.
  for (std::size_t i = 5; i < queries.size(); ++i)
    EXPECT_GE(queries[i] - queries[i - 5], std::chrono::milliseconds(900));
  EXPECT_FALSE(host().machineStatus) << "hidden at the end";
}

TEST(GrblSimulatorTest, DropsWhatOverfillsItsBuffer) {
  // A sender that writes blindly loses lines, and the simulator shows it.
  GrblSimulatorOptions options;
  // Slow moves keep the buffer from draining: in the 200 ms waited below, about four of the 40
  // lines can finish.
  options.msPerMove = 50;
  GrblSimulator machine(options);
  SerialPort port(machine.device(), SerialAccess::ReadWrite);
  port.configure({115200, 8});
  std::string banner;
  // The banner may come in pieces, so the reads are gathered until the name is complete. A failed
  // read ends the test instead of looping on.
  while (banner.find("Grbl") == std::string::npos)
    ASSERT_TRUE(port.readSome(banner, 2000));
  std::string blind;
  // Ten lines of 14 bytes and thirty of 15 make 590 bytes, several times what the buffer holds,
  // and no ok is awaited in between.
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
  // Counts the bytes up to and including the faulty line, one more per line for the newline that
  // splitting removed.
  for (std::size_t i = 0; i < 1234; ++i)
    upToError += lines[i].size() + 1;
  // The safe stop's own two lines, 13 and 2 characters with their newlines, add 17 bytes. At most
  // 127 + 17 = 144 bytes may therefore follow the faulty line.
  const std::size_t safeLines = std::string("G90 G21 G0 Z3\nM5\n").size();
  const std::string job = test::jobBytes(record.received);
  EXPECT_LE(job.size(), upToError + 127 + safeLines);
  // The stream must be unbroken up to the error; the size limit alone would also pass if lines
  // were missing.
  EXPECT_EQ(job.substr(0, upToError), gcode_.substr(0, upToError));
  expectSafeStop(record);
}

// A board that resets itself has lost its position: what was in flight when it reset may run
// until the feed hold, but nothing is sent after the sender saw the banner.
TEST_F(GrblSenderTest, AResetOfTheBoardEndsTheStream) {
  GrblSimulatorOptions options;
  options.resetAfterLine = 2000;
  GrblSimulator machine(options);
  // About 3000 lines are still unsent when the board resets, so a sender that carried on would run
  // far past the limit checked below.
  start(machine, millingJob(5000));
  send();
  ASSERT_EQ(host().boxes.size(), 1u);
  EXPECT_NE(host().boxes[0].find("zurückgesetzt"), std::string::npos);
  const GrblRecord record = machine.record();
  // At most what fits into the receive buffer, and the stop's M5.
  EXPECT_LT(test::jobLines(record.lines).size(), 2000u + 10u);
}

TEST_F(GrblSenderTest, AnUnpluggedPortEndsInTheErrorBox) {
  GrblSimulatorOptions options;
  options.hangUpAfterLine = 1500;
  GrblSimulator machine(options);
  start(machine, millingJob(5000));
  // One entry is remembered to show that the failed transmission leaves the job in the buffer as
  // it was.
  const std::string before(test::entryText(program_->morvel->plotBuffer(), 100));
  send();
  ASSERT_EQ(host().boxes.size(), 1u);
  const std::string& box = host().boxes[0];
  EXPECT_EQ(box.rfind("ErrorBox: E/A-Fehler", 0), 0u) << box;
  // The box names the last line the machine took: at most the line after which it hung up.
  const std::string named = "Verbindung zur Maschine unterbrochen: Übermittlung nach Zeile ";
  const std::size_t at = box.find(named);
  ASSERT_NE(at, std::string::npos) << box;
  // stoi stops at the first character that is not a digit, so the rest of the sentence after the
  // number does no harm.
  const int line = std::stoi(box.substr(at + named.size()));
  EXPECT_LE(line, 1500);
  // The sender can know only of lines whose ok reached it, so the number may lag behind the 1500
  // lines the machine took, but by fewer than 100.
  EXPECT_GT(line, 1400);
  EXPECT_NE(box.find(" abgebrochen, Maschine nicht in sicheren Zustand gebracht"),
            std::string::npos);
  EXPECT_EQ(test::entryText(program_->morvel->plotBuffer(), 100), before);
  EXPECT_FALSE(host().machineStatus);
}

// GRBL held at an M0 would take nothing until cycle start: the sender holds its own stream
// instead, with the tool up and the spindle off, and the pause never reaches the machine.
TEST_F(GrblSenderTest, ADrillChangeHoldsTheStreamInTheSenderShowsItsTextAndGoesOnAtOk) {
  GrblSimulator machine;
  start(machine, millingJob(400, true));
  // The machine as it stood while the prompt was open; after send() returns, the job has moved on
  // and these values are gone.
  struct AtPrompt {
    std::string state;
    double z;
    bool spindleOn;
    std::size_t linesAfterPause;
  };
  std::vector<AtPrompt> atPrompt;
  const std::vector<std::string> lines = linesOf(gcode_);
  const auto pause = std::find(lines.begin(), lines.end(), "M0");
  // Both the callback and the count of lines before the pause rest on this iterator, so the test
  // must end if the file has no M0.
  ASSERT_NE(pause, lines.end());
  // Runs inside send(), while the sender waits for the answer. Returning true stands for OK and
  // lets the stream go on.
  program_->host.toolChangeAnswer = [&](const std::string&) {
    const GrblRecord r = machine.record();
    // The index of M0 equals the number of lines before it. If M0 has index 210 and 212 lines ran,
    // the difference is 2: the lift and the spindle stop.
    const std::vector<std::string> ran = test::jobLines(r.lines);
    atPrompt.push_back({machine.state(), r.z, r.spindleOn,
                        ran.size() - static_cast<std::size_t>(pause - lines.begin())});
    return true;
  };
  send();
  EXPECT_EQ(boxes(), "");
  // The text is that of the file's message comment.
  const auto msg = std::find_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("(MSG, ", 0) == 0; });
  ASSERT_NE(msg, lines.end());
  // Cuts the six characters of the opening and the closing bracket: "(MSG, abc)" has 10
  // characters, which leaves 10 - 7 = 3, "abc".
  const std::string text = msg->substr(6, msg->size() - 7);
  EXPECT_EQ(host().toolChanges, (std::vector<std::string>{"Bohrerwechsel: " + text}));
  ASSERT_EQ(atPrompt.size(), 1u);
  EXPECT_EQ(atPrompt[0].state, "Idle");
  EXPECT_DOUBLE_EQ(atPrompt[0].z, 3);
  EXPECT_FALSE(atPrompt[0].spindleOn);
  // Every line before the pause ran, and the hold's two: nothing after it.
  EXPECT_EQ(atPrompt[0].linesAfterPause, 2u);
  const GrblRecord record = machine.record();
  // No cycle start was needed, because the machine itself was never held.
  EXPECT_EQ(record.resumes, 0);
  // The received bytes differ from the file just at the pause, where the hold's two lines take the
  // place of M0.
  EXPECT_EQ(test::jobBytes(record.received), test::heldAtPauses(gcode_));
  EXPECT_EQ(lastMessage(), "Übermittlung abgeschlosen");
}

TEST_F(GrblSenderTest, ADrillChangeRefusedStopsSafely) {
  GrblSimulator machine;
  start(machine, millingJob(400, true));
  // Returning false refuses the change. That is the operator's choice and not a fault, so no box
  // may appear, but the machine must still end in the safe state.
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
  // Called while the program handles its events, which is how a second menu click could arrive in
  // the middle of a transmission.
  program_->host.onPump = [&] {
    // Waits until a machine status is shown, the sign that the first transmission is running, and
    // tries once.
    if (tried || !host().machineStatus) return;
    // Set before the nested send(), so that events handled inside it cannot start a further one.
    tried = true;
    send();
  };
  send();
  EXPECT_TRUE(tried);
  EXPECT_EQ(
      host().boxes,
      (std::vector<std::string>{"MessageBox: Es läuft schon eine Übermittlung an die Maschine"}));
  // The refused attempt must not disturb the first transmission, whose bytes arrive complete and
  // in order.
  EXPECT_EQ(test::jobBytes(machine.record().received), gcode_);
}

// No toolChangeAnswer is set here. The change lies half way through the job, yet not even the
// lines before it may go out, or the machine would be left waiting in the middle of the work.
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
  // At half a millisecond a move, 3000 moves last about 1.5 seconds, so the job is still running
  // when the pause comes at 1000 acknowledged lines.
  options.msPerMove = 0.5;
  GrblSimulator machine(options);
  start(machine, millingJob(3000));
  enum { Streaming, Paused, Resumed } phase = Streaming;
  int reportsInHold = 0;
  // Polled by the sender again and again, so the phase makes sure that Pause and Resume are each
  // given once. The callback answers None in between.
  program_->host.machineRequests = [&] {
    const auto& status = host().machineStatus;
    if (phase == Streaming && status && status->acknowledged >= 1000) {
      phase = Paused;
      return MachineRequest::Pause;
    }
    // The counter stands last in the condition and so rises only on polls that see the completed
    // hold. Twenty such polls pass and the 21st resumes, which keeps the machine at rest for a
    // while.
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
  // Holding and resuming may neither lose nor repeat a line, and no reset may take part, since
  // that would empty the machine's buffer.
  EXPECT_EQ(test::jobBytes(record.received), gcode_);
  EXPECT_EQ(record.softResets, 0);
  EXPECT_EQ(lastMessage(), "Übermittlung abgeschlosen");
}

TEST_F(GrblSenderTest, StopHoldsResetsAtRestLiftsAndStopsTheSpindle) {
  GrblSimulatorOptions options;
  options.msPerMove = 0.5;
  GrblSimulator machine(options);
  start(machine, millingJob(3000));
  // Goes on answering Stop at later polls while the status is shown. The single soft reset that
  // expectSafeStop demands shows that repeated requests do not restart the stop.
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
  // The stop has to cut the job short; a transmission that ran to its end would have received at
  // least the whole file.
  EXPECT_LT(record.received.size(), gcode_.size());
}

TEST_F(GrblSenderTest, AMachineInAlarmGetsNothing) {
  GrblSimulatorOptions options;
  // An alarm is known only from the machine's answers, so the sender has to ask first. What must
  // stay empty is the received text, not the traffic on the wire.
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
  // Two faults, because a check run must go on after the first one, unlike a transmission, which
  // stops there.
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
  // $C switches GRBL's check mode on and the second $C switches it off again; the file goes
  // between them unchanged, faulty lines included.
  EXPECT_EQ(test::jobBytes(record.received), "$C\n" + gcode_ + "$C\n");
  // In check mode GRBL parses the lines without moving, so no report may say Run.
  EXPECT_EQ(std::count(record.statesReported.begin(), record.statesReported.end(), "Run"), 0);
  EXPECT_DOUBLE_EQ(record.z, 0) << "nothing moved";
  EXPECT_EQ(machine.state(), "Idle");
}

TEST_F(GrblSenderTest, CheckRunWithoutFaults) {
  GrblSimulator machine;
  // The job has a drill change and nobody to answer it. A transmission would be refused for that,
  // but the check run goes through without a box.
  start(machine, millingJob(300, true));
  check();
  EXPECT_EQ(boxes(), "");
  EXPECT_EQ(lastMessage(), "Prüflauf ohne Fehler");
  EXPECT_EQ(machine.record().resumes, 0) << "check mode does not hold at M0";
}

TEST_F(GrblSenderTest, ALineSettingThePortDoesNotKeepIsNamedAndNothingIsSent) {
  struct Case {
    const char* comcnc;
    const char* setting;
  };
  // A pseudo terminal keeps 8 data bits only; 12345 baud has no terminal constant.
  for (const Case& c : {Case{"BITS=7\n", "7 Datenbits"}, Case{"BAUD=12345\n", "Baudrate 12345"}}) {
    // A new machine for each case, so that the empty wire at the end speaks for that case alone.
    GrblSimulator machine;
    start(machine, millingJob(10), c.comcnc);
    send();
    EXPECT_EQ(boxes(), "MessageBox: Die Schnittstelle " + machine.device() +
                           " nimmt die Einstellung " + c.setting + " nicht an: nichts gesendet\n");
    EXPECT_EQ(lastMessage(), "Übermittlung nicht begonnen");
    // The wire also carries single characters such as the status query and the reset. Empty
    // therefore means that the settings were checked before even one of those went out.
    EXPECT_EQ(machine.record().wire, "");
  }
}

TEST_F(GrblSenderTest, APortAnotherProgramHoldsIsRefusedBeforeAByteGoesOut) {
  if (::access("/var/lock", W_OK) != 0) GTEST_SKIP() << "/var/lock is not writable here";
  GrblSimulator machine;
  start(machine, millingJob(10));
  // Process 1 always runs: its lock says the port is in use.
  const std::string lock = "/var/lock/LCK..pts_" + machine.device().substr(9);
  // The process number is padded to ten characters, the usual form of such lock files. The
  // temporary stream closes at the end of the statement, so the file is complete before send()
  // looks for it.
  std::ofstream(lock) << "         1\n";
  // The lock is removed right after this call and before the first ASSERT, which would leave the
  // test early and the file behind.
  send();
  ::unlink(lock.c_str());
  ASSERT_EQ(host().boxes.size(), 1u);
  EXPECT_EQ(host().boxes[0].rfind("ErrorBox: Schnittstelle von einem anderen Programm belegt (", 0),
            0u)
      << host().boxes[0];
  EXPECT_NE(host().boxes[0].find("Prozess 1, Sperrdatei " + lock + "): " + machine.device()),
            std::string::npos)
      << host().boxes[0];
  EXPECT_EQ(machine.record().wire, "");
}

TEST(GrblSenderDirectTest, ADeviceThatIsNoTerminalGetsNothing) {
  test::TempDir dir;
  test::RecordingHost host;
  CncLink link;
  // An ordinary empty file in place of a device: it can be opened and written, so a sender that
  // did not ask what it is would leave its bytes there.
  link.device = dir.write("port", "");
  sendToGrbl(host, host, link, "G21\n", 3, GrblMode::Stream);
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"MessageBox: " + link.device +
                                                  " ist keine serielle Schnittstelle: nichts "
                                                  "gesendet"}));
  EXPECT_EQ(test::readFile(link.device), "");
}

// A machine that never greets gets one reset; one that greets but reports no state, its queries;
// neither gets a line.
TEST(GrblSenderDirectTest, AMachineThatDoesNotGreetOrReportGetsNoLine) {
  struct Case {
    bool mute;
    const char* box;
  };
  for (const Case& c : {Case{true, " (BAUD und PORT in Talvoren.ini prüfen)"},
                        Case{false, " meldet keinen Zustand"}}) {
    GrblSimulatorOptions options;
    options.mute = c.mute;
    // Set in both cases, so the two differ only in whether the machine greets.
    options.noStatus = true;
    GrblSimulator machine(options);
    test::RecordingHost host;
    CncLink link;
    link.device = machine.device();
    // Short waits, since both cases end by running out of time.
    link.answerWaitMs = 300;
    GrblTiming timing;
    timing.bannerWaitMs = 200;
    sendToGrbl(host, host, link, "G21\nG0 Z3\n", 3, GrblMode::Stream, timing);
    const std::string opening = c.mute ? "Keine Antwort von GRBL an " : "GRBL an ";
    EXPECT_EQ(host.boxes,
              (std::vector<std::string>{"MessageBox: " + opening + machine.device() + c.box}));
    EXPECT_EQ(host.mitteilung, "Übermittlung nicht begonnen");
    const std::string wire = machine.record().wire;
    if (c.mute) {
      // Exactly one byte: the reset is tried once and not repeated when it brings no greeting.
      EXPECT_EQ(wire, "\x18");
    } else {
      EXPECT_EQ(wire, std::string(std::max<std::size_t>(wire.size(), 1), '?'));
    }
  }
}

TEST(GrblSenderDirectTest, ABoardThatDoesNotResetOnOpeningIsResetOnce) {
  GrblSimulatorOptions options;
  // The machine stays silent when the port opens, so the sender gets its greeting only by asking
  // for a reset once the 300 ms have run out.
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
  // The reset has to come before any status query or other realtime character.
  EXPECT_EQ(record.realtime.substr(0, 1), "\x18");
  EXPECT_EQ(test::jobBytes(record.received), "G21\nG0 Z3\nM2\n");
}

TEST(GrblSenderDirectTest, ALineTooLongForGrblIsRefusedBeforeSending) {
  GrblSimulator machine;
  test::RecordingHost host;
  CncLink link;
  link.device = machine.device();
  // 84 characters with the space, but GRBL drops spaces, so the message counts 83.
  const std::string longLine = "G1 X" + std::string(80, '1');
  // The first line is short enough, yet it must not go out either: the whole text is measured
  // before anything is sent.
  sendToGrbl(host, host, link, "G21\n" + longLine + "\n", 3, GrblMode::Stream);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].rfind("MessageBox: Zeile 2 ist für GRBL zu lang (83 Zeichen", 0), 0u)
      << host.boxes[0];
  EXPECT_EQ(machine.record().received, "");
}

// A line and the characters of it that GRBL keeps, without spaces and comments.
struct LengthCase {
  const char* line;
  std::size_t counted;
};

TEST(GrblProtocolTest, CountsLinesAsGrblDoes) {
  // The first case adds up as 2 + 4 + 3 + 4 = 13. A bracketed comment ends at its bracket, so X1
  // after it still counts, while a semicolon drops the rest of the line.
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
  // The offset stands before the position here, so a reader that expects a fixed order would fail.
  const auto status =
      parseGrblStatus("<Hold:0|WCO:1.000,2.000,0.500|MPos:11.000,22.000,3.500|FS:0,0>");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->state, "Hold:0");
  EXPECT_EQ(*status->machinePosition, (std::vector<double>{11, 22, 3.5}));
  EXPECT_EQ(*status->workOffset, (std::vector<double>{1, 2, 0.5}));
  // The report has no WPos, and the reader leaves it empty instead of working out 10,20,3 from
  // position and offset.
  EXPECT_FALSE(status->workPosition);
  EXPECT_FALSE(parseGrblStatus("Idle|MPos:0,0,0"));
}

// What a machine (or the noise on its line) may put into a report: a position that is not a
// finite number within a kilometre is left out and named, and the report's state still serves.
TEST(GrblProtocolTest, RefusesPositionsItCannotShow) {
  struct Case {
    const char* report;
    const char* refused;  // "" when every position is shown
  };
  // The limit itself is allowed: 1000000 passes and 1000000.001 does not. Three and six axes pass,
  // two and seven do not. A plus sign, a hexadecimal number and an empty value are refused too,
  // even where a C number parser would take them.
  const Case cases[] = {
      {"<Run|MPos:nan,0.000,0.000|FS:0,0>", "MPos:nan,0.000,0.000"},
      {"<Run|MPos:-inf,0,0>", "MPos:-inf,0,0"},
      {"<Run|WPos:9.2e14,0,0>", "WPos:9.2e14,0,0"},
      {"<Run|MPos:1e300,0,0>", "MPos:1e300,0,0"},
      {"<Run|WCO:0,0,1e999>", "WCO:0,0,1e999"},
      {"<Run|MPos:1000000.001,0,0>", "MPos:1000000.001,0,0"},
      {"<Run|MPos:1,2>", "MPos:1,2"},
      {"<Run|MPos:1,2,3,4,5,6,7>", "MPos:1,2,3,4,5,6,7"},
      {"<Run|MPos:1,,3>", "MPos:1,,3"},
      {"<Run|MPos:+1,2,3>", "MPos:+1,2,3"},
      {"<Run|MPos:0x1p3,2,3>", "MPos:0x1p3,2,3"},
      {"<Run|MPos:-1000000,0,1000000|WPos:1,2,3,4,5,6>", ""},
  };
  for (const Case& c : cases) {
    const std::optional<GrblStatus> status = parseGrblStatus(c.report);
    ASSERT_TRUE(status) << c.report;
    EXPECT_EQ(status->state, "Run");
    // The refused text is the whole field with its name, as it stood in the report.
    EXPECT_EQ(status->refusedField, c.refused) << c.report;
    // Each case has one position field but the last, which has two that are shown.
    const bool shown = std::string(c.refused).empty();
    // One refused value drops the whole position: "1,,3" must not leave a position with two axes
    // behind.
    EXPECT_EQ(status->machinePosition.has_value() || status->workPosition.has_value() ||
                  status->workOffset.has_value(),
              shown)
        << c.report;
  }
  // A state may carry a substate of one digit after a colon.
  for (const char* state : {"Idle", "Hold:0", "Door:3", "Check"})
    EXPECT_TRUE(parseGrblStatus("<" + std::string(state) + "|MPos:0,0,0>")) << state;
  // Without a readable state the whole report is refused, unlike a bad position: an empty name, a
  // space or control characters in it, a substate of two digits and a colon with nothing after it.
  for (const char* broken :
       {"<|MPos:0,0,0>", "<Id le|MPos:0,0,0>", "<Hold:12>", "<\x01\x02>", "<Run:>", "<>"})
    EXPECT_FALSE(parseGrblStatus(broken)) << broken;
}

TEST(GrblProtocolTest, TellsAnswersFromPushMessages) {
  EXPECT_EQ(classifyGrblReply("ok").kind, GrblReplyKind::Ok);
  EXPECT_EQ(classifyGrblReply("error:22").code, 22);
  EXPECT_EQ(classifyGrblReply("ALARM:3").kind, GrblReplyKind::Alarm);
  EXPECT_EQ(classifyGrblReply("Grbl 1.1h ['$' for help]").kind, GrblReplyKind::Banner);
  EXPECT_EQ(classifyGrblReply("[MSG:Caution: Unlocked]").kind, GrblReplyKind::Message);
  // Ends in ok but is the echo of a startup line. Taken for an answer, it would make the sender
  // count a line as done that is still in the buffer.
  EXPECT_EQ(classifyGrblReply(">G54:ok").kind, GrblReplyKind::Message);
  // Without a number it is no error answer, although it starts like one.
  EXPECT_EQ(classifyGrblReply("error:x").kind, GrblReplyKind::Other);
  // Comes in square brackets like the messages but is told apart, because it carries a result that
  // parseGrblProbe reads.
  EXPECT_EQ(classifyGrblReply("[PRB:1.000,2.000,-0.512:1]").kind, GrblReplyKind::ProbeReport);
}

TEST(GrblProtocolTest, ReadsAProbesReportWithItsFlag) {
  const std::optional<GrblProbeReport> contact = parseGrblProbe("[PRB:10.500,-3.000,-0.512:1]");
  ASSERT_TRUE(contact);
  EXPECT_EQ(contact->position, (std::vector<double>{10.5, -3, -0.512}));
  EXPECT_TRUE(contact->contact);
  // A probe that touched nothing is still a valid report. An empty result means that the text
  // could not be read, so callers must check both.
  const std::optional<GrblProbeReport> none = parseGrblProbe("[PRB:0.000,0.000,0.000:0]");
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->contact);
  // In turn: no flag, two axes, a value that is no number, a flag other than 0 or 1, no position,
  // and another kind of message.
  for (const char* broken : {"[PRB:1,2,3]", "[PRB:1,2:1]", "[PRB:1,nan,3:1]", "[PRB:1,2,3:2]",
                             "[PRB::1]", "[GC:G0 G54]"})
    EXPECT_FALSE(parseGrblProbe(broken)) << broken;
}

}  // namespace
}  // namespace talvoren
