#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

TEST(TextEncodingTest, TellsUtf8FromOtherBytes) {
  struct Case {
    std::string bytes;
    bool utf8;
  };
  const Case cases[] = {
      {"", true},
      {"Bereit", true},
      {"Gr\xc3\xb6\xc3\x9f"
       "e \xe2\x82\xac \xf0\x9f\x94\xa9",
       true},
      {"Gr\xf6\xdf"
       "e",
       false},                          // Latin-1
      {"\xc3", false},                  // cut short
      {"\xe2\x82", false},              // cut short
      {"\xc0\x80", false},              // a NUL written long
      {"\xe0\x80\xaf", false},          // '/' written long
      {"\xed\xa0\x80", false},          // a surrogate
      {"\xf4\x90\x80\x80", false},      // past U+10FFFF
      {"\x80", false},                  // a continuation alone
      {"\xf8\x88\x80\x80\x80", false},  // five bytes
  };
  for (const Case& c : cases)
    EXPECT_EQ(isUtf8(c.bytes), c.utf8) << c.bytes;
}

// Every byte as iconv reads Windows-1252, and the five it leaves free as Latin-1 has them.
TEST(TextEncodingTest, ReadsWindows1252AsIconvDoes) {
  test::TempDir dir;
  std::string bytes;
  for (int b = 0x20; b < 0x100; ++b)
    if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
      bytes += static_cast<char>(b);
  const std::string file = dir.write("ansi.txt", bytes);
  const auto iconv = test::runCommand("iconv -f WINDOWS-1252 -t UTF-8 " + test::shellQuote(file));
  ASSERT_EQ(iconv.status, 0) << iconv.err;
  EXPECT_EQ(utf8FromWindows1252(bytes), iconv.out);
  EXPECT_EQ(utf8FromWindows1252("\x81\x9d"), "\xc2\x81\xc2\x9d");
}

}  // namespace
}  // namespace talvoren
