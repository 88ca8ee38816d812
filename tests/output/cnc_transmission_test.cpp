#include "output/cnc_transmission.h"

#include <dirent.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/morvel.h"
#include "plot/hpgl_writer.h"
#include "socat_pair.h"
#include "support/job_entries.h"
#include "support/recording_host.h"
#include "support/started_program.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

using test::FarEndReader;
using test::SocatPair;
using test::TempDir;

// A job with the entries that are easy to get wrong: an empty one, near misses of the end marker,
// 40 characters, Windows-1252 umlauts; and an entry behind "ENDE" that must never go out.
const std::vector<std::string> kTrickyJob = {
    "SP1;",
    "PU;",
    "DSLeiterplatte 0,0 Montieren;",
    "WK;",
    "",
    "ende",
    "ENDE;",
    "ENDE ",
    "PA1230,4560;",
    "DS" + std::string(37, 'x') + ";",
    "DS\xE4\xF6\xFC;",
    "PU;",
    "SP0;",
};

// The entries one per line with CR LF, written out by hand.
std::string linesOf(const std::vector<std::string>& entries) {
  std::string bytes;
  for (const std::string& e : entries)
    bytes += e + "\r\n";
  return bytes;
}

std::vector<std::string> numberedJob(int lines) {
  std::vector<std::string> entries;
  for (int i = 0; i < lines; ++i)
    entries.push_back("PA" + std::to_string(i) + "," + std::to_string(2 * i) + ";");
  return entries;
}

int openDescriptorCount() {
  int count = 0;
  DIR* dir = ::opendir("/proc/self/fd");
  while (::readdir(dir) != nullptr)
    ++count;
  ::closedir(dir);
  return count;
}

// The program, started on an INI file of the test's, with a job in its buffer, and the near end
// of a socat pair held open by the test so that its line settings can be read back.
class CncTransmissionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::haveProgram("socat")) << "socat is needed (Debian package socat)";
    pair_ = std::make_unique<SocatPair>();
    nearFd_ = ::open(pair_->near().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(nearFd_, 0);
    // Start from a cooked 38400 baud line with parity, two stop bits and LF to CR LF on
    // output, so that every setting the transmission makes shows.
    termios cooked{};
    ASSERT_EQ(::tcgetattr(nearFd_, &cooked), 0);
    cooked.c_oflag |= OPOST | ONLCR;
    cooked.c_lflag |= ECHO | ICANON;
    cooked.c_cflag = (cooked.c_cflag & ~tcflag_t{CSIZE}) | CS8 | PARENB | CSTOPB;
    ::cfsetospeed(&cooked, B38400);
    ::cfsetispeed(&cooked, B38400);
    ASSERT_EQ(::tcsetattr(nearFd_, TCSANOW, &cooked), 0);
  }
  void TearDown() override {
    if (nearFd_ >= 0) ::close(nearFd_);
  }

  // Starts on the INI text given, or on a missing INI file for nullptr.
  void startProgram(const char* iniText) {
    morvel_ = test::startedProgram(
        host_, dir_.path(),
        iniText != nullptr ? dir_.write("Talvoren.ini", iniText) : dir_.file("Talvoren.ini"));
    messages_.clear();
  }
  void loadJob(const std::vector<std::string>& entries) {
    PlotBuffer& buffer = morvel_->plotBuffer();
    for (std::size_t i = 0; i < entries.size(); ++i)
      test::setEntry(buffer, i, entries[i]);
    test::setEntry(buffer, entries.size(), "ENDE");
    test::setEntry(buffer, entries.size() + 1, "PA9,9;");
  }
  // Runs the command with the far end listening; the bytes that arrived there.
  std::string transmit() {
    FarEndReader reader(pair_->far());
    morvel_->run(&TMorvel::MenuUbermittelnCNCClick);
    return reader.finish();
  }
  termios nearSettings() const {
    termios settings{};
    ::tcgetattr(nearFd_, &settings);
    return settings;
  }

  TempDir dir_;
  std::unique_ptr<SocatPair> pair_;
  int nearFd_ = -1;
  std::vector<std::string> messages_;
  test::RecordingHost host_{[this](const std::string& line) {
    if (line.rfind("Mitteilung: ", 0) == 0) messages_.push_back(line.substr(12));
  }};
  std::unique_ptr<TMorvel> morvel_;
};

struct LineCase {
  const char* name;
  const char* iniText;
  long long baud;
  int bits;
  speed_t speed;  // as the port ends up
};
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

class CncLineSettingsTest : public CncTransmissionTest,
                            public ::testing::WithParamInterface<LineCase> {};

TEST_P(CncLineSettingsTest, SendsTheJobLinesExactlyWithTheLineSettingsOfTheIniFile) {
  startProgram(GetParam().iniText);
  morvel_->setSerialDevice(pair_->near());
  loadJob(kTrickyJob);

  const CncLink link = readCncLink(morvel_->iniPath(), "");
  EXPECT_EQ(link.line.baudRate, GetParam().baud);
  EXPECT_EQ(link.line.dataBits, GetParam().bits);

  const std::string received = transmit();
  EXPECT_EQ(received, linesOf(kTrickyJob));
  EXPECT_EQ(received, hpglBytes(morvel_->plotBuffer())) << "the bytes of the saved plot file";

  // A pseudo terminal keeps the rate it is given, but always reports 8 bits without parity; the
  // character size is checked on the settings themselves below.
  const termios settings = nearSettings();
  EXPECT_EQ(::cfgetospeed(&settings), GetParam().speed);
  EXPECT_EQ(settings.c_oflag & OPOST, 0u) << "raw output";
  EXPECT_EQ(settings.c_lflag & ECHO, 0u);
  EXPECT_EQ(messages_,
            (std::vector<std::string>{"Übermittlung läuft", "Übermittlung abgeschlosen"}));
  EXPECT_TRUE(host_.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ini, CncLineSettingsTest,
    ::testing::Values(
        LineCase{"Set", "[COMCNC]\nBAUD=4800\nBITS=7\n", 4800, 7, B4800},
        LineCase{"SectionMissing", "[TALVOREN]\nSTARTMSG=Bereit\n", 9600, 8, B9600},
        LineCase{"IniMissing", nullptr, 9600, 8, B9600},
        LineCase{"BitsLowByteOnly", "[comcnc]\nbits=263\n", 9600, 7, B9600},
        // A rate the terminal lacks leaves the device's own; the bytes still go out raw.
        LineCase{"RateRefused", "[COMCNC]\nBAUD=12345\nBITS=8\n", 12345, 8, B38400}),
    [](const auto& row) { return std::string(row.param.name); });

struct BlockCase {
  int lines;
  std::vector<std::string> messages;
};
void PrintTo(const BlockCase& c, std::ostream* os) {
  *os << c.lines << " lines";
}

class CncBlockTest : public CncTransmissionTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(CncBlockTest, ShowsTheBlockCountEveryFiveHundredLines) {
  startProgram("[COMCNC]\nBAUD=115200\n");
  morvel_->setSerialDevice(pair_->near());
  const std::vector<std::string> job = numberedJob(GetParam().lines);
  loadJob(job);
  const int pumpsBefore = host_.pumps;

  EXPECT_EQ(transmit(), linesOf(job));

  EXPECT_EQ(messages_, GetParam().messages);
  EXPECT_EQ(host_.pumps - pumpsBefore, GetParam().lines / 500);
  // Even an empty job opens and configures the port.
  const termios settings = nearSettings();
  EXPECT_EQ(::cfgetospeed(&settings), B115200);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CncBlockTest,
    ::testing::Values(
        BlockCase{0, {"Übermittlung läuft", "Übermittlung abgeschlosen"}},
        BlockCase{499, {"Übermittlung läuft", "Übermittlung abgeschlosen"}},
        BlockCase{500, {"Übermittlung läuft", "Block: 1 ", "Übermittlung abgeschlosen"}},
        BlockCase{1000,
                  {"Übermittlung läuft", "Block: 1 ", "Block: 2 ", "Übermittlung abgeschlosen"}}),
    [](const auto& row) { return std::to_string(row.param.lines); });

TEST_F(CncTransmissionTest, TakesThePortFromTheIniFileWhenNoneIsNamed) {
  const std::string ini = "[COMCNC]\nPORT=" + pair_->near() + "\n";
  startProgram(ini.c_str());
  loadJob(kTrickyJob);
  EXPECT_EQ(transmit(), linesOf(kTrickyJob));
}

TEST_F(CncTransmissionTest, TheNamedDeviceReplacesThePortOfTheIniFile) {
  startProgram("[COMCNC]\nPORT=/dev/talvoren-no-such-port\n");
  morvel_->setSerialDevice(pair_->near());
  loadJob(kTrickyJob);
  EXPECT_EQ(transmit(), linesOf(kTrickyJob));
  EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(CncTransmissionTest, AMissingDeviceEndsTheCommandInTheErrorBox) {
  startProgram("");
  morvel_->setSerialDevice(dir_.file("no-such-port"));
  loadJob(kTrickyJob);
  EXPECT_EQ(transmit(), "");
  EXPECT_EQ(host_.boxes, std::vector<std::string>{"ErrorBox: Datei nicht gefunden: " +
                                                  dir_.file("no-such-port")});
  EXPECT_EQ(host_.mitteilung, "Übermittlung läuft");
}

TEST_F(CncTransmissionTest, ALineThatHangsUpEndsTheCommandAndThePortIsClosed) {
  startProgram("");
  morvel_->setSerialDevice(pair_->near());
  loadJob(numberedJob(1000));
  const int descriptorsBefore = openDescriptorCount();
  // The machine goes away after the first block: the next line cannot be written.
  host_.onPump = [this] { pair_->stop(); };

  morvel_->run(&TMorvel::MenuUbermittelnCNCClick);

  EXPECT_EQ(host_.boxes,
            std::vector<std::string>{
                "ErrorBox: E/A-Fehler, Gerät getrennt oder Datenträger defekt: " + pair_->near()});
  EXPECT_EQ(host_.mitteilung, "Block: 1 ");
  EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
}

TEST(ApplyLineSettings, SetsRateSizeNoParityOneStopBitAndRawOutput) {
  struct Case {
    SerialLine line;
    bool accepted;
    speed_t speed;
    tcflag_t size;
  };
  const Case cases[] = {
      {{4800, 7}, true, B4800, CS7},     {{9600, 8}, true, B9600, CS8},
      {{115200, 5}, true, B115200, CS5}, {{12345, 7}, false, B38400, CS7},
      {{9600, 9}, false, B9600, CS6},    {{9600, 0}, false, B9600, CS6},
  };
  for (const Case& c : cases) {
    termios settings{};
    settings.c_cflag = CS6 | PARENB | PARODD | CSTOPB | CRTSCTS | CREAD;
    settings.c_oflag = OPOST | ONLCR;
    settings.c_lflag = ECHO | ICANON;
    settings.c_iflag = IXON | IXOFF;
    ::cfsetospeed(&settings, B38400);
    EXPECT_EQ(applyLineSettings(settings, c.line), c.accepted) << c.line.baudRate;
    EXPECT_EQ(::cfgetospeed(&settings), c.speed);
    EXPECT_EQ(settings.c_cflag & CSIZE, c.size);
    EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_NE(settings.c_cflag & CLOCAL, 0u);
    EXPECT_EQ(settings.c_oflag & OPOST, 0u);
    EXPECT_EQ(settings.c_lflag & (ECHO | ICANON), 0u);
    // Flow control stays as the port has it.
    EXPECT_NE(settings.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(settings.c_iflag, static_cast<tcflag_t>(IXON | IXOFF));
  }
}

TEST(ReadCncLink, TakesTheAnswerWaitInSecondsWithinItsBounds) {
  struct Case {
    const char* value;  // nullptr: no key
    int answerWaitMs;   // 0: refused
  };
  for (const Case& c : {Case{nullptr, 5000}, Case{"2,5", 2500}, Case{"0.1", 100},
                        Case{"600", 600000}, Case{"0.05", 0}, Case{"0", 0}, Case{"-1", 0},
                        Case{"601", 0}, Case{"1e300", 0}, Case{"bald", 0}}) {
    TempDir dir;
    const std::string ini = dir.write(
        "Talvoren.ini", std::string("[COMCNC]\nPROTOKOLL=GRBL\n") +
                            (c.value ? std::string("ANTWORTZEIT=") + c.value + "\n" : ""));
    const CncLink link = readCncLink(ini, "");
    const std::string shown = c.value ? c.value : "(none)";
    if (c.answerWaitMs == 0) {
      EXPECT_EQ(link.error,
                "Ungültige Einstellung ANTWORTZEIT = " + shown + " (Sekunden, 0,1 bis 600)");
    } else {
      EXPECT_EQ(link.error, "") << shown;
      EXPECT_EQ(link.answerWaitMs, c.answerWaitMs) << shown;
    }
  }
}

TEST(SerialDeviceForPort, MapsComNamesOntoTheSerialPorts) {
  const std::pair<const char*, const char*> cases[] = {
      {"COM1", "/dev/ttyS0"},
      {"COM2", "/dev/ttyS1"},
      {"COM10", "/dev/ttyS9"},
      {"COM0", "COM0"},
      {"COM", "COM"},
      {"COM1x", "COM1x"},
      {"/dev/ttyUSB0", "/dev/ttyUSB0"},
  };
  for (const auto& [port, device] : cases)
    EXPECT_EQ(serialDeviceForPort(port), device) << port;
}

}  // namespace
}  // namespace talvoren
