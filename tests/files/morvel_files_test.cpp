#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/file_dialogs.h"
#include "app/morvel.h"
#include "output/dxf_writer.h"
#include "output/gcode_writer.h"
#include "platform/bmp_codec.h"
#include "platform/file_io.h"
#include "platform/io_error.h"
#include "plot/hpgl_writer.h"
#include "support/file_size_limit.h"
#include "support/job_entries.h"
#include "support/read_only_directory.h"
#include "support/started_program.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

using Lines = std::vector<std::string>;

using test::StartedProgram;

TEST(OpenTest, CancelChangesNothing) {
  StartedProgram p;
  p.morvel->run(&TMorvel::MenuOffnenClick);
  EXPECT_TRUE(p.lines.empty());
  EXPECT_EQ(p.entries(), (std::vector<std::string>{"ENDE"}));
  EXPECT_EQ(p.morvel->documentName(), "");
}

TEST(OpenTest, AFileThatCannotBeOpenedIsNamedWithItsFullPath) {
  StartedProgram p;
  const std::string path = p.dir.file("fehlt.plt");
  p.open(path);
  EXPECT_EQ(p.lines, Lines{"MessageBox: Fehler beim Öffnen von: " + path});
  EXPECT_EQ(p.morvel->documentName(), path);
  EXPECT_EQ(p.entries(), (std::vector<std::string>{"ENDE"}));
}

TEST(OpenTest, ADirectoryIsNoFileToOpen) {
  StartedProgram p;
  p.open(p.dir.path());
  EXPECT_EQ(p.lines, Lines{"MessageBox: Fehler beim Öffnen von: " + p.dir.path()});
}

TEST(OpenTest, ReadsAPlotFileFramesItAndDrawsIt) {
  StartedProgram p;
  const std::string path = p.dir.write("platine.plt", "IN;SP1;PU;PA300,300;PD;PA600,300;PU;\r\n");
  p.open(path);
  EXPECT_EQ(p.lines,
            (Lines{"Mitteilung: Lade: platine.plt", "Morvel.Caption: Talvoren - platine.plt",
                   "BuffNutz: 0 %", "Mitteilung: Zeichnen angeschlossen",
                   "Mitteilung: geladen: platine.plt"}));
  EXPECT_EQ(p.entries(),
            (std::vector<std::string>{"PU;", "SP1;", "SP1;", "PU;", "PA300,300;", "PD;",
                                      "PA600,300;", "PU;", "PU;", "SP0;", "ENDE"}));
  EXPECT_EQ(p.morvel->documentName(), path);
  // The move from (10, 10) to (20, 10) in picture pixels is drawn in black.
  EXPECT_EQ(p.morvel->picture().pixel(15, 10), clBlack);
}

TEST(OpenTest, AReadOnlyFileOpens) {
  StartedProgram p;
  const std::string path = p.dir.write("nurlesen.drl", "T01\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  p.open(path);
  EXPECT_TRUE(p.host.boxes.empty());
  EXPECT_EQ(test::entryText(p.morvel->plotBuffer(), 3), "DSBitte Bohrer: 01 einlegen;");
}

TEST(OpenTest, AReadErrorShowsTheErrorAndLeavesTheJob) {
  StartedProgram p;
  p.open(p.dir.write("platine.plt", "IN;SP1;PU;PA300,300;PD;PA600,300;PU;\r\n"));
  const Lines job = p.entries();
  // Reading this file from its start fails: address 0 of the process is never mapped.
  p.open("/proc/self/mem");
  EXPECT_EQ(p.entries(), job);
  EXPECT_EQ(p.host.boxes,
            Lines{"ErrorBox: E/A-Fehler, Gerät getrennt oder Datenträger defekt: /proc/self/mem"});
  EXPECT_EQ(p.host.mitteilung, "Lade: mem");
}

// pseudo-random bytes, the same in every run.
std::string randomBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (char& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<char>(state >> 24);
  }
  return bytes;
}

// A file that holds no job, or breaks the format it declares, gives no job at all: its bytes
// would make an empty job, drill prompts of control characters, or a part of the holes,
// reported as loaded.
struct RefusedCase {
  const char* name;
  std::string examplePath;  // one of gerbv's examples, or else
  std::string bytes;        // written into the directory as daten.drl
  std::string box;          // its text before the path, and after it
  std::string after = "";
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class RefusedFileTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFileTest, IsRefusedWithTheJobAndTitleAsTheyWere) {
  StartedProgram p;
  p.open(p.dir.write("platine.plt", "IN;SP1;PU;PA300,300;PD;PA600,300;PU;\r\n"));
  const Lines job = p.entries();
  const std::string caption = p.host.mainCaption;
  p.lines.clear();
  const RefusedCase& c = GetParam();
  const std::string path = c.examplePath.empty() ? p.dir.write("daten.drl", c.bytes)
                                                 : "/usr/share/doc/gerbv/examples/" + c.examplePath;
  p.open(path);
  EXPECT_EQ(p.lines, (Lines{"Mitteilung: Lade: " + fileNamePart(path),
                            "MessageBox: " + c.box + ": " + path + c.after}));
  EXPECT_EQ(p.entries(), job);
  EXPECT_EQ(p.host.mainCaption, caption);
}

const std::string kNoJobFile = "Keine Bohr- oder Plotdatei";
const std::string kUnreadable = "Datei kann nicht gelesen werden";
const std::string kKiCadHeader =
    "M48\n; DRILL file {KiCad 7.0.1}\n; FORMAT={-:-/ absolute / metric / decimal}\nFMAT,2\n"
    "METRIC\nT1C0.800\n%\nG90\nG05\nT1\n";

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    testing::Values(
        // Protel's binary drill file ("data" to file(1)): half its bytes are control bytes.
        RefusedCase{"GerbvsBinaryProtelDrillFile", "protel-pnp/SE_SG_IF_V2.DRL", "", kNoJobFile},
        RefusedCase{"NulBytes", "",
                    std::string("\x7f"
                                "ELF\x02\x01\x01\0\0\0\0T01\r\n",
                                16),
                    kNoJobFile},
        RefusedCase{"MostlyControlBytes", "", "T\x01\x02\x03\x04\x05\x06\x0e\x0f\x10\x11;\r\n",
                    kNoJobFile},
        // Holes among other data: a NUL with data after it is no padding.
        RefusedCase{"HolesAmongBinaryData", "", std::string("X0100Y0100\r\n\0\0\0\0\x01\x02", 18),
                    kNoJobFile},
        RefusedCase{"RandomBytesWithAHoleLine", "",
                    randomBytes(2048) + "\nX0100Y0100\n" + randomBytes(2048), kNoJobFile},
        RefusedCase{"Empty", "", "", "Die Datei ist leer"},
        RefusedCase{"OnlyBlankLines", "", "\r\n  \t\r\n\x1a", "Die Datei ist leer"},
        RefusedCase{"OnlyComments", "", "; Bohrdatei\r\n;\r\n", "Die Datei enthält nur Kommentare"},
        // A KiCad file cut short after its second hole, at line 12 of its 13.
        RefusedCase{"CutShort", "", kKiCadHeader + "X1.0Y1.0\nX2.0Y2.0\n", kUnreadable,
                    " (die Datei endet nach Zeile 12 ohne ihren Endbefehl M30, sie ist "
                    "unvollständig)"},
        RefusedCase{"ANumberWithAComma", "", kKiCadHeader + "X1.0Y1.0\nX10,5Y1.0\nM30\n",
                    kUnreadable, " (Zeile 12, \"X10,5Y1.0\": Zahl nicht lesbar)"},
        // Its drill groups would hold no number a G-code line can carry.
        RefusedCase{"AFarCoordinate", "", kKiCadHeader + "X1000000000000.0Y1.0\nM30\n", kUnreadable,
                    " (Zeile 11, \"X1000000000000.0Y1.0\": weiter als 10000 mm vom Nullpunkt, zu "
                    "weit für eine Platine)"},
        RefusedCase{"MetricAndInch", "", "M48\nMETRIC\nINCH\nT1C0.8\n%\nT1\nX1.0Y1.0\nM30\n",
                    kUnreadable, " (Zeile 3, \"INCH\": METRIC und INCH im selben Kopf)"}),
    [](const testing::TestParamInfo<RefusedCase>& c) { return std::string(c.param.name); });

// A machine program is read as a job, whatever its name; a drill file named like one (OrCAD's
// .tap) opens as ever.
TEST(OpenTest, AGcodeFileIsReadAsAJobWhateverItsName) {
  struct Case {
    std::string name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"fraesen.nc", test::readFile(test::sourceDir() + "/tests/output/golden/milling.nc")},
      {"linuxcnc.ngc", "%\n(Platine)\nN10 g21 g90\nN20 g0 z5\nN30 g1 z-0.1 f60\n%\n"},
      {"grbl.gcode", "G90\nG0 X1 Y1\nG1Z-0.2F100\nM2\n"},
      {"bohren.tap", "G0 X10 Y10\nG1 Z-1.8 F60\nG0 Z3\n"},
      {"ohne_endung", "G20\nG0 X1 Y1\n"},
  };
  for (const Case& c : cases) {
    StartedProgram p;
    p.open(p.dir.write("platine.plt", "IN;SP1;PU;PA300,300;PD;PA600,300;PU;\r\n"));
    const Lines job = p.entries();
    const std::string path = p.dir.write(c.name, c.bytes);
    p.open(path);
    EXPECT_TRUE(p.host.boxes.empty()) << c.name << ": " << p.host.boxes.front();
    EXPECT_TRUE(p.host.mitteilung.starts_with("geladen: " + c.name + " (")) << p.host.mitteilung;
    EXPECT_NE(p.entries(), job) << c.name;
  }
  StartedProgram p;
  p.open("/usr/share/doc/gerbv/examples/orcad/thruhole.tap");
  EXPECT_TRUE(p.host.boxes.empty());
  EXPECT_TRUE(p.host.mitteilung.starts_with("geladen: thruhole.tap (13 Bohrungen"))
      << p.host.mitteilung;
}

// Text with a few bytes of other kinds, or padding after the holes, is read as before.
TEST(OpenTest, TextWithOddBytesAndPaddingIsReadAsBefore) {
  struct Case {
    std::string bytes;
    Lines body;  // the entries between the job's "PU;", "SP1;" and its end
  };
  const std::vector<Case> cases = {
      // Padded to its record with the end-of-file mark ^Z, as old systems stored files.
      {"PU;PA300,300;PD;PU;" + std::string(200, '\x1a'), {"PU;", "PA300,300;", "PD;", "PU;"}},
      // A Latin-1 label.
      {"DSBohrer f\xfcr \xd6sen;PA1,2;", {"PA1,2;"}},
      // Padded with NULs.
      {std::string("X0100Y0100\r\n\0\0\0\0\x1a", 17), {"PA12200,10200;", "PD;", "PU;"}},
  };
  for (const Case& c : cases) {
    StartedProgram p;
    p.open(p.dir.write("alt.plt", c.bytes));
    Lines expected = {"PU;", "SP1;"};
    expected.insert(expected.end(), c.body.begin(), c.body.end());
    expected.insert(expected.end(), {"PU;", "SP0;", "ENDE"});
    EXPECT_EQ(p.entries(), expected) << c.bytes;
    EXPECT_TRUE(p.host.boxes.empty()) << c.bytes;
    EXPECT_EQ(p.host.mitteilung, "geladen: alt.plt");
  }
}

TEST(OpenTest, APictureThatCannotBeDecodedLeavesTheWorkingPictureAsItWas) {
  StartedProgram p;
  const std::string bytes = "BM kein Bild";
  std::string codecText;
  try {
    decodeBmp(std::vector<unsigned char>(bytes.begin(), bytes.end()));
  } catch (const IoError& error) {
    codecText = error.what();
  }
  ASSERT_FALSE(codecText.empty());
  const Picture before = p.morvel->picture();
  const std::string path = p.dir.write("kaputt.bmp", bytes);
  p.open(path);
  EXPECT_EQ(p.lines, (Lines{"Mitteilung: Lade: kaputt.bmp", "Morvel.Caption: Talvoren - kaputt.bmp",
                            "ImageDispForm.Caption: Talvoren - kaputt.bmp",
                            "ErrorBox: " + codecText + ": " + path}));
  EXPECT_EQ(p.morvel->picture().width(), before.width());
  EXPECT_EQ(p.morvel->picture().colors(), before.colors());
}

// A picture made by another program, named in upper case, as the filter "BMP (*.bmp)" lists it.
TEST(OpenTest, APictureReplacesTheWorkingPictureAndLeavesTheJobAlone) {
  StartedProgram p;
  p.open(p.dir.write("in.plt", "PU;PA3,3;"));
  const std::vector<std::string> job = p.entries();
  const std::string path = p.dir.file("PLATINE.BMP");
  ASSERT_EQ(test::runCommand("convert -size 5x3 xc:white -fill red -draw 'point 1,2' BMP3:" +
                             test::shellQuote(path))
                .status,
            0);
  p.morvel->picture().tools().penColor = clRed;
  p.lines.clear();
  const int repaints = p.host.repaints;
  p.open(path);
  EXPECT_EQ(
      p.lines,
      (Lines{"Mitteilung: Lade: PLATINE.BMP", "Morvel.Caption: Talvoren - PLATINE.BMP",
             "ImageDispForm.Caption: Talvoren - PLATINE.BMP", "Mitteilung: geladen: PLATINE.BMP"}));
  const Picture& picture = p.morvel->picture();
  ASSERT_EQ(picture.width(), 5);
  ASSERT_EQ(picture.height(), 3);
  EXPECT_EQ(picture.pixel(1, 2), clRed);
  EXPECT_EQ(picture.pixel(2, 2), clWhite);
  // A new picture comes with fresh drawing tools, and nothing of the job is drawn over it.
  EXPECT_EQ(picture.tools().penColor, clBlack);
  EXPECT_EQ(p.host.repaints, repaints + 1);
  EXPECT_EQ(p.entries(), job);
  EXPECT_EQ(p.morvel->documentName(), path);
}

// The name decides, in any case: an upper-case .BMP must not be read as plot commands.
TEST(OpenTest, AnUpperCaseBmpNameIsAPicture) {
  StartedProgram p;
  const std::string path = p.dir.write("PLATINE.BMP", "PU;PA1,1;");
  p.open(path);
  EXPECT_EQ(p.entries(), (std::vector<std::string>{"ENDE"}));
  EXPECT_EQ(p.host.pictureCaption, "Talvoren - PLATINE.BMP");
}

// What the user picks and types, and the file that must result; both names are relative to the
// test's directory.
struct SaveKindCase {
  const char* name;
  int kind;
  const char* typed;
  const char* written;
};

void PrintTo(const SaveKindCase& c, std::ostream* os) {
  *os << c.name;
}

// The bytes a save of this kind writes, from the writers themselves.
std::string savedBytes(const TMorvel& morvel, int kind) {
  switch (kind) {
    case kSaveHpgl:
      return hpglBytes(morvel.plotBuffer());
    case kSaveBmp: {
      const std::vector<unsigned char> bmp = encodeBmp(morvel.picture());
      return {bmp.begin(), bmp.end()};
    }
    case kSaveGcode:
      return gcodeFromJob(morvel.plotBuffer(), GcodeSettings{});
    default:
      return dxfBytes(morvel.plotBuffer());
  }
}

class SaveKindTest : public testing::TestWithParam<SaveKindCase> {};

// The filter entry decides the format; the extension is added only to a name without '.'.
TEST_P(SaveKindTest, WritesTheKindOfTheFilterEntryUnderThisName) {
  StartedProgram p;
  p.open(p.dir.write("in.plt", "PU;PA30,60;PD;PA90,60;PU;"));
  ASSERT_EQ(::mkdir(p.dir.file("v1.2").c_str(), 0755), 0);
  const SaveKindCase& c = GetParam();
  const std::string typed = p.dir.file(c.typed);
  p.lines.clear();
  p.saveAs(typed, c.kind);
  const std::string name = fileNamePart(typed);
  EXPECT_EQ(p.lines[0], "Morvel.Caption: Talvoren - " + name);
  EXPECT_EQ(p.lines[1], "ImageDispForm.Caption: Talvoren - " + name);
  EXPECT_EQ(p.lines[2], "Mitteilung: gespeichert: " + name);
  EXPECT_TRUE(p.host.boxes.empty());
  EXPECT_EQ(test::readFile(p.dir.file(c.written)), savedBytes(*p.morvel, c.kind));
  if (c.kind == kSaveBmp) {
    EXPECT_EQ(p.host.pictureCaption, "Talvoren - " + fileNamePart(c.written));
  }
  // The Save dialog and the document keep the name as typed.
  EXPECT_EQ(p.morvel->saveFileName(), typed);
  EXPECT_EQ(p.morvel->documentName(), typed);
  EXPECT_EQ(p.morvel->saveFilterIndex(), c.kind);
}

// The first four cases add the extension of each kind. The others show that a dot in the directory
// does not count, that "zeichnung.plt" saved as a picture keeps its name, and that "job.1" already
// has its dot.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SaveKindTest,
    testing::Values(SaveKindCase{"HpglGetsPlt", kSaveHpgl, "platine", "platine.plt"},
                    SaveKindCase{"BmpGetsBmp", kSaveBmp, "bild", "bild.bmp"},
                    SaveKindCase{"DxfGetsDxf", kSaveDxf, "zeichnung", "zeichnung.dxf"},
                    SaveKindCase{"GcodeGetsNc", kSaveGcode, "fraesen", "fraesen.nc"},
                    SaveKindCase{"ADotInTheDirectoryDoesNotCount", kSaveHpgl, "v1.2/platine",
                                 "v1.2/platine.plt"},
                    SaveKindCase{"TheEntryDecidesNotTheExtension", kSaveBmp, "zeichnung.plt",
                                 "zeichnung.plt"},
                    SaveKindCase{"ANameWithADotKeepsIt", kSaveDxf, "v1.2/job.1", "v1.2/job.1"}),
    [](const testing::TestParamInfo<SaveKindCase>& param) { return param.param.name; });

// What keeps a save from writing into the folder "ziel", set up while the object lives.
enum class SaveFault { kMissingFolder, kReadOnlyFolder, kFullDisk };

class FaultyFolder {
 public:
  FaultyFolder(SaveFault fault, const std::string& folder) : fault_(fault), folder_(folder) {
    switch (fault) {
      case SaveFault::kMissingFolder:
        std::filesystem::remove_all(folder);
        break;
      case SaveFault::kReadOnlyFolder:
        readOnly_.emplace(folder);
        break;
      case SaveFault::kFullDisk:
        // A write past 4 KB fails as one on a full disk does; every file below is larger.
        fullDisk_.emplace(4096);
        break;
    }
  }
  ~FaultyFolder() {
    if (fault_ == SaveFault::kMissingFolder) std::filesystem::create_directory(folder_);
  }
  FaultyFolder(const FaultyFolder&) = delete;
  FaultyFolder& operator=(const FaultyFolder&) = delete;

 private:
  SaveFault fault_;
  std::string folder_;
  std::optional<test::ReadOnlyDirectory> readOnly_;
  std::optional<test::FileSizeLimit> fullDisk_;
};

// The box of a failed save of path: a folder that cannot take the file is found before
// anything is written, a full disk only by the write.
std::string saveFailureBox(SaveFault fault, const std::string& path) {
  if (fault == SaveFault::kFullDisk) {
    return "ErrorBox: Fehler beim Speichern von: " + path + " (" +
           IoError::fromErrno(EFBIG, path).reason() + ")";
  }
  return "MessageBox: Fehler beim Speichern von: " + path;
}

// What the main window shows of the document, and where Save would write.
struct DocumentState {
  std::string mainCaption;
  std::string pictureCaption;
  std::string mitteilung;
  std::string documentName;
  std::string saveFileName;
  int saveFilterIndex;
  bool operator==(const DocumentState&) const = default;
};

void PrintTo(const DocumentState& s, std::ostream* os) {
  *os << s.mainCaption << " | " << s.pictureCaption << " | " << s.mitteilung << " | "
      << s.documentName << " | " << s.saveFileName << " | " << s.saveFilterIndex;
}

DocumentState documentState(const StartedProgram& p) {
  return {p.host.mainCaption,       p.host.pictureCaption,    p.host.mitteilung,
          p.morvel->documentName(), p.morvel->saveFileName(), p.morvel->saveFilterIndex()};
}

// A started program whose job of a thousand entries was saved as HP-GL into dir/ziel/alt.
struct SavedProgram : StartedProgram {
  explicit SavedProgram(const std::string& ini = "") : StartedProgram(ini) {
    std::filesystem::create_directory(folder);
    std::size_t i = 0;
    for (int k = 0; k < 500; ++k) {
      test::setEntry(morvel->plotBuffer(), i++, "PD;");
      test::setEntry(morvel->plotBuffer(), i++, "PA" + std::to_string(k * 30) + ",300;");
    }
    test::setEntry(morvel->plotBuffer(), i, "ENDE");
    saveAs(folder + "/alt", kSaveHpgl);
    lines.clear();
  }
  const std::string folder = dir.file("ziel");
};

struct SaveFailureCase {
  SaveFault fault;
  int kind;
  const char* extension;
};

void PrintTo(const SaveFailureCase& c, std::ostream* os) {
  *os << static_cast<int>(c.fault) << "/" << c.kind;
}

class SaveFailureTest : public testing::TestWithParam<SaveFailureCase> {};

// Nothing was saved, so nothing says so: the captions, the names and the filter entry stay
// those of the last save, the message tells of the failure and the box names the file and why.
// Save then writes where it wrote before, and with the fault gone it succeeds.
TEST_P(SaveFailureTest, SaysWhatWasNotSavedAndKeepsTheDocumentAsItWas) {
  SavedProgram p;
  const SaveFailureCase& c = GetParam();
  const DocumentState saved = documentState(p);
  ASSERT_EQ(saved.mitteilung, "gespeichert: alt");
  const std::string old = test::readFile(p.folder + "/alt.plt");
  ASSERT_EQ(old, hpglBytes(p.morvel->plotBuffer()));
  {
    const FaultyFolder fault(c.fault, p.folder);
    p.saveAs(p.folder + "/neu", c.kind);
    EXPECT_EQ(p.lines, (Lines{"Mitteilung: Speichern fehlgeschlagen: neu",
                              saveFailureBox(c.fault, p.folder + "/neu" + c.extension)}));
    DocumentState expected = saved;
    expected.mitteilung = "Speichern fehlgeschlagen: neu";
    EXPECT_EQ(documentState(p), expected);
    // Save again under the last name fails as well, and says so instead of the old success.
    p.lines.clear();
    p.morvel->run(&TMorvel::MenuSpeichernClick);
    EXPECT_EQ(p.lines, (Lines{"Mitteilung: Speichern fehlgeschlagen: alt",
                              saveFailureBox(c.fault, p.folder + "/alt.plt")}));
    expected.mitteilung = "Speichern fehlgeschlagen: alt";
    EXPECT_EQ(documentState(p), expected);
  }
  EXPECT_FALSE(std::filesystem::exists(p.folder + "/neu" + c.extension));
  if (c.fault != SaveFault::kMissingFolder) {
    EXPECT_EQ(test::readFile(p.folder + "/alt.plt"), old);
  }
  test::setEntry(p.morvel->plotBuffer(), 0, "PU;");
  p.lines.clear();
  p.morvel->run(&TMorvel::MenuSpeichernClick);
  EXPECT_EQ(p.lines,
            (Lines{"Morvel.Caption: Talvoren - alt", "ImageDispForm.Caption: Talvoren - alt",
                   "Mitteilung: gespeichert: alt"}));
  EXPECT_EQ(test::readFile(p.folder + "/alt.plt"), hpglBytes(p.morvel->plotBuffer()));
}

INSTANTIATE_TEST_SUITE_P(
    FaultsAndKinds, SaveFailureTest,
    testing::Values(SaveFailureCase{SaveFault::kMissingFolder, kSaveHpgl, ".plt"},
                    SaveFailureCase{SaveFault::kMissingFolder, kSaveBmp, ".bmp"},
                    SaveFailureCase{SaveFault::kMissingFolder, kSaveDxf, ".dxf"},
                    SaveFailureCase{SaveFault::kMissingFolder, kSaveGcode, ".nc"},
                    SaveFailureCase{SaveFault::kReadOnlyFolder, kSaveHpgl, ".plt"},
                    SaveFailureCase{SaveFault::kReadOnlyFolder, kSaveBmp, ".bmp"},
                    SaveFailureCase{SaveFault::kReadOnlyFolder, kSaveDxf, ".dxf"},
                    SaveFailureCase{SaveFault::kReadOnlyFolder, kSaveGcode, ".nc"},
                    SaveFailureCase{SaveFault::kFullDisk, kSaveHpgl, ".plt"},
                    SaveFailureCase{SaveFault::kFullDisk, kSaveBmp, ".bmp"},
                    SaveFailureCase{SaveFault::kFullDisk, kSaveDxf, ".dxf"},
                    SaveFailureCase{SaveFault::kFullDisk, kSaveGcode, ".nc"}));

// A bad G-code setting is named and nothing is written; the document stays as it was.
TEST(SaveTest, ABadGcodeSettingSavesNothingAndSaysSo) {
  SavedProgram p("[GCODE]\nBOHRTIEFE=2\n");
  DocumentState expected = documentState(p);
  p.saveAs(p.folder + "/neu", kSaveGcode);
  EXPECT_EQ(p.lines, (Lines{"Mitteilung: Speichern fehlgeschlagen: neu",
                            "MessageBox: Ungültige Einstellung BOHRTIEFE = 2 (Millimeter unter der "
                            "Oberfläche, >= -10 und < 0)"}));
  expected.mitteilung = "Speichern fehlgeschlagen: neu";
  EXPECT_EQ(documentState(p), expected);
  EXPECT_FALSE(std::filesystem::exists(p.folder + "/neu.nc"));
}

// Before anything was saved a failed Save as leaves the document nameless: Save asks again.
TEST(SaveTest, AFailedFirstSaveLeavesNoNameToSaveUnder) {
  StartedProgram p;
  p.saveAs(p.dir.file("fehlt/platine"), kSaveDxf);
  EXPECT_EQ(p.morvel->documentName(), "");
  EXPECT_EQ(p.morvel->saveFileName(), "");
  EXPECT_EQ(p.morvel->saveFilterIndex(), kSaveHpgl);
  EXPECT_EQ(p.host.mainCaption, "Talvoren");
  p.morvel->run(&TMorvel::MenuSpeichernClick);
  EXPECT_EQ(p.host.unansweredDialogs, 1);
}

TEST(SaveTest, SaveAfterSaveAsWritesTheSameFileAgain) {
  StartedProgram p;
  const std::string typed = p.dir.file("platine");
  p.saveAs(typed, kSaveHpgl);
  EXPECT_EQ(test::readFile(typed + ".plt"), "");
  p.open(p.dir.write("in.drl", "X1Y1\r\n"));
  p.host.lastSaveDialogName.clear();
  p.morvel->run(&TMorvel::MenuSpeichernClick);
  EXPECT_EQ(p.host.lastSaveDialogName, "");
  EXPECT_EQ(test::readFile(typed + ".plt"), hpglBytes(p.morvel->plotBuffer()));
  EXPECT_EQ(p.host.mitteilung, "gespeichert: platine");
}

TEST(SaveTest, SaveAfterNewAsksForAName) {
  StartedProgram p;
  p.saveAs(p.dir.file("alt"), kSaveDxf);
  p.morvel->run(&TMorvel::MenuNeuClick);
  p.lines.clear();
  p.morvel->run(&TMorvel::MenuSpeichernClick);
  // The dialog opened on the last name and filter entry; the user cancelled it.
  EXPECT_EQ(p.host.lastSaveDialogName, p.dir.file("alt"));
  EXPECT_EQ(p.host.lastSaveDialogFilter, kSaveDxf);
  EXPECT_TRUE(p.lines.empty());
}

// Opening a file names the document but gives the Save dialog no name: Save must not write a
// file named only by its extension, so it asks, as Save as does.
TEST(SaveTest, SaveAfterOpenWithoutASaveNameAsksForOne) {
  StartedProgram p;
  p.open(p.dir.write("in.plt", "PU;"));
  p.host.saveAnswers.push_back(FileChoice{p.dir.file("aus"), kSaveHpgl});
  p.morvel->run(&TMorvel::MenuSpeichernClick);
  EXPECT_EQ(p.host.lastSaveDialogName, "");
  ASSERT_TRUE(p.host.boxes.empty());
  EXPECT_EQ(test::readFile(p.dir.file("aus.plt")), hpglBytes(p.morvel->plotBuffer()));
}

TEST(SaveTest, AFailedTestLeavesAnExistingFileUntouched) {
  StartedProgram p;
  const std::string path = p.dir.write("alt.plt", "PA1,1;\r\n");
  ASSERT_EQ(::mkdir(p.dir.file("ordner.plt").c_str(), 0755), 0);
  // A directory of the target's name cannot be replaced; neither it nor the file beside it
  // changes.
  p.saveAs(p.dir.file("ordner.plt"), kSaveHpgl);
  EXPECT_EQ(p.host.boxes,
            Lines{"MessageBox: Fehler beim Speichern von: " + p.dir.file("ordner.plt")});
  EXPECT_EQ(test::readFile(path), "PA1,1;\r\n");
}

// Every kind saved over a link writes the file the link names; the link stays.
TEST(SaveTest, OverALinkTheFileItNamesIsWrittenAndTheLinkStays) {
  for (const int kind : {kSaveHpgl, kSaveBmp, kSaveDxf, kSaveGcode}) {
    StartedProgram p;
    p.open(p.dir.write("in.plt", "PU;PA30,60;PD;PA90,60;PU;"));
    const std::string real = p.dir.write("ziel.out", "alt");
    const std::string link = p.dir.file("link.out");
    ASSERT_EQ(::symlink("ziel.out", link.c_str()), 0);
    p.saveAs(link, kind);
    EXPECT_TRUE(p.host.boxes.empty()) << kind;
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << kind;
    EXPECT_EQ(std::filesystem::read_symlink(link), "ziel.out") << kind;
    EXPECT_EQ(test::readFile(real), savedBytes(*p.morvel, kind)) << kind;
  }
}

TEST(SaveTest, APictureSavedAsBmpOpensAsTheSamePicture) {
  StartedProgram p;
  p.morvel->picture().setSize(7, 4);
  p.morvel->picture().setPixel(6, 3, clBlue);
  const Picture saved = p.morvel->picture();
  p.saveAs(p.dir.file("bild"), kSaveBmp);
  p.morvel->run(&TMorvel::MenuNeuClick);
  p.open(p.dir.file("bild.bmp"));
  ASSERT_TRUE(p.host.boxes.empty());
  EXPECT_EQ(p.morvel->picture().width(), 7);
  EXPECT_EQ(p.morvel->picture().colors(), saved.colors());
}

}  // namespace
}  // namespace talvoren
