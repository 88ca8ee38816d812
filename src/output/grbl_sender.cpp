/*
 * Sends a G-code job to a GRBL machine, or has GRBL check it in its check mode. sendToGrbl turns
 * away a job with an overlong line, or with a pause nobody can confirm, before it asks for the
 * port; talkToGrbl then greets the machine and streams or checks. The session holds the state of
 * the conversation, and the Ending its stream returns decides how the machine is stopped and what
 * the operator reads. Line indexes count from 0 and refer to the one split list that the session
 * and the messages share, so that list must not change during a run.
 */
#include "output/grbl_sender.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

#include "output/gcode_writer.h"
#include "output/grbl_codes.h"
#include "output/grbl_protocol.h"
#include "output/grbl_session.h"
#include "output/grbl_touch.h"
#include "platform/io_error.h"
#include "plot/german_number.h"

namespace talvoren {

namespace {

// Errors named one by one in the check run's box; the rest are counted.
constexpr std::size_t kListedCheckErrors = 30;

// The first line GRBL would refuse or that could never fit into its receive buffer with the
// checkpoint after it.
std::string jobProblem(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t counted = grblCountedLength(lines[i]);
    // Two limits apply. The first counts the characters GRBL keeps; the second counts raw bytes,
    // since blanks and comments take up room in the receive buffer too, plus 1 for the '\n' and
    // the checkpoint that follows. A short command with a long comment can therefore pass the
    // first and fail the second.
    if (counted > kGrblMaxLineLength ||
        lines[i].size() + 1 + kGrblCheckpoint.size() > kGrblBufferLimit)
      return "Zeile " + grblLineNumber(i) + " ist für GRBL zu lang (" + std::to_string(counted) +
             " Zeichen ohne Leerzeichen und Kommentare, höchstens " +
             std::to_string(kGrblMaxLineLength) + "): " + lines[i];
  }
  return {};
}

bool hasProgramPause(const std::vector<std::string>& lines) {
  return std::any_of(lines.begin(), lines.end(),
                     [](const std::string& line) { return isGrblProgramPause(line); });
}

// error.index has to be an index into these same lines, as it is used unchecked.
std::string errorText(const std::vector<std::string>& lines, const LineError& error) {
  return "Zeile " + grblLineNumber(error.index) + ": " + lines[error.index] +
         "\nerror:" + std::to_string(error.code) + " " + grblErrorMeaning(error.code);
}

// Why the stream ended, for the box; empty for the operator's stop.
std::string endingText(const GrblSession& session, Ending ending,
                       const std::vector<std::string>& lines, int answerWaitMs) {
  // Names the last line taken, for endings that cannot be pinned on a particular line.
  const std::string after = "nach Zeile " + std::to_string(session.linesTaken());
  switch (ending) {
    case Ending::Finished:
    case Ending::Stopped:
      return {};
    case Ending::LineError:
      // Relies on the session having recorded at least one error before it ends this way. The
      // alarm code and the hold's fault below are likewise read without a check, so a new path to
      // one of these endings has to set its value first.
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
      // The line that waits for its answer is named when the session knows it; otherwise the text
      // falls back to the last one taken.
      return "Keine Antwort der Maschine " +
             (line ? "auf Zeile " + grblLineNumber(*line) + ": " + lines[*line] : after) + "\n" +
             answerWaitText(answerWaitMs);
    }
    case Ending::NoRest:
      return "Die Maschine kommt nach der letzten Zeile nicht zur Ruhe: " + session.stateTaken();
    case Ending::ProbeFault:
      return session.holdFault()->text;
    case Ending::Unexpected:
    case Ending::Unreadable:
      return "unerwartete Antwort der Maschine " + after + ": " + session.fault();
  }
  return {};
}

// Stops the machine as the ending allows and tells the operator what happened.
void reportStreamEnding(Progress& progress, MachineOperator& machineOperator, GrblSession& session,
                        Ending ending, const std::vector<std::string>& lines, double safeHeight,
                        int answerWaitMs) {
  if (ending == Ending::Finished) {
    progress.setMitteilung("Übermittlung abgeschlosen");
    return;
  }
  // After a reset the machine did not ask for, or with replies that make no sense, its
  // position is not to be trusted; in an alarm it takes no G-code.
  const bool positionHolds =
      ending != Ending::Reset && ending != Ending::Unreadable && ending != Ending::Alarm;
  // A fault from the hold has its own stop routine, which gets the fault itself; the other endings
  // tell safeStop whether the position can still be relied on. Either way the machine is stopped
  // before the reason is put together and shown.
  const std::string stopped =
      ending == Ending::ProbeFault
          ? stopAfterProbeFault(session, machineOperator, *session.holdFault(), safeHeight,
                                kStreamStopped)
          : stoppedText(session.safeStop(safeHeight, positionHolds), kStreamStopped);
  progress.setMitteilung(stopped);
  const std::string why = endingText(session, ending, lines, answerWaitMs);
  // The operator's own stop has no reason text, so it ends with the status message alone.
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
  // With 32 errors the box lists the first 30 and closes with "und 2 weitere", while the status
  // message gives the full number.
  for (std::size_t i = 0; i < errors.size() && i < kListedCheckErrors; ++i)
    text += "\n" + errorText(lines, errors[i]);
  if (errors.size() > kListedCheckErrors)
    text += "\nund " + std::to_string(errors.size() - kListedCheckErrors) + " weitere";
  progress.setMitteilung("Prüflauf: " + std::to_string(errors.size()) + " Fehler");
  progress.messageBox(text);
}

constexpr const char* kCheckModeStays = "GRBL verlässt den Prüfmodus ($C) nicht";

// In check mode GRBL parses lines without moving, so a machine left in it would run the next job
// without cutting. That is why each return here comes after an attempt to leave the mode, and why
// a failed attempt after the run is told to the operator.
void runCheck(Progress& progress, GrblSession& session, const std::vector<std::string>& lines,
              int answerWaitMs) {
  if (session.command("$C") != 0) {
    // It may have taken the command after all: a reset leaves check mode either way.
    session.leaveCheckMode(false);
    progress.messageBox("GRBL nimmt den Prüfmodus ($C) nicht an");
    return;
  }
  // A check run goes on past refused lines and gathers their errors, so Finished does not mean
  // that there were none; reportCheck looks at the list. The empty second argument means that no
  // tool change is held for.
  const Ending ending = session.stream(true, {});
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
  // A box opens when there is a reason to give or the machine stays in check mode. An operator's
  // stop with the mode left properly gets only the status message.
  if (!why.empty() || !left) progress.messageBox(why.empty() ? outcome : why + "\n" + outcome);
}

}  // namespace

// Returns false only when the line failed. A refused greeting, an alarm or a refused line has been
// reported to the operator here and still returns true.
bool talkToGrbl(Progress& progress, MachineOperator& machineOperator, GrblLink& link,
                const std::string& device, const std::vector<std::string>& lines, double safeHeight,
                GrblMode mode, const GrblTiming& timing, const ToolChange& toolChange) {
  GrblSession session(progress, machineOperator, link, timing, lines);
  try {
    if (!session.greet(device)) {
      progress.setMitteilung("Übermittlung nicht begonnen");
    } else if (mode == GrblMode::Check) {
      runCheck(progress, session, lines, timing.answerWaitMs);
    } else {
      // The hold made here ties the job's pauses to the tool change and gets the same lines and
      // safe height as the stream. Its fault comes back as Ending::ProbeFault.
      const Ending ending = session.stream(
          false, toolChangeHold(session, progress, machineOperator, lines, toolChange, safeHeight));
      session.reportProgress(true);
      reportStreamEnding(progress, machineOperator, session, ending, lines, safeHeight,
                         timing.answerWaitMs);
    }
  } catch (const IoError& error) {
    // No safe stop is tried here, because it would have to go over the line that just failed; the
    // box says so. The status display is hidden on this path as well as on the normal one.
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
                const GrblTiming& timing, const ToolChange& toolChange) {
  // The callback below uses this list by reference, so it has to live until talkOverPort returns.
  const std::vector<std::string> lines = splitGcodeLines(gcode);
  // Checked over the whole job in advance, so a line that cannot be sent does not stop the machine
  // in the middle of a cut.
  if (const std::string problem = jobProblem(lines); !problem.empty()) {
    progress.messageBox(problem);
    return;
  }
  // Only a real run needs somebody to confirm the pause; a check run passes no hold and may go
  // ahead unattended.
  if (mode == GrblMode::Stream && hasProgramPause(lines) &&
      !machineOperator.canConfirmToolChange()) {
    progress.messageBox(
        "Der Auftrag hält zum Bohrerwechsel an (M0), doch niemand kann ihn bestätigen: an "
        "einem Terminal starten oder --yes angeben");
    return;
  }
  // talkToGrbl's result tells talkOverPort whether the line held. The timing passed to the
  // callback is used in place of the outer one.
  talkOverPort(progress, link, timing, "Übermittlung nicht begonnen",
               [&](GrblLink& line, const GrblTiming& withLink) {
                 return talkToGrbl(progress, machineOperator, line, link.device, lines, safeHeight,
                                   mode, withLink, toolChange);
               });
}

}  // namespace talvoren
