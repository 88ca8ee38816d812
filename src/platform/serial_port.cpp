#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/file_io.h"
#include "platform/io_error.h"

namespace talvoren {

namespace {

// The terminal interface names its speeds by constants; rates outside this table are refused.
std::optional<speed_t> speedFor(long long baudRate) {
  struct Rate {
    long long baud;
    speed_t speed;
  };
  static constexpr Rate kRates[] = {
      {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
      {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
      {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
      {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
  };
  for (const Rate& rate : kRates)
    if (rate.baud == baudRate) return rate.speed;
  return std::nullopt;
}

std::optional<tcflag_t> sizeFor(int dataBits) {
  switch (dataBits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    case 8:
      return CS8;
    default:
      return std::nullopt;
  }
}

constexpr const char* kInUse = "Schnittstelle von einem anderen Programm belegt";

// Software flow control; what raw input clears; what cooked output and a cooked line discipline
// set.
constexpr tcflag_t kSoftwareFlow = IXON | IXOFF | IXANY;
constexpr tcflag_t kRawInputOff =
    IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | kSoftwareFlow;
constexpr tcflag_t kCookedOutput = OPOST;
constexpr tcflag_t kCookedLocal = ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN;

}  // namespace

SerialPort::SerialPort(const std::string& device, SerialAccess access)
    : device_(device), lock_(device), access_(access) {
  // Non-blocking only for the open itself, so that a line without carrier does not hang it.
  const int mode = access == SerialAccess::ReadWrite ? O_RDWR : O_WRONLY;
  fd_.reset(::open(device.c_str(), mode | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  // A terminal another program holds in exclusive mode refuses to open with EBUSY.
  if (!fd_.isOpen() && errno == EBUSY) throw IoError(kInUse, device_);
  if (!fd_.isOpen()) throw IoError::fromErrno(errno, device_);
  // A failure from here on closes the device again as fd_ goes, and removes the lock file.
  const int flags = ::fcntl(fd_.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd_.get(), F_SETFL, flags & ~O_NONBLOCK) < 0)
    throw IoError::fromErrno(errno, device_);
  // Programs that lock the device itself rather than by a lock file; a file system without
  // flock says so with another error, and the device is used without.
  if (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    throw IoError(std::string(kInUse) + " (flock)", device_);
  // Anything that is not a terminal refuses this, which does no harm.
  ::ioctl(fd_.get(), TIOCEXCL);
}

SerialPort::~SerialPort() {
  releaseExclusive();
}

void SerialPort::releaseExclusive() noexcept {
  // The mode belongs to the terminal, not to this descriptor: left set, it outlives the close
  // wherever something else keeps the terminal open.
  if (fd_.isOpen()) ::ioctl(fd_.get(), TIOCNXCL);
}

namespace {

// One line setting: its German name, how it is made (false when the terminal interface has no
// constant for the value asked) and whether settings read back from the device hold it.
struct LineSetting {
  bool onlyWhenReading;  // raw input and no flow control are for a port that reads
  std::string (*name)(const SerialLine&);
  bool (*make)(termios&, const SerialLine&);
  bool (*held)(const termios&, const SerialLine&);
};

bool holdsSpeed(const termios& t, speed_t speed) {
  // An input speed of 0 means "as the output".
  const speed_t in = ::cfgetispeed(&t);
  return ::cfgetospeed(&t) == speed && (in == speed || in == B0);
}

// In the order they are made. Raw output always: the bytes go out exactly as written, CR and LF
// untranslated, even when the rate or the character size is refused; and since the link has no
// modem handshake, writes never wait for a carrier.
const LineSetting kLineSettings[] = {
    {false, [](const SerialLine&) { return std::string("Rohmodus"); },
     [](termios& t, const SerialLine&) {
       t.c_oflag &= ~kCookedOutput;
       t.c_lflag &= ~kCookedLocal;
       t.c_cflag |= CLOCAL;
       return true;
     },
     [](const termios& t, const SerialLine&) {
       return (t.c_oflag & kCookedOutput) == 0 && (t.c_lflag & kCookedLocal) == 0 &&
              (t.c_cflag & CLOCAL) != 0;
     }},
    // A read returns what has arrived; waiting is done with poll and its timeout.
    {true, [](const SerialLine&) { return std::string("Rohmodus"); },
     [](termios& t, const SerialLine&) {
       t.c_iflag &= ~(kRawInputOff & ~kSoftwareFlow);
       t.c_cflag |= CREAD;
       t.c_cc[VMIN] = 1;
       t.c_cc[VTIME] = 0;
       return true;
     },
     [](const termios& t, const SerialLine&) {
       return (t.c_iflag & (kRawInputOff & ~kSoftwareFlow)) == 0 && (t.c_cflag & CREAD) != 0 &&
              t.c_cc[VMIN] == 1 && t.c_cc[VTIME] == 0;
     }},
    {true, [](const SerialLine&) { return std::string("keine Flusssteuerung"); },
     [](termios& t, const SerialLine&) {
       t.c_iflag &= ~kSoftwareFlow;
       t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
       return true;
     },
     [](const termios& t, const SerialLine&) {
       return (t.c_iflag & kSoftwareFlow) == 0 && (t.c_cflag & CRTSCTS) == 0;
     }},
    {false, [](const SerialLine&) { return std::string("keine Parität"); },
     [](termios& t, const SerialLine&) {
       t.c_cflag &= ~static_cast<tcflag_t>(PARENB);
       return true;
     },
     [](const termios& t, const SerialLine&) { return (t.c_cflag & PARENB) == 0; }},
    {false, [](const SerialLine&) { return std::string("1 Stoppbit"); },
     [](termios& t, const SerialLine&) {
       t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
       return true;
     },
     [](const termios& t, const SerialLine&) { return (t.c_cflag & CSTOPB) == 0; }},
    {false, [](const SerialLine& l) { return std::to_string(l.dataBits) + " Datenbits"; },
     [](termios& t, const SerialLine& l) {
       const std::optional<tcflag_t> size = sizeFor(l.dataBits);
       if (size) t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | *size;
       return size.has_value();
     },
     [](const termios& t, const SerialLine& l) {
       const std::optional<tcflag_t> size = sizeFor(l.dataBits);
       return size && (t.c_cflag & CSIZE) == *size;
     }},
    {false, [](const SerialLine& l) { return "Baudrate " + std::to_string(l.baudRate); },
     [](termios& t, const SerialLine& l) {
       const std::optional<speed_t> speed = speedFor(l.baudRate);
       return speed && ::cfsetospeed(&t, *speed) == 0 && ::cfsetispeed(&t, *speed) == 0;
     },
     [](const termios& t, const SerialLine& l) {
       const std::optional<speed_t> speed = speedFor(l.baudRate);
       return speed && holdsSpeed(t, *speed);
     }},
};

bool applies(const LineSetting& setting, SerialAccess access) {
  return !setting.onlyWhenReading || access == SerialAccess::ReadWrite;
}

}  // namespace

bool applyLineSettings(termios& settings, const SerialLine& line) {
  bool made = true;
  for (const LineSetting& setting : kLineSettings)
    if (!setting.onlyWhenReading) made = setting.make(settings, line) && made;
  return made;
}

void applyRawInput(termios& settings) {
  for (const LineSetting& setting : kLineSettings)
    if (setting.onlyWhenReading) setting.make(settings, {});
}

std::string refusedLineSetting(const termios& readBack, const SerialLine& line,
                               SerialAccess access) {
  for (const LineSetting& setting : kLineSettings)
    if (applies(setting, access) && !setting.held(readBack, line)) return setting.name(line);
  return {};
}

std::string SerialPort::configure(const SerialLine& line) {
  termios settings{};
  if (::tcgetattr(fd_.get(), &settings) != 0) return device_ + " ist keine serielle Schnittstelle";
  // One setting at a time, each read back: a device may refuse the change (tcsetattr fails) or
  // take it and keep something else. The first one that did not take is named; the others are
  // still made.
  std::string refused;
  for (const LineSetting& setting : kLineSettings) {
    if (!applies(setting, access_)) continue;
    termios tried = settings;
    const bool made = setting.make(tried, line) && ::tcsetattr(fd_.get(), TCSANOW, &tried) == 0;
    if (made) ::tcgetattr(fd_.get(), &settings);
    if ((!made || !setting.held(settings, line)) && refused.empty()) refused = setting.name(line);
  }
  if (refused.empty()) return {};
  return "Die Schnittstelle " + device_ + " nimmt die Einstellung " + refused + " nicht an";
}

void SerialPort::write(std::string_view bytes) {
  writeAll(fd_.get(), bytes, device_);
}

bool SerialPort::readSome(std::string& out, int timeoutMs) {
  pollfd p{fd_.get(), POLLIN, 0};
  const int ready = ::poll(&p, 1, timeoutMs);
  if (ready < 0) {
    if (errno == EINTR) return false;
    throw IoError::fromErrno(errno, device_);
  }
  if (ready == 0) return false;
  char chunk[4096];
  const ssize_t n = ::read(fd_.get(), chunk, sizeof chunk);
  if (n > 0) {
    out.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
  if (n < 0 && errno == EINTR) return false;
  // Readable but nothing to read: the other end is gone.
  throw IoError::fromErrno(n < 0 ? errno : EIO, device_);
}

void SerialPort::close() {
  releaseExclusive();
  const int closed = fd_.close();
  const int closeErrno = errno;
  lock_.release();
  if (closed != 0 && closeErrno != EINTR) throw IoError::fromErrno(closeErrno, device_);
}

}  // namespace talvoren
