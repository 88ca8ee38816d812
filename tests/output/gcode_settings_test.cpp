// The [GCODE] settings at and beyond the ends of what each key accepts.

#include "output/gcode_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

struct SettingsCase {
  const char* ini;    // the lines of [GCODE]
  const char* error;  // empty when the settings are usable
};

// googletest finds this overload by the type's namespace and shows a failing case by its settings;
// without it the struct would be printed as raw bytes.
void PrintTo(const SettingsCase& c, std::ostream* os) {
  *os << c.ini;
}

class GcodeSettingsTest : public testing::TestWithParam<SettingsCase> {};

// MM_PRO_EINHEIT, the scale of every job, is read at start-up on its own.
TEST_P(GcodeSettingsTest, NamesTheFirstUnusableKeyAndWhatItAccepts) {
  test::TempDir dir;
  const IniFile ini = IniFile::load(dir.write("t.ini", std::string("[GCODE]\n") + GetParam().ini));
  const GcodeSettingsResult r = readGcodeSettings(ini);
  const MmPerUnitResult unit = readMmPerUnit(ini);
  // The two readers report separately, and a case expects one text: the error of the general
  // settings comes first, and that of the scale counts only if there is none. For
  // "MM_PRO_EINHEIT=0" the first is empty, so the scale's message is compared.
  EXPECT_EQ(r.error.empty() ? unit.error : r.error, GetParam().error);
  // Error and result must agree: a case without an error needs settings and a usable scale, and
  // one with an error must lack at least one of them. "VORSCHUB=0" has to leave the settings
  // empty, not just fill in a message.
  EXPECT_EQ(r.settings.has_value() && unit.error.empty(), std::string(GetParam().error).empty());
}

// These are macros because only string literals join with their neighbours at compile time; a
// const char* could not follow "... = 0" in the table. The texts must match the messages character
// for character.
#define HEIGHT " (Millimeter über der Oberfläche, > 0 und <= 100)"
#define DEPTH " (Millimeter unter der Oberfläche, >= -10 und < 0)"
#define FEED " (mm/min, > 0 und <= 20000)"

// The accepted ends come first, then values just outside, such as 20001 for a limit of 20000, then
// far outside. Comma and point both serve as decimal sign, and the message repeats the value as it
// was typed, while the key "bohrtiefe" is named in capitals. The nan case matters because nan
// compares false with every bound: a check that only asks whether a value is too small or too
// large would let it pass.
INSTANTIATE_TEST_SUITE_P(
    Bounds, GcodeSettingsTest,
    testing::Values(
        SettingsCase{"", ""},
        // Every key at the ends it accepts.
        SettingsCase{"SICHERE_HOEHE=100\nFRAESTIEFE=-10\nBOHRTIEFE=-0,001\nVORSCHUB=20000\n"
                     "EINTAUCHVORSCHUB=0.01\nDREHZAHL=0\nY_SPIEGELN=0\nMM_PRO_EINHEIT=0,0001\n",
                     ""},
        SettingsCase{"SICHERE_HOEHE=0,001\nBOHRTIEFE=-10\nEINTAUCHVORSCHUB=20000\nDREHZAHL=100000\n"
                     "Y_SPIEGELN=1\nMM_PRO_EINHEIT=10\n",
                     ""},
        // Just beyond them, and far beyond, as a file typed by hand or damaged has them.
        SettingsCase{"SICHERE_HOEHE=0", "Ungültige Einstellung SICHERE_HOEHE = 0" HEIGHT},
        SettingsCase{"SICHERE_HOEHE=100.01", "Ungültige Einstellung SICHERE_HOEHE = 100.01" HEIGHT},
        SettingsCase{"SICHERE_HOEHE=1e15", "Ungültige Einstellung SICHERE_HOEHE = 1e15" HEIGHT},
        SettingsCase{"FRAESTIEFE=0", "Ungültige Einstellung FRAESTIEFE = 0" DEPTH},
        SettingsCase{"FRAESTIEFE=0.2", "Ungültige Einstellung FRAESTIEFE = 0.2" DEPTH},
        SettingsCase{"FRAESTIEFE=-10,5", "Ungültige Einstellung FRAESTIEFE = -10,5" DEPTH},
        SettingsCase{"FRAESTIEFE=-1e300", "Ungültige Einstellung FRAESTIEFE = -1e300" DEPTH},
        SettingsCase{"bohrtiefe=tief", "Ungültige Einstellung BOHRTIEFE = tief" DEPTH},
        SettingsCase{"BOHRTIEFE=-11", "Ungültige Einstellung BOHRTIEFE = -11" DEPTH},
        SettingsCase{"VORSCHUB=0", "Ungültige Einstellung VORSCHUB = 0" FEED},
        SettingsCase{"VORSCHUB=20001", "Ungültige Einstellung VORSCHUB = 20001" FEED},
        SettingsCase{"VORSCHUB=1e300", "Ungültige Einstellung VORSCHUB = 1e300" FEED},
        SettingsCase{"EINTAUCHVORSCHUB=-60", "Ungültige Einstellung EINTAUCHVORSCHUB = -60" FEED},
        SettingsCase{"EINTAUCHVORSCHUB=20000.5",
                     "Ungültige Einstellung EINTAUCHVORSCHUB = 20000.5" FEED},
        SettingsCase{"DREHZAHL=-1", "Ungültige Einstellung DREHZAHL = -1 (U/min, 0 bis 100000)"},
        SettingsCase{"DREHZAHL=100001",
                     "Ungültige Einstellung DREHZAHL = 100001 (U/min, 0 bis 100000)"},
        SettingsCase{"DREHZAHL=1e300",
                     "Ungültige Einstellung DREHZAHL = 1e300 (U/min, 0 bis 100000)"},
        SettingsCase{"Y_SPIEGELN=0.5", "Ungültige Einstellung Y_SPIEGELN = 0.5 (0 oder 1)"},
        SettingsCase{"Y_SPIEGELN=2", "Ungültige Einstellung Y_SPIEGELN = 2 (0 oder 1)"},
        SettingsCase{"MM_PRO_EINHEIT=0",
                     "Ungültige Einstellung MM_PRO_EINHEIT = 0 (Millimeter je Plottereinheit, "
                     "0,0001 bis 10)"},
        SettingsCase{"MM_PRO_EINHEIT=0.00009",
                     "Ungültige Einstellung MM_PRO_EINHEIT = 0.00009 (Millimeter je "
                     "Plottereinheit, 0,0001 bis 10)"},
        SettingsCase{"MM_PRO_EINHEIT=1e12",
                     "Ungültige Einstellung MM_PRO_EINHEIT = 1e12 (Millimeter je Plottereinheit, "
                     "0,0001 bis 10)"},
        SettingsCase{"VORSCHUB=nan", "Ungültige Einstellung VORSCHUB = nan" FEED},
        SettingsCase{"VORSCHUB=inf", "Ungültige Einstellung VORSCHUB = inf" FEED}));

// The values that ended the program after "gespeichert:" are named, and no file is written.
TEST(GcodeSettingsTest, AValueFarBeyondItsRangeEndsSaveAndSendWithItsName) {
  for (const char* line :
       {"SICHERE_HOEHE=1e15", "FRAESTIEFE=-1e300", "VORSCHUB=1e300", "DREHZAHL=1e300"}) {
    // A new directory for each value, so that no file from an earlier pass can affect the check
    // that board.nc is absent.
    test::TempDir dir;
    dir.write("t.ini", std::string("[COMCNC]\nPROTOKOLL=GRBL\n[GCODE]\n") + line + "\n");
    dir.write("job.plt", "PU;PA100,100;PD;PA400,100;PU;");
    // Cuts the key out of the line, "VORSCHUB" from "VORSCHUB=1e300". The checks below look for
    // the message only up to " = "; the range texts are compared in the table above.
    const std::string key = std::string(line).substr(0, std::string(line).find('='));
    const auto saved = test::runCliIn(dir.path(), "--ini t.ini open job.plt save nc board.nc");
    EXPECT_EQ(saved.status, 1) << line;
    EXPECT_NE(saved.err.find("MessageBox: Ungültige Einstellung " + key + " = "), std::string::npos)
        << saved.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("board.nc"))) << line;
    const auto sent = test::runCliIn(dir.path(), "--ini t.ini open job.plt send /dev/null");
    EXPECT_EQ(sent.status, 1) << line;
    // Status 1 could also come from some other failure to send, so the message has to name the
    // key.
    EXPECT_NE(sent.err.find("Ungültige Einstellung " + key + " = "), std::string::npos) << sent.err;
  }
}

// The scale is named at start-up, and the jobs keep the default one: 3939 units are 100 mm.
TEST(GcodeSettingsTest, AnUnusableScaleIsNamedAtStartAndTheDefaultTaken) {
  test::TempDir dir;
  dir.write("t.ini", "[GCODE]\nMM_PRO_EINHEIT=1e12\n");
  dir.write("job.plt", "PU;PA0,0;PD;PA3939,0;PU;");
  const auto saved = test::runCliIn(dir.path(), "--ini t.ini open job.plt save nc board.nc");
  // Unlike the keys above, a bad scale does not end the run: the message is given and the job is
  // still saved.
  EXPECT_EQ(saved.status, 0) << saved.err;
  EXPECT_NE(saved.err.find("Ungültige Einstellung MM_PRO_EINHEIT = 1e12 (Millimeter je "
                           "Plottereinheit, 0,0001 bis 10), Vorgabe genommen"),
            std::string::npos)
      << saved.err;
  // 3939 units at the default scale are 3939 * 100 / 3939 = 100 mm, hence X100. With the refused
  // 1e12 mm a unit, X would be about 3.9e15.
  EXPECT_NE(test::readFile(dir.file("board.nc")).find("G1 X100 Y0 F200"), std::string::npos);
}

}  // namespace
}  // namespace talvoren
