// talvoren-cli's steps send and print, run as the real program.

#include <gtest/gtest.h>

#include <string>

#include "platform/bmp_codec.h"
#include "platform/file_io.h"
#include "socat_pair.h"
#include "support/pdf_rendering.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

using test::runCommand;
using test::shellQuote;

std::string cli() {
  return shellQuote(test::binDir() + "/talvoren-cli");
}

// Each test gets a fresh folder for its INI file, jobs and results, so no run sees the files of
// another.
class CliDevicesTest : public ::testing::Test {
 protected:
  // An INI file of the test's; with the near end of a socat pair as its PORT when there is one.
  std::string ini(const std::string& port = "") {
    // PORT is appended at the end and belongs to [COMCNC] only because that section is the last
    // one; a section added after it would take the key over. Each call writes the file again and
    // returns its path for --ini.
    return dir_.write("Talvoren.ini", "[TALVOREN]\nSTARTMSG=Bereit\n[COMCNC]\nBAUD=19200\n" +
                                          (port.empty() ? "" : "PORT=" + port + "\n"));
  }

  test::TempDir dir_;
};

// The missing parent folder makes the file impossible to create, and the box then has the same
// text as for a missing file.
TEST_F(CliDevicesTest, APdfThatCannotBeWrittenEndsInTheErrorBox) {
  const std::string pdf = dir_.file("no-such-folder/page.pdf");
  const auto result =
      runCommand(cli() + " --ini " + shellQuote(ini()) + " new print " + shellQuote(pdf));
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("ErrorBox: Datei nicht gefunden: " + pdf + "\n"), std::string::npos)
      << result.err;
}

TEST_F(CliDevicesTest, SendDeliversExactlyTheBytesThatSavePltWrites) {
  ASSERT_TRUE(test::haveProgram("socat")) << "socat is needed (Debian package socat)";
  test::SocatPair pair;
  // More than two blocks of 500 lines, a path of many moves on one line among them.
  std::string plot = "SP1;\r\nPU;\r\nDSBitte Fraesteil 0,0 montieren;\r\nWK;\r\nPU;PA100,200;PD;";
  // The first move ends the line begun above. With 1100 moves and a few other commands the job
  // stays between 1000 and 1500 lines, which gives exactly the messages Block: 1 and Block: 2;
  // some 400 moves more would bring a third.
  for (int i = 0; i < 1100; ++i)
    plot += "PA" + std::to_string(300 + i) + "," + std::to_string(400 + 2 * i) + ";\r\n";
  plot += "PU;PA1,1;PD;PU;\r\nSP0;\r\n";
  const std::string job = dir_.write("job.plt", plot);
  const std::string saved = dir_.file("saved.plt");
  // The reference is what save plt writes for the opened job, not the text in plot, so the
  // comparison holds whatever opening does to the layout of the lines.
  const auto save = runCommand(cli() + " --ini " + shellQuote(ini()) + " open " + shellQuote(job) +
                               " save plt " + shellQuote(saved));
  ASSERT_EQ(save.status, 0) << save.err;

  // The reader has to exist before the program starts, since runCommand returns only after the
  // program has ended and the bytes have been sent.
  test::FarEndReader reader(pair.far());
  const auto result = runCommand(cli() + " --trace --ini " + shellQuote(ini()) + " open " +
                                 shellQuote(job) + " send " + shellQuote(pair.near()));
  const std::string received = reader.finish();

  EXPECT_EQ(result.status, 0) << result.err;
  const std::string written = test::readFile(saved);
  // Two empty results would be equal too, so the comparison needs this to mean anything.
  EXPECT_FALSE(written.empty());
  EXPECT_EQ(received, written);
  const std::string ending =
      "Mitteilung: Übermittlung läuft\nMitteilung: Block: 1 \nMitteilung: Block: 2 \n"
      "Mitteilung: Übermittlung abgeschlosen\n";
  // Without this check a shorter output would make the unsigned subtraction below wrap around, and
  // substr would throw instead of the test failing with a message.
  ASSERT_GE(result.err.size(), ending.size());
  EXPECT_EQ(result.err.substr(result.err.size() - ending.size()), ending) << result.err;
  // This job has no ZA entries, so the notice about depths must not appear.
  EXPECT_EQ(result.err.find("MessageBox"), std::string::npos) << result.err;
}

// A cut-out's passes at their own depths: the lines go as saved, with a notice that an HP-GL
// machine does not know the depths.
TEST_F(CliDevicesTest, AJobWithItsOwnDepthsIsSentWithANoticeThatOnlyGcodeCarriesThem) {
  ASSERT_TRUE(test::haveProgram("socat")) << "socat is needed (Debian package socat)";
  test::SocatPair pair;
  // The depth changes twice, the second time between two moves with the tool still down, so the ZA
  // lines have to keep their place among the moves.
  const std::string job =
      dir_.write("cutout.plt",
                 "SP1;\r\nPU;\r\nPA0,0;\r\nZA-500;\r\nPD;\r\nPA4000,0;\r\nPA4000,3000;\r\n"
                 "ZA-1000;\r\nPA0,3000;\r\nPU;\r\nSP0;\r\n");
  const std::string saved = dir_.file("saved.plt");
  ASSERT_EQ(runCommand(cli() + " --ini " + shellQuote(ini()) + " open " + shellQuote(job) +
                       " save plt " + shellQuote(saved))
                .status,
            0);

  test::FarEndReader reader(pair.far());
  const auto result = runCommand(cli() + " --trace --ini " + shellQuote(ini()) + " open " +
                                 shellQuote(job) + " send " + shellQuote(pair.near()));
  const std::string received = reader.finish();

  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(received, test::readFile(saved));
  // Equality alone would also hold if saving and sending both dropped the depths.
  EXPECT_NE(received.find("ZA-1000;"), std::string::npos) << received;
  EXPECT_NE(result.err.find("MessageBox: Der Auftrag gibt eigene Frästiefen an (ZA...): die "
                            "HP-GL-Übermittlung sendet sie mit, eine HP-GL-Fräse kennt sie aber "
                            "nicht; für diesen Auftrag G-Code und eine GRBL-Maschine nehmen "
                            "(PROTOKOLL=GRBL)\n"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("Mitteilung: Übermittlung abgeschlosen\n"), std::string::npos)
      << result.err;
}

// The word after send may name a device, but print is a step and has to be read as one. The port
// then comes from PORT in the INI file, and the PDF proves that the second step ran.
TEST_F(CliDevicesTest, AStepNameAfterSendIsTheNextStepNotADevice) {
  ASSERT_TRUE(test::haveProgram("socat")) << "socat is needed (Debian package socat)";
  test::SocatPair pair;
  const std::string pdf = dir_.file("page.pdf");
  const auto result = runCommand(cli() + " --trace --ini " + shellQuote(ini(pair.near())) +
                                 " new send print " + shellQuote(pdf));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("Mitteilung: Übermittlung abgeschlosen\n"), std::string::npos)
      << result.err;
  // rfind with position 0 looks only at the start of the file, so this tests a prefix.
  EXPECT_EQ(test::readFile(pdf).rfind("%PDF-1.4\n", 0), 0u);
}

TEST_F(CliDevicesTest, AMissingDeviceEndsInTheErrorBoxWithExitStatusOne) {
  const std::string port = dir_.file("no-such-port");
  const auto result =
      runCommand(cli() + " --ini " + shellQuote(ini()) + " new send " + shellQuote(port));
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("ErrorBox: Datei nicht gefunden: " + port + "\n"), std::string::npos)
      << result.err;
}

TEST_F(CliDevicesTest, PrintWritesTheBoardsDarkPixelsAsDotsIntoAOnePagePdf) {
  ASSERT_TRUE(test::haveProgram("convert")) << "convert is needed (Debian package imagemagick)";
  ASSERT_TRUE(test::haveProgram("pdftoppm")) << "pdftoppm is needed (Debian poppler-utils)";
  const std::string board = dir_.file("board.bmp");
  const auto made = runCommand(
      "convert -size 60x40 xc:white -fill black -draw 'rectangle 5,5 20,12' "
      "-draw 'rectangle 30,20 59,39' -fill red -draw 'point 45,8' -type TrueColor BMP3:" +
      shellQuote(board));
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string pdf = dir_.file("board.pdf");

  const auto result = runCommand(cli() + " --ini " + shellQuote(ini()) + " open " +
                                 shellQuote(board) + " print " + shellQuote(pdf));

  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("Drucke: 100 % erledigt\n"), std::string::npos) << result.err;
  // pdfinfo needs no check of its own, as it comes in the same Debian package as pdftoppm.
  const auto info = runCommand("pdfinfo " + shellQuote(pdf));
  EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
  const Picture picture = decodeBmp(readFileBytes(board));
  // The second rectangle reaches the last column and row of the 60 x 40 board, so this pixel shows
  // that the decoded picture has black right into its corner before the dots are compared with it.
  ASSERT_EQ(picture.pixel(59, 39), clBlack);
  // The area is 3 * 60 + 3 = 183 by 3 * 40 + 3 = 123: three units for each board pixel and three
  // more on each axis.
  test::expectDotsOf(picture, test::render(dir_, pdf, 0, 0, 3 * 60 + 3, 3 * 40 + 3));
}

}  // namespace
}  // namespace talvoren
