#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>

#include "support/file_size_limit.h"
#include "support/read_only_directory.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

// Runs talvoren-cli in dir, with the settings shipped beside it.
test::CommandResult cliIn(const test::TempDir& dir, const std::string& args) {
  return test::runCliIn(dir.path(), args);
}

// Holds a move with a space in place of the comma, and label and wait entries that the reader
// drops.
constexpr const char* kPlotFile =
    "IN;SP1;PU;PA100,200;PD;PA300 400;PU;\r\nDSHallo;\r\nWK;\r\nSP0;\r\n";

// What --trace shows of the start and of opening kPlotFile as F.plt.
constexpr const char* kTraceOfOpening =
    "Morvel.Caption: Talvoren\n"
    "Mitteilung: Bereit\n"
    "BuffNutz: 0 %\n"
    "Mitteilung: Lade: F.plt\n"
    "Morvel.Caption: Talvoren - F.plt\n"
    "BuffNutz: 0 %\n"
    "Mitteilung: Zeichnen angeschlossen\n"
    "Mitteilung: geladen: F.plt\n";

TEST(FilesCliTest, OpenThenSaveAsHpglWritesTheFramedMovesAndPens) {
  test::TempDir dir;
  dir.write("F.plt", kPlotFile);
  const auto r = cliIn(dir, "--trace open F.plt save plt G.plt");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, std::string(kTraceOfOpening) +
                       "Morvel.Caption: Talvoren - G.plt\n"
                       "ImageDispForm.Caption: Talvoren - G.plt\n"
                       "Mitteilung: gespeichert: G.plt\n");
  EXPECT_EQ(test::readFile(dir.file("G.plt")),
            "PU;\r\nSP1;\r\nSP1;\r\nPU;\r\nPA100,200;\r\nPD;\r\nPA300,400;\r\nPU;\r\nSP0;\r\n"
            "PU;\r\nSP0;\r\n");
}

TEST(FilesCliTest, DumpShowsTheJobReadFromAFile) {
  test::TempDir dir;
  dir.write("bohren.drl", "M48\r\nT01C0.8\r\n%\r\nT01\r\nX012500Y006250\r\nM30\r\n");
  const auto r = cliIn(dir, "open bohren.drl dump");
  EXPECT_EQ(r.status, 0);
  // The one hole becomes a move followed by PD and PU. The tool table in the header gives the
  // "Bohrer Liste" label, and choosing the tool gives a prompt and a wait.
  EXPECT_EQ(r.out,
            "PU;\nSP1;\nPU;\nDSBohrer Liste;\nPU;\nDSBitte Bohrer: 01 einlegen;\nWK;\n"
            "PA37000,22500;\nPD;\nPU;\nPU;\nSP0;\nENDE\n");
  EXPECT_EQ(r.err, "Bereit\ngeladen: bohren.drl\n");
}

TEST(FilesCliTest, AFileThatCannotBeOpenedEndsWithStatusOne) {
  test::TempDir dir;
  const auto r = cliIn(dir, "open fehlt.plt dump");
  EXPECT_EQ(r.status, 1);
  // An empty output shows that "dump" no longer ran after the failed "open".
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Bereit\nMessageBox: Fehler beim Öffnen von: " + dir.file("fehlt.plt") + "\n");
}

// A binary drill file of another program (gerbv's Protel example, "data" to file(1)) is
// refused instead of giving an empty job and status 0.
TEST(FilesCliTest, AFileOfNoTextIsRefusedAndEndsWithStatusOne) {
  test::TempDir dir;
  const std::string file = "/usr/share/doc/gerbv/examples/protel-pnp/SE_SG_IF_V2.DRL";
  const auto r = cliIn(dir, "open " + test::shellQuote(file) + " dump");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("MessageBox: Keine Bohr- oder Plotdatei: " + file + "\n"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("geladen"), std::string::npos) << r.err;
}

TEST(FilesCliTest, ATargetThatCannotBeCreatedEndsWithStatusOne) {
  test::TempDir dir;
  const auto r = cliIn(dir, "new save dxf fehlt/zeichnung");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Bereit\nBereit\nMessageBox: Fehler beim Speichern von: " +
                       dir.file("fehlt/zeichnung.dxf") + "\nSpeichern fehlgeschlagen: zeichnung\n");
}

// The trace of a plot file opened, saved as "alt" and then saved as "neu" where that fails:
// the captions keep the name of what was saved, and nothing says "gespeichert" of the new name.
std::string traceOfFailedSecondSave(const std::string& box) {
  return std::string(kTraceOfOpening) +
         "Morvel.Caption: Talvoren - alt\n"
         "ImageDispForm.Caption: Talvoren - alt\n"
         "Mitteilung: gespeichert: alt\n"
         "Mitteilung: Speichern fehlgeschlagen: neu\n" +
         box + "\n";
}

TEST(FilesCliTest, ASaveIntoAReadOnlyFolderSaysItFailedAndWritesNothing) {
  test::TempDir dir;
  dir.write("F.plt", kPlotFile);
  std::filesystem::create_directory(dir.file("nurlesen"));
  test::CommandResult r;
  {
    const test::ReadOnlyDirectory readOnly(dir.file("nurlesen"));
    r = test::runCommand(readOnly.withoutWriteOverride(
        test::cliCommandIn(dir.path(), "--trace open F.plt save plt alt save dxf nurlesen/neu")));
  }
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, traceOfFailedSecondSave("MessageBox: Fehler beim Speichern von: " +
                                           dir.file("nurlesen/neu.dxf")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("nurlesen")));
}

TEST(FilesCliTest, ASaveOntoAFullDiskSaysItFailedAndLeavesNoFile) {
  test::TempDir dir;
  dir.write("F.plt", kPlotFile);
  test::CommandResult r;
  {
    // The plot file fits, and so does what a coverage build writes at exit; the start picture
    // of two megabytes does not.
    const test::FileSizeLimit fullDisk(1 << 20);
    r = cliIn(dir, "--trace open F.plt save plt alt save bmp neu");
  }
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, traceOfFailedSecondSave("ErrorBox: Fehler beim Speichern von: " +
                                           dir.file("neu.bmp") + " (Datei zu groß)"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("neu.bmp")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

// A file the user may not write is not replaced, although its folder would let a new file be
// renamed over it.
TEST(FilesCliTest, AReadOnlyFileIsNotReplaced) {
  test::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string path = dir.write("board.plt", "alt");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  dir.write("F.plt", kPlotFile);
  const auto r = test::runCliInAsUser(dir.path(), "--trace open F.plt save plt board.plt");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("MessageBox: Fehler beim Speichern von: " + path + "\n"), std::string::npos)
      << r.err;
  EXPECT_EQ(test::readFile(path), "alt");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(FilesCliTest, SaveWritesAgainUnderTheNameOfSaveAs) {
  test::TempDir dir;
  dir.write("F.plt", kPlotFile);
  // The first save fixes the name platine.plt while the job is still empty. Opening F.plt must not
  // change that name, so the last save puts the new job there.
  const auto r = cliIn(dir, "new save plt platine open F.plt save");
  EXPECT_EQ(r.status, 0);
  // The first 11 bytes are the frame, "PU;" and "SP1;" with their line ends: 5 + 6.
  EXPECT_EQ(test::readFile(dir.file("platine.plt")).substr(0, 11), "PU;\r\nSP1;\r\n");
}

// Without a name from the Save dialog, Save asks for one; the command line gives none, so
// nothing is written.
TEST(FilesCliTest, SaveAfterNewAsksForANameAndFailsWhenNoneIsGiven) {
  test::TempDir dir;
  const auto r = cliIn(dir, "new save");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Bereit\nBereit\ntalvoren-cli: save fragt nach einer Datei; Aufruf: save "
            "[plt|bmp|dxf|nc DATEI]\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(FilesCliTest, SaveAsBmpWritesAPictureThatOpensAgain) {
  test::TempDir dir;
  // The save adds the extension to "bild", so the next step has to open "bild.bmp".
  const auto r = cliIn(dir, "new save bmp bild open bild.bmp");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Bereit\nBereit\ngespeichert: bild\ngeladen: bild.bmp\n");
  EXPECT_EQ(test::readFile(dir.file("bild.bmp")).substr(0, 2), "BM");
}

// The little-endian 32-bit field of a file's bytes at offset.
std::uint32_t fieldAt(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;)
    value = value << 8 | static_cast<unsigned char>(bytes.at(offset + i));
  return value;
}

// The picture a session starts with is made on first use; saved first thing, it is the white
// 984 x 728 picture of 24 bits a pixel the window shows at start.
TEST(FilesCliTest, TheStartPictureSavedFirstIsWhiteAtItsSize) {
  test::TempDir dir;
  const auto r = cliIn(dir, "save bmp start");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string bmp = test::readFile(dir.file("start.bmp"));
  EXPECT_EQ(fieldAt(bmp, 18), 984u);
  EXPECT_EQ(fieldAt(bmp, 22), 728u);
  EXPECT_EQ(fieldAt(bmp, 28) & 0xFFFF, 24u);
  const std::string pixels = bmp.substr(fieldAt(bmp, 10));
  EXPECT_EQ(pixels, std::string(984 * 3 * 728, '\xFF'));
}

}  // namespace
}  // namespace talvoren
