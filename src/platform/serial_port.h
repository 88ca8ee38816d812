#pragma once

#include <termios.h>

#include <string>
#include <string_view>

#include "platform/serial_lock.h"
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
//
// One program at a time: a device that another program holds by the conventions serial programs
// keep on Linux (a lock file, see SerialLock, or an flock on the device) is refused before
// anything is sent. While open here it carries our lock file, our flock and the terminal's
// exclusive mode (TIOCEXCL: another program's open fails); closing releases all three.
class SerialPort {
 public:
  // Opens the device, without making it the controlling terminal and without waiting for a
  // carrier; IoError when it cannot be opened or is in use.
  explicit SerialPort(const std::string& device, SerialAccess access = SerialAccess::WriteOnly);
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Sets the baud rate and data bits, no parity, one stop bit, raw output (no CR or LF
  // translation) and no echo. A port opened for reading also gets raw input and no flow control
  // (bytes arrive untranslated, and no byte or line the machine drives holds the output); a
  // write-only port keeps the flow control the device has. A rate or size the terminal
  // interface lacks is left as the device has it, the rest is still set. Then the settings are
  // read back: the German sentence naming the device and the first setting that did not take
  // ("Die Schnittstelle /dev/ttyUSB0 nimmt die Einstellung 7 Datenbits nicht an"), or empty
  // when all of them hold.
  std::string configure(const SerialLine& line);
  // Hands bytes to the device in one write (continued only after a partial write or a signal);
  // IoError on failure.
  void write(std::string_view bytes);
  // Appends to out what arrives within timeoutMs (at least one byte unless the time runs out);
  // false when nothing came. IoError when the device went away (unplugged, hung up).
  bool readSome(std::string& out, int timeoutMs);
  // Releases and closes the device; IoError when the close fails.
  void close();

 private:
  void releaseExclusive() noexcept;

  std::string device_;
  SerialLock lock_;
  UniqueFd fd_;
  SerialAccess access_;
};

// Changes terminal settings as configure() does for a write-only port; false when the rate or
// the size was left.
bool applyLineSettings(termios& settings, const SerialLine& line);
// What configure() adds for a port that reads: raw input (no CR or LF translation, no stripping,
// nothing waited for) and no flow control, neither XON/XOFF nor RTS/CTS.
void applyRawInput(termios& settings);
// The first setting of line (and, for a port that reads, of applyRawInput) that the settings
// read back from the device do not hold, in German ("Baudrate 12345", "7 Datenbits", "keine
// Parität", "1 Stoppbit", "keine Flusssteuerung", "Rohmodus"), or empty.
std::string refusedLineSetting(const termios& readBack, const SerialLine& line,
                               SerialAccess access);

}  // namespace talvoren
