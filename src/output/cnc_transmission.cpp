#include "output/cnc_transmission.h"

#include <cmath>

#include "output/setting_range.h"
#include "platform/decimal.h"
#include "platform/ini_file.h"
#include "platform/text_encoding.h"
#include "plot/hpgl_writer.h"

namespace talvoren {

namespace {

constexpr const char* kSection = "COMCNC";
constexpr std::size_t kLinesPerBlock = 500;
constexpr long long kHpglBaud = 9600;
constexpr long long kGrblBaud = 115200;
constexpr SettingRange kAnswerWait{0.1, true, 600, true, "Sekunden, 0,1 bis 600"};

}  // namespace

std::string serialDeviceForPort(const std::string& portName) {
  if (portName.size() > 3 && portName.compare(0, 3, "COM") == 0) {
    const auto number = parseDecimal<int>(std::string_view(portName).substr(3));
    if (number && *number >= 1) return "/dev/ttyS" + std::to_string(*number - 1);
  }
  return portName;
}

CncLink readCncLink(const std::string& iniPath, const std::string& deviceOverride) {
  // The reader lives for this one transmission; the file is read afresh each time.
  const IniFile ini = IniFile::load(iniPath);
  CncLink link;
  const std::string protocol = ini.readString(kSection, "PROTOKOLL", "HPGL");
  if (asciiUpperCase(protocol) == "GRBL") {
    link.protocol = CncProtocol::Grbl;
  } else if (asciiUpperCase(protocol) != "HPGL") {
    link.error = "Ungültige Einstellung PROTOKOLL = " + protocol + " (HPGL oder GRBL)";
  }
  const bool grbl = link.protocol == CncProtocol::Grbl;
  link.line.baudRate = ini.readInteger(kSection, "BAUD", grbl ? kGrblBaud : kHpglBaud);
  link.line.dataBits = static_cast<int>(ini.readInteger(kSection, "BITS", 8) & 0xFF);
  double seconds = kDefaultAnswerWaitMs / 1000.0;
  if (link.error.empty() &&
      readRangedSetting(ini, kSection, "ANTWORTZEIT", seconds, kAnswerWait, link.error))
    link.answerWaitMs = static_cast<int>(std::lround(seconds * 1000));
  link.device = deviceOverride.empty()
                    ? serialDeviceForPort(ini.readString(kSection, "PORT", "COM1"))
                    : deviceOverride;
  return link;
}

void transmitPlotBuffer(Progress& progress, const PlotBuffer& buffer, const CncLink& link) {
  SerialPort port(link.device);
  // A refused setting is no reason to stop: the line then runs as the device is set.
  port.configure(link.line);
  std::string line;
  line.reserve(JobEntry::kMaxLength + 2);
  // A command run during the pump may rewrite the job; the walk goes on with its own index.
  for (std::size_t n = 0; !buffer.isEnd(n);) {
    line.clear();
    // The machine gets exactly the lines of the HP-GL file.
    appendHpglLine(line, buffer.at(n));
    port.write(line);
    ++n;
    if (n % kLinesPerBlock == 0) {
      progress.pump();
      progress.setMitteilung("Block: " + std::to_string(n / kLinesPerBlock) + " ");
    }
  }
  port.close();
}

}  // namespace talvoren
