#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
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

}  // namespace

SerialPort::SerialPort(const std::string& device, SerialAccess access)
    : device_(device), access_(access) {
  // Non-blocking only for the open itself, so that a line without carrier does not hang it.
  const int mode = access == SerialAccess::ReadWrite ? O_RDWR : O_WRONLY;
  fd_.reset(::open(device.c_str(), mode | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd_.isOpen()) throw IoError::fromErrno(errno, device_);
  // A failure from here on closes the device again as fd_ goes.
  const int flags = ::fcntl(fd_.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd_.get(), F_SETFL, flags & ~O_NONBLOCK) < 0)
    throw IoError::fromErrno(errno, device_);
  // A serial line serves one program at a time: while it is open here, another program's open
  // fails as "in use". Anything that is not a terminal refuses this, which does no harm.
  ::ioctl(fd_.get(), TIOCEXCL);
}

bool applyLineSettings(termios& settings, const SerialLine& line) {
  // Raw output always: the bytes go out exactly as written, CR and LF untranslated, even when
  // the rate or the character size below is refused.
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_lflag &=
      ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
  // No parity, one stop bit; and since the link has no modem handshake, writes never wait for
  // a carrier.
  settings.c_cflag = (settings.c_cflag & ~static_cast<tcflag_t>(PARENB | CSTOPB)) | CLOCAL;
  const std::optional<speed_t> speed = speedFor(line.baudRate);
  const bool speedSet =
      speed && ::cfsetospeed(&settings, *speed) == 0 && ::cfsetispeed(&settings, *speed) == 0;
  const std::optional<tcflag_t> size = sizeFor(line.dataBits);
  if (size) settings.c_cflag = (settings.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | *size;
  return speedSet && size.has_value();
}

void applyRawInput(termios& settings) {
  settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                             ICRNL | IXON | IXOFF | IXANY);
  settings.c_cflag |= CREAD;
  // A read returns what has arrived; waiting is done with poll and its timeout.
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
}

bool SerialPort::configure(const SerialLine& line) {
  termios settings{};
  if (::tcgetattr(fd_.get(), &settings) != 0) return false;
  const bool accepted = applyLineSettings(settings, line);
  if (access_ == SerialAccess::ReadWrite) applyRawInput(settings);
  return ::tcsetattr(fd_.get(), TCSANOW, &settings) == 0 && accepted;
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
  char chunk[512];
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
  if (fd_.close() != 0 && errno != EINTR) throw IoError::fromErrno(errno, device_);
}

}  // namespace talvoren
