// Lines per second streamed to the simulated GRBL machine on a pseudo terminal: the sender's
// character counting against the other documented way, sending a line and waiting for its ok.
// And the probing of a height map over a 100 x 80 mm board at the default grid: the time the
// machine's moves take at their feeds, and the conversation's own time (one line at a time).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "output/grbl_probing.h"
#include "output/grbl_sender.h"
#include "output/probe_plan.h"
#include "platform/serial_port.h"
#include "support/grbl_simulator.h"
#include "support/recording_host.h"

namespace talvoren {
namespace {

constexpr int kLines = 5000;

// Short cuts, as an outline job has them.
std::string job() {
  std::string gcode = "G21\nG90\nG0 Z3\nG1 Z-0.1 F60\n";
  for (int i = 0; i < kLines; ++i)
    gcode += "G1 X" + std::to_string(i % 300) + "." + std::to_string(i % 7) + " Y" +
             std::to_string(i / 50) + " F200\n";
  return gcode + "G0 Z3\nM2\n";
}

// The argument: how late each answer arrives, in microseconds (0 on the bare pseudo terminal;
// a USB serial adapter holds what it received for 1 ms or more before passing it on).
test::GrblSimulatorOptions machineOptions(const benchmark::State& state) {
  test::GrblSimulatorOptions options;
  options.msPerMove = 0.05;
  options.replyDelayUs = static_cast<int>(state.range(0));
  return options;
}

void BM_CharacterCounting(benchmark::State& state) {
  const std::string gcode = job();
  for (auto _ : state) {
    test::GrblSimulator machine(machineOptions(state));
    test::RecordingHost host;
    host.keepLines = false;
    CncLink link;
    link.device = machine.device();
    link.line.baudRate = 115200;
    sendToGrbl(host, host, link, gcode, 3, GrblMode::Stream);
    if (!host.boxes.empty()) state.SkipWithError("the stream did not finish");
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLines,
                                                 benchmark::Counter::kIsRate);
}

// Send a line, read until its ok, send the next: the machine's buffer never holds more than one.
void BM_SendAndWait(benchmark::State& state) {
  const std::string gcode = job();
  for (auto _ : state) {
    test::GrblSimulator machine(machineOptions(state));
    SerialPort port(machine.device(), SerialAccess::ReadWrite);
    port.configure({115200, 8});
    std::string received;
    while (received.find("Grbl") == std::string::npos)
      if (!port.readSome(received, 3000)) state.SkipWithError("no banner");
    received.clear();
    std::size_t begin = 0;
    while (begin < gcode.size()) {
      const std::size_t end = gcode.find('\n', begin) + 1;
      port.write(std::string_view(gcode).substr(begin, end - begin));
      begin = end;
      while (received.find("ok\r\n") == std::string::npos &&
             received.find("error") == std::string::npos)
        port.readSome(received, 1000);
      received.erase(0, received.find("\r\n") + 2);
    }
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLines,
                                                 benchmark::Counter::kIsRate);
}

// The argument as above. Counters: the points, the lines the machine ran, the time its moves
// take at their feeds (G0 at 1000 mm/min), the plan's own estimate, and the conversation's
// time per line.
void BM_ProbeBoard(benchmark::State& state) {
  const ProbeSettings settings;
  const ProbePlan plan = *planProbing({0, -80, 100, 0}, {}, settings).plan;
  double machineSeconds = 0;
  std::size_t lines = 0;
  for (auto _ : state) {
    test::GrblSimulatorOptions options = machineOptions(state);
    options.surface = [](double x, double y) { return -0.2 + 0.005 * x - 0.003 * y; };
    test::GrblSimulator machine(options);
    test::RecordingHost host;
    host.keepLines = false;
    CncLink link;
    link.device = machine.device();
    link.line.baudRate = 115200;
    if (!probeHeightMap(host, host, link, plan, settings, 3))
      state.SkipWithError("the probing did not finish");
    const test::GrblRecord record = machine.record();
    machineSeconds = record.machineSeconds;
    lines = record.lines.size();
  }
  state.counters["points"] = static_cast<double>(plan.spots.size() + 1);
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["machine_s"] = machineSeconds;
  state.counters["estimate_s"] = probingSeconds(plan, settings.motion, 1000);
  state.counters["per_line"] =
      benchmark::Counter(static_cast<double>(lines) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_CharacterCounting)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Arg(0)
    ->Arg(1000);
BENCHMARK(BM_SendAndWait)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Arg(0)
    ->Arg(1000);
BENCHMARK(BM_ProbeBoard)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Arg(0)
    ->Arg(1000);

}  // namespace
}  // namespace talvoren
