/*
 * Checks how settings are read from an INI file, from the text of a single integer up to the
 * finished ConvertSettings. Most tests write a file through load() and query the IniFile it
 * returns, which gives back the caller's default where it finds no usable value.
 * readConvertSettings builds on that lookup and then narrows each number, so its expected values
 * mix file contents, defaults and cut-off numbers.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/start_settings.h"
#include "platform/io_error.h"
#include "support/temp_dir.h"

namespace talvoren {
namespace {

struct IntegerCase {
  const char* text;
  bool isInteger;
  long long value;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the type's namespace.
// Failures then show the text instead of raw bytes.
void PrintTo(const IntegerCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class IniIntegerTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(IniIntegerTest, ReadsDecimalWithSignAndHexWithEitherPrefix) {
  // No case expects -12345, so a call that returns true without storing a value fails.
  long long value = -12345;
  EXPECT_EQ(parseIniInteger(GetParam().text, value), GetParam().isInteger);
  if (GetParam().isInteger) {
    EXPECT_EQ(value, GetParam().value);
  }
}

// Without a prefix "1E" is no number. 65566 comes through whole, since cutting to 16 bits happens
// only in readConvertSettings. The last text is beyond 64 bits and is refused rather than wrapped.
const IntegerCase kIntegerCases[] = {
    {"30", true, 30},   {"+7", true, 7},        {"-5", true, -5},
    {"0x1E", true, 30}, {"0X1e", true, 30},     {"$1E", true, 30},
    {"$ff", true, 255}, {"65566", true, 65566}, {"0", true, 0},
    {"", false, 0},     {"1E", false, 0},       {"$", false, 0},
    {"0x", false, 0},   {"1.5", false, 0},      {"12abc", false, 0},
    {"- 5", false, 0},  {"dreißig", false, 0},  {"99999999999999999999", false, 0},
};

INSTANTIATE_TEST_SUITE_P(Texts, IniIntegerTest, testing::ValuesIn(kIntegerCases));

// GoogleTest builds a new fixture object for each test, so each has its own TempDir.
class IniFileTest : public testing::Test {
 protected:
  IniFile load(const std::string& text) { return IniFile::load(dir.write("Talvoren.ini", text)); }
  test::TempDir dir;
};

TEST_F(IniFileTest, SectionsAndKeysCompareWithoutCase) {
  const IniFile ini =
      load("; Kommentar\n[bmpConvert]\n  PixProMM = 7 \r\n[Talvoren]\nstartmsg=Bereit\n");
  EXPECT_TRUE(ini.exists());
  // The blanks around key and value and the carriage return before the line end must not keep the
  // 7 from being read.
  EXPECT_EQ(ini.readInteger("BMPCONVERT", "PIXPROMM", 4), 7);
  EXPECT_EQ(ini.readInteger("bmpconvert", "pixpromm", 4), 7);
  EXPECT_EQ(ini.readString("TALVOREN", "STARTMSG", "Ini-Datei fehlt"), "Bereit");
}

TEST_F(IniFileTest, AMissingSectionKeyOrNonIntegerGivesTheDefault) {
  const IniFile ini = load("[BMPCONVERT]\nRASTER=zwei\nRASTERHOR=\n[OTHER]\nPIXPROMM=9\n");
  EXPECT_EQ(ini.readInteger("BMPCONVERT", "RASTER", 2), 2);
  EXPECT_EQ(ini.readInteger("BMPCONVERT", "RASTERHOR", 6), 6);
  // PIXPROMM exists only under OTHER, and a key of another section must not be found.
  EXPECT_EQ(ini.readInteger("BMPCONVERT", "PIXPROMM", 4), 4);
  EXPECT_EQ(ini.readInteger("FEHLT", "RASTER", 5), 5);
  EXPECT_EQ(ini.readString("FEHLT", "STARTMSG", "Ini-Datei fehlt"), "Ini-Datei fehlt");
}

TEST_F(IniFileTest, AMissingFileReadsAsEmpty) {
  const IniFile ini = IniFile::load(dir.file("fehlt.ini"));
  // exists() is what tells a missing file apart from one without entries; load() does not throw
  // for it.
  EXPECT_FALSE(ini.exists());
  EXPECT_EQ(ini.readInteger("BMPCONVERT", "RASTER", 2), 2);
  EXPECT_EQ(ini.readString("TALVOREN", "STARTMSG", "Ini-Datei fehlt"), "Ini-Datei fehlt");
}

// A file saved by a Windows editor: its "ANSI" text or UTF-8 with a byte-order mark before the
// first section.
TEST_F(IniFileTest, TextIsReadAsUtf8OrElseAsWindows1252) {
  // The literal is split after \xdf because a hex escape swallows every hex digit that follows,
  // and the next letter is an e. These bytes are not valid UTF-8, which brings in the Windows-1252
  // reading.
  EXPECT_EQ(load("[TALVOREN]\nSTARTMSG=Gr\xf6\xdf"
                 "e \x84"
                 "ok\x93 \x80\n")
                .readString("TALVOREN", "STARTMSG", ""),
            "Größe „ok“ €");
  EXPECT_EQ(load("[TALVOREN]\nSTARTMSG=Größe\n").readString("TALVOREN", "STARTMSG", ""), "Größe");
  const IniFile marked = load("\xEF\xBB\xBF[BMPCONVERT]\nPIXPROMM=7\n");
  // If the mark stayed in front of the bracket, the section would not be found and the result
  // would be 4.
  EXPECT_EQ(marked.readInteger("BMPCONVERT", "PIXPROMM", 4), 7);
}

TEST_F(IniFileTest, AFolderIsNoSettingsFile) {
  try {
    IniFile::load(dir.path());
    FAIL() << "read a folder as settings";
  } catch (const IoError& e) {
    EXPECT_EQ(e.what(), "Ordner statt Datei: " + dir.path());
  }
}

TEST_F(IniFileTest, TextsAreCutTo2047CharactersAndKeepAnEqualsSign) {
  const std::string longText(3000, 'x');
  const IniFile ini = load("[TALVOREN]\nSTARTMSG=" + longText + "\nOTHER=a=b\n");
  EXPECT_EQ(ini.readString("TALVOREN", "STARTMSG", ""), longText.substr(0, 2047));
  // Only the first equals sign separates key and value, and the overlong line before does not
  // disturb this one.
  EXPECT_EQ(ini.readString("TALVOREN", "OTHER", ""), "a=b");
}

TEST_F(IniFileTest, ConvertSettingsKeepTheLow16BitsOfEachValue) {
  const ConvertSettings s = readConvertSettings(
      load("[bmpconvert]\nbmpxfaktor=0x1E\nBmpYFaktor=$1E\nRASTER=65566\nRasterHor=-1\n"
           "PIXPRODRILL=dreißig\nPIXPRODRILLMIN=70000\n"));
  const std::vector<int> values = {s.Raster,         s.RasterHor,   s.PixProDrill,
                                   s.PixProDrillMin, s.BmpXFaktor,  s.BmpYFaktor,
                                   s.WinkelDiff,     s.PixProLinie, s.PixProMM};
  // 65566 - 65536 gives 30, -1 becomes 65535 and 70000 - 65536 gives 4464. The unreadable
  // PIXPRODRILL falls back to 30, and the last three are absent from the file.
  EXPECT_EQ(values, (std::vector<int>{30, 65535, 30, 4464, 30, 30, 3, 1, 4}));
}

TEST_F(IniFileTest, ConvertSettingsOfAMissingFileAreTheDefaults) {
  const ConvertSettings s = readConvertSettings(IniFile::load(dir.file("fehlt.ini")));
  const std::vector<int> values = {s.Raster,         s.RasterHor,   s.PixProDrill,
                                   s.PixProDrillMin, s.BmpXFaktor,  s.BmpYFaktor,
                                   s.WinkelDiff,     s.PixProLinie, s.PixProMM};
  EXPECT_EQ(values, (std::vector<int>{2, 6, 30, 10, 30, 30, 3, 1, 4}));
}

}  // namespace
}  // namespace talvoren
