/*
 * Drives a GRBL machine over the points of a probe plan and builds a height map from the contacts.
 * Both public functions lead to probeOverLine, which greets the machine, lets MapProbing touch the
 * reference point and then the spots, and on a fault has the machine stopped and the operator
 * told. Heights are gathered in arrays indexed by grid node and become a HeightMap only after the
 * last touch and the final lift, so the caller gets a whole map or nullopt. A broken line arrives
 * as an IoError and takes its own path, without a stop sequence, since that would need the line.
 */
#include "output/grbl_probing.h"

#include <cmath>
#include <vector>

#include "output/gcode_writer.h"
#include "output/grbl_session.h"
#include "output/grbl_touch.h"
#include "platform/io_error.h"
#include "plot/german_number.h"

namespace talvoren {

namespace {

// The probing of one map, point by point; every height is kept apart until all are in.
class MapProbing {
 public:
  // Session, plan and settings are kept as references and have to outlive this object. The arrays
  // get one element per grid node up front, so results can be stored in any visiting order.
  MapProbing(GrblSession& session, const ProbePlan& plan, const ProbeSettings& settings,
             double safeHeight)
      : s_(session),
        plan_(plan),
        settings_(settings),
        safeHeight_(safeHeight),
        measured_(plan.grid.nodeCount(), 0),
        probed_(plan.grid.nodeCount()),
        number_(plan.grid.nodeCount(), 0) {}

  // The map, or nullopt with the fault that ended the probing.
  std::optional<HeightMap> run(ProbeFault& fault) {
    const ProbeMotion& m = settings_.motion;
    // The total counts the plan's spots only; the reference touch is made while the count still
    // stands at 0.
    s_.countPoints(0, plan_.spots.size());
    s_.reportProgress(true);
    TouchResult reference = touchAt(s_, plan_.reference, m.travelHeight, m);
    // A zero that could not be set replaces the touch by its fault, so the check below handles a
    // missed contact and a failed zero alike.
    if (reference.touch && settings_.setZero)
      if (std::optional<ProbeFault> f = setZeroAt(s_, *reference.touch, 0))
        reference = {std::nullopt, *f};
    if (!reference.touch) {
      fault = named(reference.fault, "Bezugspunkt " + workPointText(plan_.reference));
      return std::nullopt;
    }
    // Heights are differences between machine coordinates, so the work zero set above does not
    // shift them.
    referenceZ_ = reference.touch->contact.z;
    for (std::size_t i = 0; i < plan_.spots.size(); ++i) {
      if (std::optional<ProbeFault> f = probeSpot(i)) {
        fault = *f;
        return std::nullopt;
      }
    }
    // The lift comes before the map is made: if it fails, even a completely measured grid is given
    // up and reported as a fault.
    if (std::optional<ProbeFault> f = liftTo(s_, safeHeight_)) {
      fault = named(*f, "Nach dem letzten Punkt");
      return std::nullopt;
    }
    // The plan has to visit every node, because one left out would go in with height 0 and an
    // empty ProbedPoint.
    return HeightMap(plan_.grid, heightsAtNodes(plan_.grid, touched(), measured_), probed_,
                     {plan_.reference, precise(reference.touch->contact)});
  }

  // "Abtasten nach 12 von 99 Punkten abgebrochen, keine Höhenkarte"
  std::string abortedText() const {
    // done_ includes a spot that was touched but then refused for its step, so a refusal at the
    // 12th spot reads "nach 12".
    return "Abtasten nach " + std::to_string(done_) + " von " + std::to_string(plan_.spots.size()) +
           " Punkten abgebrochen, keine Höhenkarte";
  }

 private:
  // A contact as the map keeps it (the average of several touches has more decimals).
  static MachinePoint precise(const MachinePoint& p) {
    return {mapPrecision(p.x), mapPrecision(p.y), mapPrecision(p.z)};
  }

  // The operator's own stop gets no place name, since reportProbeFault opens no box for it.
  static ProbeFault named(ProbeFault fault, const std::string& where) {
    if (!fault.byOperator) fault.text = where + ": " + fault.text;
    return fault;
  }

  std::string spotName(std::size_t i) const {
    return "Punkt " + std::to_string(i + 1) + " von " + std::to_string(plan_.spots.size()) + " (" +
           workPointText(plan_.spots[i].touch) + ")";
  }

  std::optional<ProbeFault> probeSpot(std::size_t i) {
    const ProbeSpot& spot = plan_.spots[i];
    s_.countPoints(i, plan_.spots.size());
    s_.reportProgress(true);
    const ProbeMotion& m = settings_.motion;
    const TouchResult result = touchAt(s_, spot.touch, m.travelHeight, m);
    if (!result.touch) return named(result.fault, spotName(i));
    const std::size_t node = plan_.grid.index(spot.column, spot.row);
    // Positive means higher than the reference: a contact at -10.38 against a reference at -10.5
    // gives 0.12 before rounding.
    measured_[node] = mapPrecision(result.touch->contact.z - referenceZ_);
    probed_[node] = {spot.touch, precise(result.touch->contact)};
    // Counting from 1 leaves 0 free to mark a node not reached yet, which stepFault relies on to
    // skip it.
    number_[node] = i + 1;
    done_ = i + 1;
    // This has to come after the height is stored, because stepFault reads it back from measured_.
    return stepFault(spot, i);
  }

  // A neighbour probed before (left, right or in the row before) that lies further off than
  // MAX_SPRUNG_MM: a hole, dirt or a loose contact under one of the two.
  std::optional<ProbeFault> stepFault(const ProbeSpot& spot, std::size_t i) const {
    const HeightMapGrid& g = plan_.grid;
    const std::size_t node = g.index(spot.column, spot.row);
    // With both left and right listed, the check works whichever way a row is run; number_ sifts
    // out the side still to come. The row after is left out, as its spots look back when their
    // turn comes, provided the plan takes rows in ascending order. That is also why row needs no
    // upper bound below.
    const int neighbours[3][2] = {{-1, 0}, {1, 0}, {0, -1}};
    for (const auto& [dc, dr] : neighbours) {
      const int column = spot.column + dc;
      const int row = spot.row + dr;
      if (column < 0 || column >= g.columns || row < 0) continue;
      const std::size_t other = g.index(column, row);
      if (number_[other] == 0) continue;
      const double step = measured_[node] - measured_[other];
      // A step equal to the limit still passes: with a limit of 0.5, a step of 0.5 is accepted and
      // 0.6 is a fault in either direction.
      if (std::abs(step) <= settings_.largestStepMm) continue;
      return ProbeFault{spotName(i) + " liegt " + germanDecimal(std::abs(step), 3) + " mm " +
                        (step > 0 ? "höher" : "tiefer") + " als Punkt " +
                        std::to_string(number_[other]) + " (" +
                        workPointText(probed_[other].touched) + "), mehr als MAX_SPRUNG_MM (" +
                        germanShortDecimal(settings_.largestStepMm, 3) +
                        " mm): ein Loch, Schmutz oder ein Wackelkontakt am Taster?"};
    }
    return std::nullopt;
  }

  // The points come out in node order, the same order as measured_, because heightsAtNodes gets
  // both lists side by side.
  std::vector<WorkPoint> touched() const {
    std::vector<WorkPoint> points;
    for (const ProbedPoint& p : probed_)
      points.push_back(p.touched);
    return points;
  }

  GrblSession& s_;
  const ProbePlan& plan_;
  const ProbeSettings& settings_;
  // Used for the lift at the end; between spots the tool travels at the motion settings'
  // travelHeight.
  double safeHeight_;
  double referenceZ_ = 0;
  std::vector<double> measured_;     // by node: the contact less the reference point's
  std::vector<ProbedPoint> probed_;  // by node
  std::vector<std::size_t> number_;  // by node: its place in the order, from 1; 0 not yet
  std::size_t done_ = 0;
};

// Stops the machine after the fault and says why in a box that names the point (the operator's
// own stop needs none).
void reportProbeFault(Progress& progress, MachineOperator& machineOperator, GrblSession& session,
                      const ProbeFault& fault, const MapProbing& probing, double safeHeight) {
  // The stop comes first because its outcome is part of both the status message and the box.
  const std::string stopped =
      stopAfterProbeFault(session, machineOperator, fault, safeHeight, kProbingStopped);
  progress.setMitteilung(stopped);
  if (!fault.byOperator)
    progress.messageBox(fault.text + "\n" + probing.abortedText() + "\n" + stopped);
}

// The conversation of probeOnGrbl; false when the line failed (an IoError, in the error box).
bool probeOverLine(Progress& progress, MachineOperator& machineOperator, GrblLink& link,
                   const std::string& device, const ProbePlan& plan, const ProbeSettings& settings,
                   double safeHeight, const GrblTiming& timing, std::optional<HeightMap>& map) {
  // Probing streams no job, so the session gets an empty list, declared before it so that the list
  // outlives it.
  const std::vector<std::string> noLines;
  GrblSession session(progress, machineOperator, link, timing, noLines);
  MapProbing probing(session, plan, settings, safeHeight);
  try {
    // A refused greeting still returns true at the end: the line itself worked, there is just no
    // map.
    if (!session.greet(device)) {
      progress.setMitteilung("Abtasten nicht begonnen");
    } else {
      session.watchReplies(true);
      ProbeFault fault;
      map = probing.run(fault);
      // Watching is switched off before a fault is handled, so the stop sequence runs without it.
      session.watchReplies(false);
      if (!map) reportProbeFault(progress, machineOperator, session, fault, probing, safeHeight);
    }
  } catch (const IoError& error) {
    // If the line fails after run() has delivered a map, that map is dropped too, in keeping with
    // the message below.
    map.reset();
    machineOperator.hideMachineStatus();
    progress.setMitteilung("Abtasten abgebrochen, keine Höhenkarte");
    progress.errorBox(std::string(error.what()) + "\nVerbindung zur Maschine unterbrochen: " +
                      probing.abortedText() + ", Maschine nicht in sicheren Zustand gebracht");
    return false;
  }
  machineOperator.hideMachineStatus();
  return true;
}

}  // namespace

// An empty result stands for a refused greeting, a fault and a broken line alike; the operator has
// been told the difference by then, so the flag is not passed on.
std::optional<HeightMap> probeOnGrbl(Progress& progress, MachineOperator& machineOperator,
                                     GrblLink& link, const std::string& device,
                                     const ProbePlan& plan, const ProbeSettings& settings,
                                     double safeHeight, const GrblTiming& timing) {
  std::optional<HeightMap> map;
  probeOverLine(progress, machineOperator, link, device, plan, settings, safeHeight, timing, map);
  return map;
}

std::optional<HeightMap> probeHeightMap(Progress& progress, MachineOperator& machineOperator,
                                        const CncLink& link, const ProbePlan& plan,
                                        const ProbeSettings& settings, double safeHeight,
                                        const GrblTiming& timing) {
  std::optional<HeightMap> map;
  // The callback hands back only whether the line held, so the map travels through the captured
  // reference and stays empty if the callback is not run. The session gets the timing passed to
  // the callback, not the outer one.
  talkOverPort(progress, link, timing, "Abtasten nicht begonnen",
               [&](GrblLink& line, const GrblTiming& withLink) {
                 return probeOverLine(progress, machineOperator, line, link.device, plan, settings,
                                      safeHeight, withLink, map);
               });
  return map;
}

}  // namespace talvoren
