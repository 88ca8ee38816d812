#pragma once

#include <termios.h>

#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace talvoren {

// The line settings a transmission asks for; parity is always none and there is one stop bit.
struct SerialLine {
  long long baudRate = 9600;
  int dataBits = 8;
};

// Whether the program only talks to the machine or also listens to its answers.
enum class SerialAccess { WriteOnly, ReadWrite };

// A serial device opened through the POSIX terminal interface. The device is closed when the
// object goes, on every path; close() closes it earlier and reports the error.
class SerialPort {
 public:
  // Opens the device, without making it the controlling terminal and without waiting for a
  // carrier; IoError when it cannot be opened.
  explicit SerialPort(const std::string& device, SerialAccess access = SerialAccess::WriteOnly);

  // Sets the baud rate and data bits, no parity, one stop bit, raw output (no CR or LF
  // translation) and no echo; every other setting, flow control included, stays as the device
  // has it. A port opened for reading also gets raw input: bytes arrive untranslated, and no
  // byte the machine sends is taken as flow control. A rate or size the terminal interface lacks is
  // left as the device has it, the rest is still set; false then, and false when the device is not
  // a terminal.
  bool configure(const SerialLine& line);
  // Hands bytes to the device in one write (continued only after a partial write or a signal);
  // IoError on failure.
  void write(std::string_view bytes);
  // Appends to out what arrives within timeoutMs (at least one byte unless the time runs out);
  // false when nothing came. IoError when the device went away (unplugged, hung up).
  bool readSome(std::string& out, int timeoutMs);
  // Closes the device; IoError when the close fails.
  void close();

 private:
  std::string device_;
  UniqueFd fd_;
  SerialAccess access_;
};

// Changes terminal settings as configure() does; false when the rate or the size was left.
bool applyLineSettings(termios& settings, const SerialLine& line);
// Makes the input raw: no CR or LF translation, no XON/XOFF, no stripping, nothing waited for.
void applyRawInput(termios& settings);

}  // namespace talvoren
