/*
 * Exercises the text protocol between a Gerber helper and its reader, and the arithmetic that
 * places a layer on a pixel grid. Replies come either from reply() and literal strings, which pin
 * the format itself, or from the writer functions, which pin that writer and reader agree. They
 * then go through parseGerberReply, whose kind tells which of the result's other fields a test
 * looks at. The placeLayer tests at the end stand apart and need no reply.
 */
#include "platform/gerber_reply.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/text_picture.h"

namespace talvoren {
namespace {

// For a picture the limit counts pixels, not bytes: 1000 x 2 is refused although its bits take
// only 250 bytes. For a drawing it counts lines.
constexpr std::uint64_t kLimit = 1000;

// A reply as the helper writes it, the bits given as bytes.
std::string reply(const std::string& size, const std::string& bits) {
  // The BITS count is taken from the bytes passed in, so it agrees with the data; a wrong length
  // shows only against SIZE.
  return "TALVOREN-GERBER 1\nEXTENT 0.5 1.5 2.5 3.5\nCORNER -1 5\nSIZE " + size + "\nBITS " +
         std::to_string(bits.size()) + "\n" + bits;
}

TEST(GerberReplyTest, BitsBecomeBlackCopperOnWhiteRowByRowFromTheTop) {
  // 10 x 2: row 0 has pixels 0 and 9 set (0x80, 0x40), row 1 pixels 1 to 8 (0x7F, 0x80).
  const std::string bits = {'\x80', '\x40', '\x7F', '\x80'};
  // Each row starts on a new byte with its leftmost pixel in the top bit. Ten pixels therefore
  // take two bytes: pixel 9 is 0x40 of the second one, and the six bits below it are padding.
  const GerberReply r = parseGerberReply(reply("10 2", bits), kLimit);
  ASSERT_EQ(r.kind, GerberReply::Kind::Rendered) << r.reason;
  EXPECT_EQ(r.extent.minX, 0.5);
  EXPECT_EQ(r.extent.maxY, 3.5);
  EXPECT_EQ(r.placement.corner.x, -1);
  EXPECT_EQ(r.placement.corner.y, 5);
  ASSERT_EQ(r.picture.width(), 10);
  ASSERT_EQ(r.picture.height(), 2);
  EXPECT_EQ(r.picture.format(), PixelFormat::Bits1);
  EXPECT_EQ(test::textOf(r.picture), (std::vector<std::string>{"#........#", ".########."}));
}

TEST(GerberReplyTest, TheHelpersOwnHeaderReadsBackWithItsNumbersExact) {
  // 1/3 and 1e-7 compare equal below only if the header writes enough digits to restore a double
  // exactly. maxY lies under minY here, so the reader does not insist on an ordered box.
  const DesignBox extent{-0.254, 1.0 / 3.0, 101.854, 1e-7};
  const LayerPlacement placement{{-2.2595851739020056, 103.85958517390199}, 9, 3};
  // Nine pixels need two bytes a row, six in all. The padding bits are set as well, and the reply
  // is still accepted.
  const std::string bits(gerberRowBytes(9) * 3, '\xFF');
  const GerberReply r =
      parseGerberReply(gerberReplyHeader(extent, placement, false) + bits, kLimit);
  ASSERT_EQ(r.kind, GerberReply::Kind::Rendered) << r.reason;
  EXPECT_EQ(r.extent.minY, 1.0 / 3.0);
  EXPECT_EQ(r.extent.maxY, 1e-7);
  EXPECT_EQ(r.placement.corner.x, -2.2595851739020056);
  EXPECT_EQ(r.picture.pixel(8, 2), clBlack);

  // The flag alone makes this reply too big: 9 x 3 is 27 pixels, far under kLimit. It has no bits
  // after the header but still carries the size that was wanted.
  const GerberReply big = parseGerberReply(gerberReplyHeader(extent, placement, true), kLimit);
  EXPECT_EQ(big.kind, GerberReply::Kind::TooBig);
  EXPECT_EQ(big.placement.width, 9u);
  EXPECT_EQ(big.placement.height, 3u);

  EXPECT_EQ(parseGerberReply(gerberDrillFileReply(), kLimit).kind, GerberReply::Kind::DrillFile);
  const GerberReply failed = parseGerberReply(gerberFailureReply("kaputt"), kLimit);
  EXPECT_EQ(failed.kind, GerberReply::Kind::Failed);
  EXPECT_EQ(failed.reason, "kaputt");
}

TEST(GerberReplyTest, AMeasuredLayerReadsBackWithBothBoxes) {
  // The two boxes differ by 0.05 on every side, so a reader that swapped them would be noticed.
  const DesignBox extent{73.61, -139.75, 233.73, -40.59};
  const DesignBox paths{73.66, -139.7, 233.68, -40.64};
  const GerberReply r = parseGerberReply(gerberMeasuredReply(extent, paths), kLimit);
  ASSERT_EQ(r.kind, GerberReply::Kind::Measured) << r.reason;
  EXPECT_EQ(r.extent.minX, 73.61);
  EXPECT_EQ(r.extent.maxY, -40.59);
  EXPECT_EQ(r.paths.minX, 73.66);
  EXPECT_EQ(r.paths.maxY, -40.64);
  // One reply has text after its end, the other a PATHS line with three numbers instead of four.
  for (const std::string& bad :
       {gerberMeasuredReply(extent, paths) + "mehr", std::string("TALVOREN-GERBER 1\nEXTENT 0 0 1 "
                                                                 "1\nPATHS 0 0 1\n")})
    EXPECT_EQ(parseGerberReply(bad, kLimit).kind, GerberReply::Kind::Failed) << bad;
}

TEST(GerberReplyTest, ADrawingReadsBackLineByLineAndAnythingElseIsRefused) {
  const DesignBox extent{-1, -2, 3, 4};
  const std::vector<DesignLine> lines = {{{0.1, 1.0 / 3.0}, {-2.5, 7}}, {{-2.5, 7}, {0.1, 0}}};
  const std::string whole = gerberDrawingReply(extent, lines);
  const GerberReply r = parseGerberReply(whole, kLimit);
  ASSERT_EQ(r.kind, GerberReply::Kind::Drawing) << r.reason;
  EXPECT_EQ(r.extent.maxY, 4);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0].from.y, 1.0 / 3.0);
  EXPECT_EQ(r.lines[1].to.x, 0.1);
  // A drawing without lines is a valid reply, not a failure.
  EXPECT_EQ(parseGerberReply(gerberDrawingReply(extent, {}), kLimit).kind,
            GerberReply::Kind::Drawing);

  const std::string head = "TALVOREN-GERBER 1\nEXTENT -1 -2 3 4\n";
  // The first case lacks nothing but the final line end, and the second has three lines under a
  // count of two. The others break the count, a coordinate or the leading L.
  for (const std::string& bad :
       {whole.substr(0, whole.size() - 1), whole + "L 1 2 3 4\n", head + "LINIEN 2\nL 1 2 3 4\n",
        head + "LINIEN 1\nL 1 2 3\n", head + "LINIEN 1\nL 1 2 3 x\n", head + "LINIEN -1\n",
        head + "LINIEN 1\n1 2 3 4\n"}) {
    const GerberReply refused = parseGerberReply(bad, kLimit);
    EXPECT_EQ(refused.kind, GerberReply::Kind::Failed) << bad;
    EXPECT_EQ(refused.reason, "unvollständige oder fehlerhafte Antwort des Hilfsprogramms");
  }
  // Both lines are well formed, so passing the limit of 1 gets a reason of its own.
  EXPECT_EQ(parseGerberReply(gerberDrawingReply(extent, lines), 1).reason,
            "Zeichnung mit mehr Linien als erlaubt");
}

TEST(GerberReplyTest, AnythingButAWholeReplyIsRefusedWithAReason) {
  const std::string malformed = "unvollständige oder fehlerhafte Antwort des Hilfsprogramms";
  // Built from a list of characters because a string literal would end at the zero byte.
  const std::string twoBytes = {'\x80', '\x00'};
  struct Case {
    const char* what;
    std::string bytes;
    std::string reason;
  };
  // A 10 x 2 picture needs four bytes; the cut one has three, the long one five. In the overflow
  // case 2^32 * 2^32 is 2^64, which wraps to 0 in 64 bits and would slip under the limit, so the
  // multiplication has to be guarded.
  const Case cases[] = {
      {"nothing", "", malformed},
      {"another program's output", "P4\n10 2\n", malformed},
      {"header only", "TALVOREN-GERBER 1\n", malformed},
      {"bits cut short", reply("10 2", twoBytes + "\x7F"), malformed},
      {"bits too long", reply("10 2", twoBytes + twoBytes + "x"), malformed},
      {"a count that is not the size",
       "TALVOREN-GERBER 1\nEXTENT 0 0 1 1\nCORNER 0 0\nSIZE 10 2\n"
       "BITS 2\n" +
           twoBytes,
       malformed},
      {"no pixels", reply("0 0", ""), malformed},
      {"negative size", reply("-10 2", twoBytes), malformed},
      {"a number that is none",
       "TALVOREN-GERBER 1\nEXTENT 0 0 nan 1\nCORNER 0 0\nSIZE 8 1\n"
       "BITS 1\n\x80",
       malformed},
      {"a missing number", "TALVOREN-GERBER 1\nEXTENT 0 0 1\nCORNER 0 0\nSIZE 8 1\nBITS 1\n\x80",
       malformed},
      {"two blanks", "TALVOREN-GERBER 1\nEXTENT 0  0 1 1\nCORNER 0 0\nSIZE 8 1\nBITS 1\n\x80",
       malformed},
      {"a size past the limit", reply("1000 2", std::string(250, '\0')), "Bild größer als erlaubt"},
      {"a size whose product overflows", reply("4294967296 4294967296", ""), malformed},
      {"text after the refusal", "TALVOREN-GERBER 1\nBOHRDATEI\nx", malformed},
      {"a reason with control characters", "TALVOREN-GERBER 1\nFEHLER a\rb\n", malformed},
      {"an empty reason", "TALVOREN-GERBER 1\nFEHLER \n", malformed},
  };
  for (const Case& c : cases) {
    const GerberReply r = parseGerberReply(c.bytes, kLimit);
    EXPECT_EQ(r.kind, GerberReply::Kind::Failed) << c.what;
    EXPECT_EQ(r.reason, c.reason) << c.what;
    // A refused reply leaves the picture empty, so no partly read pixels reach the caller.
    EXPECT_EQ(r.picture.width(), 0) << c.what;
  }
}

TEST(GerberReplyTest, APictureWithoutAFrameHasAWholePixelMarginOnTheLayersOwnGrid) {
  // 10 x 5 mm at 10 px/mm with 2 mm: 20 margin pixels a side.
  const LayerPlacement a = placeLayer({0, 0, 10, 5}, 10, 2, std::nullopt);
  EXPECT_EQ(a.width, 140u);
  EXPECT_EQ(a.height, 90u);
  // The corner is the upper left one and y grows upwards: 0 - 2 gives -2, 5 + 2 gives 7.
  EXPECT_DOUBLE_EQ(a.corner.x, -2);
  EXPECT_DOUBLE_EQ(a.corner.y, 7);

  // 2 mm at 39.39 px/mm are 78.78 pixels: 79 whole ones, and the lower-left corner of the
  // extent lies exactly 79 pixels in from the left and up from the bottom.
  const double p = 39.39;
  const LayerPlacement b = placeLayer({3, 4, 5, 4.5}, p, 2, std::nullopt);
  EXPECT_EQ(b.width, 79u * 2 + 79);   // 2 mm: 78.78, so 79
  EXPECT_EQ(b.height, 79u * 2 + 20);  // 0.5 mm: 19.695, so 20
  // The margin grows to whole pixels: 79 / 39.39 is about 2.0056 mm instead of 2. The picture's
  // bottom edge is corner.y minus the height in mm, so what rounding adds to the extent's 19.695
  // pixels ends up at the top.
  EXPECT_NEAR((3 - b.corner.x) * p, 79, 1e-9);
  EXPECT_NEAR((b.corner.y - static_cast<double>(b.height) / p - 4) * p, -79, 1e-9);
}

TEST(GerberReplyTest, APictureInAFrameStartsAtItsCornerAndReachesTheFarEdgesWithTheMargin) {
  const LayerPlacement a = placeLayer({0, 0, 10, 5}, 10, 2, DesignPoint{-5, 10});
  EXPECT_EQ(a.width, 170u);   // from x = -5 to 12
  EXPECT_EQ(a.height, 120u);  // from y = 10 down to -2
  // The frame's corner is taken over unchanged; the margin is added only at the right and bottom.
  EXPECT_EQ(a.corner.x, -5);
  EXPECT_EQ(a.corner.y, 10);

  // A layer wholly left of the frame's corner: no picture.
  const LayerPlacement outside = placeLayer({0, 0, 10, 5}, 10, 2, DesignPoint{20, 10});
  // The layer ends with its margin at x = 12, left of 20. The difference of -80 pixels has to
  // become 0, not a negative or wrapped width.
  EXPECT_EQ(outside.width, 0u);
}

}  // namespace
}  // namespace talvoren
