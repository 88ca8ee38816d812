// talvoren-cli: runs menu commands of the program on one state, in the order given.

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/morvel.h"
#include "app/scripted_host.h"
#include "cli/cli_steps.h"

namespace talvoren {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

void printUsage(std::ostream& out) {
  out << "Aufruf: talvoren-cli [--ini DATEI] [--trace] SCHRITT...\n"
         "Führt die Schritte nacheinander aus wie Menübefehle auf einem Zustand.\n\n"
         "  --ini DATEI  Einstellungen aus DATEI statt Talvoren.ini neben dem Programm\n"
         "  --trace      jede Änderung von Beschriftungen und jede Meldung auf stderr\n\n"
         "Schritte:\n";
  for (const CliStep& step : cliSteps()) {
    std::string head = std::string(step.name) + (*step.usage ? " " : "") + step.usage;
    head.resize(std::max<std::size_t>(head.size(), 26), ' ');
    out << "  " << head << ' ' << step.help << '\n';
  }
}

const CliStep* findStep(const std::string& name) {
  for (const CliStep& step : cliSteps())
    if (name == step.name) return &step;
  return nullptr;
}

// Without --trace: the running text on a terminal, boxes always, the last message per step.
class ProgressView {
 public:
  ProgressView() : terminal_(::isatty(STDERR_FILENO) != 0) {}

  void onLine(const std::string& line) {
    static const std::string kMessage = "Mitteilung: ";
    if (line.rfind(kMessage, 0) == 0) {
      last_ = line.substr(kMessage.size());
      if (terminal_) std::cerr << "\r\033[K" << last_ << std::flush;
    } else if (line.rfind("MessageBox: ", 0) == 0 || line.rfind("ErrorBox: ", 0) == 0) {
      clearLine();
      std::cerr << line << '\n';
    }
  }
  void endStep() {
    clearLine();
    if (!last_.empty()) std::cerr << last_ << '\n';
    last_.clear();
  }

 private:
  void clearLine() {
    if (terminal_) std::cerr << "\r\033[K";
  }
  bool terminal_;
  std::string last_;
};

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
      options.iniPath = words[++i];
    } else if (words[i].rfind("--", 0) == 0) {
      std::cerr << "talvoren-cli: unbekannte Option " << words[i] << "\n";
      printUsage(std::cerr);
      return kExitUsage;
    } else {
      break;
    }
  }
  if (i >= words.size()) {
    printUsage(std::cerr);
    return kExitUsage;
  }

  // Check the whole command line before anything runs.
  struct Planned {
    const CliStep* step;
    std::vector<std::string> args;
  };
  std::vector<Planned> plan;
  while (i < words.size()) {
    const CliStep* step = findStep(words[i]);
    if (step == nullptr) {
      std::cerr << "talvoren-cli: unbekannter Schritt " << words[i] << "\n";
      printUsage(std::cerr);
      return kExitUsage;
    }
    const std::span<const std::string> following(words.data() + i + 1, words.size() - i - 1);
    const std::size_t n = step->arity(following);
    if (n > following.size() || (step->accepts != nullptr && !step->accepts(following.first(n)))) {
      std::cerr << "talvoren-cli: " << step->name << " braucht " << step->usage << "\n";
      return kExitUsage;
    }
    plan.push_back({step, {following.begin(), following.begin() + static_cast<long>(n)}});
    i += 1 + n;
  }

  ProgressView progress;
  ScriptedHost host([&](const std::string& line) {
    if (trace) {
      std::cerr << line << '\n';
    } else {
      progress.onLine(line);
    }
  });
  TMorvel morvel(host, options);
  host.attach(morvel);
  morvel.start();
  if (!trace) progress.endStep();

  for (Planned& p : plan) {
    const std::size_t boxesBefore = host.boxes.size();
    const int unansweredBefore = host.unansweredDialogs;
    CliContext context{morvel, host};
    p.step->run(context, p.args);
    if (!trace) progress.endStep();
    if (host.boxes.size() != boxesBefore) return kExitFailure;
    if (interruptedByUser()) {
      std::cerr << "talvoren-cli: " << p.step->name << " mit Strg+C abgebrochen\n";
      return kExitFailure;
    }
    // A dialog that nobody on the command line answered: the command did nothing.
    if (host.unansweredDialogs != unansweredBefore) {
      std::cerr << "talvoren-cli: " << p.step->name << " fragt nach einer Datei; Aufruf: "
                << p.step->name << ' ' << p.step->usage << "\n";
      return kExitFailure;
    }
    if (host.quitRequested) break;
  }
  return 0;
}

}  // namespace
}  // namespace talvoren

int main(int argc, char** argv) {
  return talvoren::runCli(argc, argv);
}
