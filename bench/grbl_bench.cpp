// Lines per second streamed to the simulated GRBL machine on a pseudo terminal: the sender's
// character counting against the other documented way, sending a line and waiting for its ok.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "output/grbl_sender.h"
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

}  // namespace
}  // namespace talvoren
