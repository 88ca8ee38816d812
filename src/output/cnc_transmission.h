#pragma once

#include <string>

#include "platform/progress.h"
#include "platform/serial_port.h"
#include "plot/plot_buffer.h"

namespace talvoren {

// How the machine takes the job: the HP-GL lines blind, or G-code to GRBL, which answers.
enum class CncProtocol { Hpgl, Grbl };

// How long a GRBL machine may take to show progress while a line waits for its answer.
constexpr int kDefaultAnswerWaitMs = 5000;

// Where and how the job goes to the machine: section "COMCNC" of the INI file.
struct CncLink {
  std::string device;
  SerialLine line;
  CncProtocol protocol = CncProtocol::Hpgl;
  int answerWaitMs = kDefaultAnswerWaitMs;  // "ANTWORTZEIT" in seconds
  std::string error;  // the German message for an unusable "PROTOKOLL", else empty
};

// The device for a port name: "COM1" is the first serial port (/dev/ttyS0), "COMn" the n-th;
// any other name is a device path as it stands.
std::string serialDeviceForPort(const std::string& portName);

// Reads "PROTOKOLL" (HPGL or GRBL, HPGL when absent), "BAUD" (9600, for GRBL 115200), "BITS" (8,
// low byte used), "PORT" (COM1) and "ANTWORTZEIT" (seconds, 0.1 to 600, 5 when absent) from
// "COMCNC" of the INI file at iniPath, now; a deviceOverride that is not empty (named on the
// command line) replaces "PORT".
CncLink readCncLink(const std::string& iniPath, const std::string& deviceOverride);

// Sends the job from entry 0 up to its end marker, one write per line, over the serial link;
// "Block: n " after every 500 lines. IoError when the device cannot be opened or written; the
// device is closed on every path.
void transmitPlotBuffer(Progress& progress, const PlotBuffer& buffer, const CncLink& link);

}  // namespace talvoren
