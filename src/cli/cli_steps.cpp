#include "cli/cli_steps.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "app/file_dialogs.h"
#include "output/pdf_print_job.h"
#include "platform/decimal.h"

namespace talvoren {

namespace {

// The fixed arities ignore the words that follow. They may ask for more words than there are, and
// the caller has to compare the count with what is left.
std::size_t none(std::span<const std::string>) {
  return 0;
}
std::size_t one(std::span<const std::string>) {
  return 1;
}
std::size_t four(std::span<const std::string>) {
  return 4;
}

// "save" alone is the Save command; "save KIND FILE" is Save as with that filter entry.
int saveKind(const std::string& word) {
  // 0 doubles as "not a kind" for saveArity, so a new kind needs a constant other than 0.
  if (word == "plt") return kSaveHpgl;
  if (word == "bmp") return kSaveBmp;
  if (word == "dxf") return kSaveDxf;
  if (word == "nc") return kSaveGcode;
  return 0;
}
// Looks only at the first word: "save dxf a.dxf" takes two words, while "save dump" takes none and
// leaves "dump" as the next step. "save dxf" at the end of the line still asks for two, which the
// caller refuses.
std::size_t saveArity(std::span<const std::string> following) {
  return !following.empty() && saveKind(following[0]) != 0 ? 2 : 0;
}

// Resolves against the current directory and folds "." and ".." by text alone, without following
// links: "a/../b.bmp" in /work gives /work/b.bmp. If the directory can't be determined, the path
// is passed on as typed.
std::string fullPath(const std::string& path) {
  std::error_code error;
  const auto absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

void dump(CliContext& c, std::span<const std::string>) {
  const PlotBuffer& buffer = c.morvel.plotBuffer();
  for (std::size_t i = 0;; ++i) {
    std::cout << EntryText(buffer.at(i)).view() << '\n';
    if (buffer.isEnd(i)) break;
  }
  std::cout.flush();
}

void info(CliContext& c, std::span<const std::string>) {
  c.morvel.run(&TMorvel::MenuInfoClick);
  // The texts are there only once the command has handed them to the host; without them nothing is
  // printed.
  if (const auto& texts = c.host.info) {
    std::cout << texts->caption << '\n'
              << texts->productName << '\n'
              << texts->version << '\n'
              << texts->notice << '\n'
              << texts->comments << '\n'
              << texts->memory << '\n';
  }
}

void open(CliContext& c, std::span<const std::string> args) {
  c.host.openAnswer = FileChoice{fullPath(args[0]), 1};
  c.morvel.run(&TMorvel::MenuOffnenClick);
}

void board(CliContext& c, std::span<const std::string> args) {
  c.host.pathAnswer = fullPath(args[0]);
  c.morvel.run(&TMorvel::MenuPlatineOffnenClick);
}

void saveBoard(CliContext& c, std::span<const std::string> args) {
  c.host.pathAnswer = fullPath(args[0]);
  c.morvel.run(&TMorvel::MenuAlleAuftraegeClick);
}

void openAdd(CliContext& c, std::span<const std::string> args) {
  c.host.openAnswer = FileChoice{fullPath(args[0]), 1};
  c.morvel.run(&TMorvel::MenuBohrdateiHinzufugenClick);
}

void save(CliContext& c, std::span<const std::string> args) {
  if (args.empty()) {
    c.morvel.run(&TMorvel::MenuSpeichernClick);
    return;
  }
  c.host.saveAnswer = FileChoice{fullPath(args[1]), saveKind(args[0])};
  c.morvel.run(&TMorvel::MenuSpeichernunterClick);
}

bool allIntegers(std::span<const std::string> args) {
  for (const std::string& a : args)
    if (!parseDecimal<int>(a)) return false;
  return true;
}

// The two clicks go into the host's queue; the command's wait receives them one per pump.
void scale(CliContext& c, std::span<const std::string> args) {
  int v[4] = {};
  for (std::size_t i = 0; i < 4; ++i)
    v[i] = *parseDecimal<int>(args[i]);
  c.host.clicks.push_back({v[0], v[1]});
  c.host.clicks.push_back({v[2], v[3]});
  c.morvel.run(&TMorvel::MenuSkalierClick);
}

// Goes through cliSteps() because kSteps is defined further down and itself refers to sendArity.
bool isStepName(const std::string& word) {
  for (const CliStep& step : cliSteps())
    if (word == step.name) return true;
  return false;
}

bool isSendOption(const std::string& word) {
  return word == "--check" || word == "--yes";
}

// A device after a step's options: a following step's name is the next step, not a device.
bool isDevice(std::span<const std::string> following, std::size_t n) {
  return n < following.size() && !isStepName(following[n]) && following[n].rfind("--", 0) != 0;
}

// "send [--check] [--yes] [DEVICE]"
std::size_t sendArity(std::span<const std::string> following) {
  std::size_t n = 0;
  while (n < following.size() && isSendOption(following[n]))
    ++n;
  return isDevice(following, n) ? n + 1 : n;
}

// "probe [DEVICE]"
std::size_t probeArity(std::span<const std::string> following) {
  return isDevice(following, 0) ? 1 : 0;
}

bool sendAccepts(std::span<const std::string> args) {
  // Only the last word may be a device.
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (!isSendOption(args[i])) return false;
  return true;
}

volatile std::sig_atomic_t interruptSignal = 0;

void onInterrupt(int) {
  interruptSignal = 1;
}

// Ctrl+C asks the running transmission to stop safely; a second one ends the program at once.
class InterruptAsStop {
 public:
  InterruptAsStop() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &previous_);
  }
  ~InterruptAsStop() { ::sigaction(SIGINT, &previous_, nullptr); }
  InterruptAsStop(const InterruptAsStop&) = delete;
  InterruptAsStop& operator=(const InterruptAsStop&) = delete;

 private:
  struct sigaction previous_ {};
};

// Shows the drill change's text and waits for Enter on the terminal; false at end of input or
// at Ctrl+C.
bool waitForEnter(const std::string& text) {
  std::cerr << "\n" << text << "\nWeiter mit Enter, Abbruch mit Strg+C: " << std::flush;
  for (;;) {
    if (interruptSignal != 0) return false;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char c = 0;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (c == '\n') return true;
  }
}

// Runs a command that talks to the machine: Ctrl+C stops it safely, a drill change is answered
// by --yes (yes) or Enter on a terminal, and unlocking after a probe's alarm by Enter alone.
void runOnMachine(CliContext& c, TMorvel::Handler handler, const std::string& device, bool yes) {
  c.morvel.setSerialDevice(device);
  interruptSignal = 0;
  const InterruptAsStop interrupts;
  c.host.machineRequests = [] {
    return interruptSignal != 0 ? MachineRequest::Stop : MachineRequest::None;
  };
  const bool terminal = ::isatty(STDIN_FILENO) != 0;
  if (yes) {
    c.host.toolChangeAnswer = [](const std::string& text) {
      std::cerr << "\n" << text << " (--yes: weiter)\n";
      return true;
    };
  } else if (terminal) {
    c.host.toolChangeAnswer = waitForEnter;
  }
  if (terminal) c.host.unlockAnswer = waitForEnter;
  c.morvel.run(handler);
  c.host.machineRequests = nullptr;
  c.host.toolChangeAnswer = nullptr;
  c.host.unlockAnswer = nullptr;
}

void send(CliContext& c, std::span<const std::string> args) {
  bool check = false;
  bool yes = false;
  std::string device;
  for (const std::string& word : args) {
    if (word == "--check") {
      check = true;
    } else if (word == "--yes") {
      yes = true;
    } else {
      device = word;
    }
  }
  runOnMachine(c, check ? &TMorvel::MenuPruflaufClick : &TMorvel::MenuUbermittelnCNCClick, device,
               yes);
}

void probe(CliContext& c, std::span<const std::string> args) {
  runOnMachine(c, &TMorvel::MenuHoehenkarteClick, args.empty() ? "" : args[0], false);
}

// The height map dialog answers with the file named on the command line.
template <TMorvel::Handler handler>
void mapFile(CliContext& c, std::span<const std::string> args) {
  c.host.mapFileAnswer = fullPath(args[0]);
  c.morvel.run(handler);
}

// The print dialog answers with a job that writes the page into a PDF file.
template <TMorvel::Handler handler>
void print(CliContext& c, std::span<const std::string> args) {
  const std::string path = fullPath(args[0]);
  c.host.printDialog = [path] { return std::make_unique<PdfPrintJob>(path); };
  c.morvel.run(handler);
}

using Arity = std::size_t (*)(std::span<const std::string>);
using Run = void (*)(CliContext&, std::span<const std::string>);
using Accepts = bool (*)(std::span<const std::string>);

// The step of the command table's command with this word, its usage and help line the table's.
consteval CliStep stepOf(std::string_view word, Arity arity = none, Run run = nullptr,
                         Accepts accepts = nullptr) {
  const Command& command = commandWithStep(word);
  return {command.step, command.usage, command.help, arity, run, accepts, &command};
}

// The steps in the order --help lists them: the command table's, each with how it reads the words
// after it, and dump, the command line's own.
constexpr CliStep kSteps[] = {
    stepOf("new"),
    stepOf("open", one, open),
    stepOf("open-add", one, openAdd),
    stepOf("save", saveArity, save),
    stepOf("board", one, board),
    stepOf("save-board", one, saveBoard),
    stepOf("board-job"),
    {"dump", "", "Plot-Puffer bis einschließlich ENDE auf die Standardausgabe", none, dump},
    stepOf("info", none, info),
    stepOf("drill"),
    stepOf("outline"),
    stepOf("isolate"),
    stepOf("inline"),
    stepOf("cutout"),
    stepOf("scan"),
    stepOf("scan-neg"),
    stepOf("grey"),
    stepOf("mono"),
    stepOf("invert"),
    stepOf("mirror"),
    stepOf("smooth"),
    stepOf("resolution"),
    stepOf("scale", four, scale, allIntegers),
    stepOf("optimise"),
    stepOf("send", sendArity, send, sendAccepts),
    stepOf("probe", probeArity, probe),
    stepOf("savemap", one, mapFile<&TMorvel::MenuKarteSpeichernClick>),
    stepOf("loadmap", one, mapFile<&TMorvel::MenuKarteLadenClick>),
    stepOf("undo"),
    stepOf("redo"),
    stepOf("print", one, print<&TMorvel::MenuDruckenClick>),
    stepOf("print-1to1", one, print<&TMorvel::MenuDrucken1zu1Click>),
};

consteval std::size_t stepsNamed(std::span<const CliStep> steps, std::string_view name) {
  std::size_t named = 0;
  for (const CliStep& step : steps)
    named += name == step.name ? 1U : 0U;
  return named;
}

// Every step of the command table is listed and no word names two steps, so the menu and --help
// cannot drift apart. (By name: the sanitizer build does not compare the table's addresses in a
// constant expression.)
consteval bool listsTheTableOnce(std::span<const CliStep> steps) {
  for (const Menu& menu : kMainMenu)
    for (const Command& command : menu.items)
      if (command.step != nullptr && stepsNamed(steps, command.step) == 0) return false;
  for (const CliStep& step : steps)
    if (stepsNamed(steps, step.name) != 1) return false;
  return true;
}
static_assert(listsTheTableOnce(kSteps), "a step of the command table is missing or doubled");

}  // namespace

bool interruptedByUser() {
  return interruptSignal != 0;
}

std::span<const CliStep> cliSteps() {
  return kSteps;
}

void CliStep::runOn(CliContext& context, std::span<const std::string> args) const {
  if (run != nullptr) {
    run(context, args);
  } else {
    context.morvel.run(command->handler);
  }
}

}  // namespace talvoren
