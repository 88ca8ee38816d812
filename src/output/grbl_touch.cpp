/*
 * Drives GRBL through single lines that are each sent and waited for, and turns whatever goes
 * wrong into a ProbeFault. The Commands class does this for one session: it keeps the fault of its
 * last line, and the functions below return that fault as soon as a line fails. A touch yields an
 * averaged contact and a resting height, from which the work zero is set, and only then is the
 * tool lifted. The tool change hold runs that chain after the operator agrees, while the stop
 * function deals with a machine that a fault left locked.
 */
#include "output/grbl_touch.h"

#include "output/gcode_writer.h"
#include "output/grbl_codes.h"
#include "plot/german_number.h"

namespace talvoren {

namespace {

bool isProbeAlarm(int code) {
  return code == 4 || code == 5;
}

// The fault of a command that was answered as answer; nullopt when it went through.
std::optional<ProbeFault> commandFault(const GrblSession& s, const std::string& line, int answer,
                                       int bannersBefore) {
  // Several of these conditions can hold at once and the first match gives the text, so an alarm
  // is reported as an alarm even when the answer is also missing.
  if (answer == GrblSession::kStopped) return ProbeFault{{}, true, true};
  if (const std::optional<int> alarm = s.alarm())
    return ProbeFault{"GRBL meldet ALARM:" + std::to_string(*alarm) + " " +
                          grblAlarmMeaning(*alarm) + " (" + line + ")",
                      isProbeAlarm(*alarm)};
  if (const std::optional<Ending> broken = s.brokenProtocol())
    return ProbeFault{"unerwartete Antwort der Maschine nach " + line + ": " + s.fault(),
                      *broken != Ending::Unreadable};
  // Comes before the look at answer: a line answered with 0 still counts as failed when a new
  // banner arrived meanwhile, because the position no longer holds after a reset.
  if (s.banners() != bannersBefore)
    return ProbeFault{"Die Maschine wurde zurückgesetzt (" + line + ")", false};
  if (answer == GrblSession::kNoAnswer)
    return ProbeFault{"Keine Antwort der Maschine auf " + line + "\n" +
                      answerWaitText(s.answerWaitMs())};
  // kStopped and kNoAnswer are dealt with above, so a value other than 0 is here an error number
  // from GRBL.
  if (answer != 0)
    return ProbeFault{"GRBL meldet error:" + std::to_string(answer) + " " +
                      grblErrorMeaning(answer) + " auf " + line};
  return std::nullopt;
}

// One line, sent and waited for, that the operator may stop.
class Commands {
 public:
  explicit Commands(GrblSession& session) : s_(session) {}

  // False, with the fault kept, when the line did not go through.
  bool run(const std::string& line) {
    // Taken in its own statement because the order in which call arguments are evaluated is not
    // fixed, and this count must predate the command.
    const int banners = s_.banners();
    fault_ = commandFault(s_, line, s_.command(line, true), banners);
    return !fault_;
  }

  // A probe line: the contact its own report gives, or nullopt with the fault kept.
  std::optional<MachinePoint> probe(const std::string& line) {
    // lastProbe() may still hold the report of an earlier probe; only a count that rises across
    // run() shows that this line brought its own.
    const int reports = s_.probeReports();
    if (!run(line)) return std::nullopt;
    const GrblProbeReport& report = s_.lastProbe();
    if (s_.probeReports() == reports) {
      fault_ = ProbeFault{"keine Tastmeldung [PRB:...] auf " + line};
      return std::nullopt;
    }
    if (!report.contact) {
      fault_ = ProbeFault{"kein Kontakt: die Tastmeldung auf " + line + " endet mit :0"};
      return std::nullopt;
    }
    return MachinePoint{report.position[0], report.position[1], report.position[2]};
  }

  // GRBL answers a dwell once every move before it is done: the machine is at rest then.
  bool waitAtRest() { return run("G4 P0"); }

  // Call it only after run() or probe() has failed: a line that goes through empties fault_, and
  // there is then nothing to dereference.
  const ProbeFault& fault() const { return *fault_; }

 private:
  GrblSession& s_;
  std::optional<ProbeFault> fault_;
};

std::string z(double value) {
  return " Z" + gcodeNumber(value);
}

}  // namespace

TouchResult touchAt(GrblSession& session, WorkPoint p, double travelZ, const ProbeMotion& m) {
  Commands c(session);
  // Up and across are two lines, so the tool does not travel slantwise through whatever stands
  // between.
  if (!c.run("G90 G0" + z(travelZ)) ||
      !c.run("G90 G0 X" + gcodeNumber(p.x) + " Y" + gcodeNumber(p.y)))
    return {std::nullopt, c.fault()};
  // This fast contact only tells the repeats where to begin; it does not enter sum.
  std::optional<MachinePoint> contact =
      c.probe("G90 G38.2" + z(m.deepest) + " F" + gcodeNumber(m.seekFeed));
  MachinePoint sum;
  for (int k = 0; contact && k < m.repeats; ++k) {
    if (!c.run("G90 G53 G0" + z(contact->z + m.retract))) return {std::nullopt, c.fault()};
    // Relative, so it ends one retract below the previous contact: contact -10 and retract 1 start
    // at -9 and reach -11 at most. G91 stays in force afterwards, which is why the other moves
    // name G90 themselves.
    contact = c.probe("G91 G38.2" + z(-2 * m.retract) + " F" + gcodeNumber(m.touchFeed));
    if (!contact) break;
    sum = {sum.x + contact->x, sum.y + contact->y, sum.z + contact->z};
  }
  if (!contact) return {std::nullopt, c.fault()};
  // Counted from the last contact, not the average, since this is where the next line really puts
  // the tool.
  const double resting = contact->z + m.retract;
  if (!c.run("G90 G53 G0" + z(resting))) return {std::nullopt, c.fault()};
  const double n = m.repeats;
  return {Touch{{sum.x / n, sum.y / n, sum.z / n}, resting}, {}};
}

// G10 L20 makes the present position read the given Z, so the tool must still rest at restingZ.
// Contacts of -10.02 and -10.00 with retract 1 average -10.01 and rest at -9.00; with heightThere
// 0.2 the line says Z1.21, and the contact itself then reads 0.2.
std::optional<ProbeFault> setZeroAt(GrblSession& session, const Touch& touch, double heightThere) {
  Commands c(session);
  // P0: the coordinate system in use, whichever of G54 to G59 it is.
  if (!c.run("G10 L20 P0" + z(touch.restingZ - touch.contact.z + heightThere))) return c.fault();
  return std::nullopt;
}

std::optional<ProbeFault> liftTo(GrblSession& session, double height) {
  Commands c(session);
  // GRBL answers a G0 once it is queued, not when it is finished, hence the dwell before success
  // is returned.
  if (!c.run("G90 G0" + z(height)) || !c.waitAtRest()) return c.fault();
  return std::nullopt;
}

std::string stopAfterProbeFault(GrblSession& session, MachineOperator& machineOperator,
                                const ProbeFault& fault, double safeHeight, const char* what) {
  const StopResult stopped = session.safeStop(safeHeight, fault.positionHolds);
  // Read after safeStop, so it is the state in which the stop left the machine.
  const std::optional<int> alarm = session.alarm();
  if (stopped != StopResult::ToolLeft || !alarm || !isProbeAlarm(*alarm))
    return stoppedText(stopped, what);
  // A probe alarm keeps the position, but GRBL takes nothing until it is unlocked.
  const std::string locked = std::string(what) +
                             " abgebrochen: Maschine im Alarm (ALARM:" + std::to_string(*alarm) +
                             "), Spindel aus";
  if (!machineOperator.confirmUnlock(
          "GRBL steht nach ALARM:" + std::to_string(*alarm) +
          " im Alarm, das Werkzeug dort, wo es anhielt.\nMaschine entsperren ($X) und das "
          "Werkzeug auf SICHERE_HOEHE (" +
          germanDecimal(safeHeight, 1) + " mm) heben?"))
    return locked + ", Werkzeug nicht angehoben; $X entsperrt sie";
  // The unlock has to come first because GRBL refuses G-code while in alarm. G90 and G21 are
  // spelled out since the failed probe may have left G91 in force. If one of the three fails, the
  // rest is not sent and the text is that of NotSafe.
  if (session.command("$X") != 0 || session.command("G90 G21 G0" + z(safeHeight)) != 0 ||
      session.command("M5") != 0)
    return stoppedText(StopResult::NotSafe, what);
  return std::string(what) +
         " abgebrochen: Maschine entsperrt ($X), Werkzeug auf sicherer Höhe, Spindel aus";
}

GrblSession::Hold toolChangeHold(GrblSession& session, Progress& progress,
                                 MachineOperator& machineOperator,
                                 const std::vector<std::string>& lines, const ToolChange& change,
                                 double safeHeight) {
  // The session, progress, operator and lines are held by reference and must outlive the returned
  // hold; change and safeHeight are copies.
  return [&session, &progress, &machineOperator, &lines, change,
          safeHeight](std::size_t pause) -> std::optional<ProbeFault> {
    Commands c(session);
    progress.setMitteilung("Bohrerwechsel, Zeile " + grblLineNumber(pause));
    if (!c.run("G90 G0" + z(safeHeight)) || !c.run("M5")) return c.fault();
    // The operator is asked only once the machine stands at the change position.
    if (change.position && !(c.run("G90 G0 X" + gcodeNumber(change.position->x) + " Y" +
                                   gcodeNumber(change.position->y)) &&
                             c.waitAtRest()))
      return c.fault();
    const std::string message = pauseMessageBefore(lines, pause);
    std::string text = "Bohrerwechsel: " + (message.empty() ? "weiter?" : message);
    if (change.reprobe)
      text += "\nDanach tastet die Maschine bei " + workPointText(change.reprobe->at) +
              " an und setzt dort den Nullpunkt: Taster anschließen";
    // An operator's refusal carries no text and is marked as theirs, as is a stop during a
    // command.
    if (!machineOperator.confirmToolChange(text)) return ProbeFault{{}, true, true};
    if (!change.reprobe) return std::nullopt;
    const ToolChange::Reprobe& r = *change.reprobe;
    progress.setMitteilung("Nachmessen bei " + workPointText(r.at));
    TouchResult touched = touchAt(session, r.at, safeHeight, r.motion);
    std::optional<ProbeFault> fault =
        touched.touch ? setZeroAt(session, *touched.touch, r.heightMm) : touched.fault;
    // The lift follows the new zero, so safeHeight is measured from the surface just touched and
    // not from the one set for the previous drill.
    if (!fault) fault = liftTo(session, safeHeight);
    // Only real faults get the place and line put before them; an operator's stop keeps its empty
    // text.
    if (fault && !fault->byOperator)
      fault->text = "Nachmessen nach dem Bohrerwechsel (Zeile " + grblLineNumber(pause) + ") bei " +
                    workPointText(r.at) + ": " + fault->text;
    return fault;
  };
}

}  // namespace talvoren
