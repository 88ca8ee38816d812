// talvoren-cli: runs menu commands of the program on one state, in the order given.

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/morvel.h"
#include "cli/cli_host.h"
#include "cli/cli_steps.h"

namespace talvoren {
namespace {

// The status tells how far a call got: 2 means the words were rejected before any program state
// existed, 1 means the start or a step failed, so earlier steps may already have taken effect. 0
// also covers --help and a requested quit.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

void printUsage(std::ostream& out) {
  out << "Aufruf: talvoren-cli [--ini DATEI] [--trace] SCHRITT...\n"
         "Führt die Schritte nacheinander aus wie Menübefehle auf einem Zustand.\n\n"
         "  --ini DATEI  Einstellungen aus DATEI statt der gesuchten Talvoren.ini\n"
         "  --trace      jede Änderung von Beschriftungen und jede Meldung auf stderr\n\n"
         "Schritte:\n";
  for (const CliStep& step : cliSteps()) {
    std::string head = std::string(step.name) + (*step.usage ? " " : "") + step.usage;
    // Takes the larger of both sizes because resize() would cut a head longer than 26 characters.
    // "dump" with its empty usage gets 22 spaces, while a longer head just pushes its help text to
    // the right.
    head.resize(std::max<std::size_t>(head.size(), 26), ' ');
    out << "  " << head << ' ' << step.help << '\n';
  }
  out << "\nVom Platinenprogramm zur Maschine: Kupferlage (Gerber) und Bohrdatei (Excellon) in "
         "einen\n"
         "Auftragsordner ausgeben, dann die Lage zuerst, sie setzt den Rahmen der Platine:\n"
         "  talvoren-cli open platine.gtl isolate save nc kupfer.nc \\\n"
         "               open platine.drl save nc bohren.nc\n"
         "Eine ganze, auch zweiseitige Platine aus ihrem Ordner (Lagen nach X2-Attribut oder "
         "Namen,\n"
         "Nullpunkt, Spiegelachse und Passlöcher in [PLATINE] der Talvoren.ini):\n"
         "  talvoren-cli board platine/ save-board auftraege/\n";
}

const CliStep* findStep(const std::string& name) {
  for (const CliStep& step : cliSteps())
    if (name == step.name) return &step;
  return nullptr;
}

// One step of the command line with the words it takes.
struct Planned {
  // Points into the static step table, so it stays valid for the whole run; the arguments are
  // copies.
  const CliStep* step;
  std::vector<std::string> args;
};

// The steps from words[i] on, each checked before anything runs; nullopt after a usage error,
// which has then been told.
std::optional<std::vector<Planned>> planSteps(const std::vector<std::string>& words,
                                              std::size_t i) {
  std::vector<Planned> plan;
  while (i < words.size()) {
    const CliStep* step = findStep(words[i]);
    if (step == nullptr) {
      std::cerr << "talvoren-cli: unbekannter Schritt " << words[i] << "\n";
      printUsage(std::cerr);
      return std::nullopt;
    }
    const std::span<const std::string> following(words.data() + i + 1, words.size() - i - 1);
    const std::size_t n = step->arity(following);
    // The count is tested first, since first(n) requires n to be within the span. "scale 1 2 3"
    // fails there with 4 > 3; "scale 1 2 3 undo" has enough words, but accepts() rejects "undo" as
    // a number.
    if (n > following.size() || (step->accepts != nullptr && !step->accepts(following.first(n)))) {
      std::cerr << "talvoren-cli: " << step->name << " braucht " << step->usage << "\n";
      return std::nullopt;
    }
    plan.push_back({step, {following.begin(), following.begin() + static_cast<long>(n)}});
    // Skips the step and its arguments: for "save nc a.nc undo" n is 2, so i goes from 0 to 3, the
    // next step's name.
    i += 1 + n;
  }
  return plan;
}

// Starts the program and runs the steps in order; the exit status.
int runPlan(const std::vector<Planned>& plan, const StartOptions& options, bool trace) {
  // Declared before morvel, which is built on it, so that it is also destroyed after it.
  CliHost host(trace);
  TMorvel morvel(host, options);
  morvel.start();
  // A start that needed a box (settings that cannot be read) runs no step on its defaults.
  const bool startFailed = host.boxShown;
  host.endStep();
  if (startFailed) return kExitFailure;

  for (const Planned& p : plan) {
    CliContext context{morvel, host};
    p.step->runOn(context, p.args);
    // Both flags are read before endStep(), so the checks below judge what the step itself left
    // behind.
    const bool boxShown = host.boxShown;
    const bool dialogUnanswered = host.dialogUnanswered;
    host.endStep();
    if (boxShown) return kExitFailure;
    // Tested after each step, so an interrupt ends the plan and its flag cannot be blamed on a
    // later step. It comes before the unanswered dialog, so a step with both is reported as
    // interrupted.
    if (interruptedByUser()) {
      std::cerr << "talvoren-cli: " << p.step->name << " mit Strg+C abgebrochen\n";
      return kExitFailure;
    }
    // A dialog that nobody on the command line answered: the command did nothing.
    if (dialogUnanswered) {
      std::cerr << "talvoren-cli: " << p.step->name
                << " fragt nach einer Datei; Aufruf: " << p.step->name << ' ' << p.step->usage
                << "\n";
      return kExitFailure;
    }
    if (host.quitRequested) break;
  }
  return 0;
}

int runCli(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  StartOptions options;
  bool trace = false;
  std::size_t i = 0;
  for (; i < words.size(); ++i) {
    if (words[i] == "--help" || words[i] == "-h") {
      printUsage(std::cout);
      return 0;
    }
    if (words[i] == "--trace") {
      trace = true;
    } else if (words[i] == "--ini" && i + 1 < words.size()) {
      // Takes the next word as the path whatever it looks like. As the last word, --ini has no
      // path and falls through to the unknown option branch.
      options.iniPath = words[++i];
    } else if (words[i].starts_with("--")) {
      std::cerr << "talvoren-cli: unbekannte Option " << words[i] << "\n";
      printUsage(std::cerr);
      return kExitUsage;
    } else {
      // The first word without "--" starts the steps, which leaves later options such as the
      // --check of "send --check" to the step.
      break;
    }
  }
  if (i >= words.size()) {
    printUsage(std::cerr);
    return kExitUsage;
  }
  // The whole line is planned before runPlan() starts, so a typo in the last step keeps the first
  // from running.
  const std::optional<std::vector<Planned>> plan = planSteps(words, i);
  return plan ? runPlan(*plan, options, trace) : kExitUsage;
}

}  // namespace
}  // namespace talvoren

int main(int argc, char** argv) {
  return talvoren::runCli(argc, argv);
}
