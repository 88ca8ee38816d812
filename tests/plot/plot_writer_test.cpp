/*
 * Checks that a job written entry by entry always keeps room for its trailer. A PlotWriter fills
 * the buffer through put and putAll, which return false once the body has no room left, and finish
 * then adds the trailer and the end marker and reports the fill level to the host. When something
 * was refused, the host also gets one message box saying that the job was cut.
 */
#include "plot/plot_writer.h"

#include <gtest/gtest.h>

#include "support/job_entries.h"
#include "support/recording_host.h"

namespace talvoren {
namespace {

// Writes body entries until the writer refuses one, then the four-entry trailer.
std::size_t fillAndFinish(PlotBuffer& buffer, test::RecordingHost& host) {
  // The 4 reserves room for the three trailer entries passed to finish and the "ENDE" behind them.
  PlotWriter writer(buffer, JobScale(), 4);
  std::size_t written = 0;
  while (writer.put(JobEntry::move({1, 1})))
    ++written;
  writer.finish(host, {JobEntry::penUp(), JobEntry::prompt("ende"), JobEntry::select(0)});
  return written;
}

TEST(PlotWriterTest, AJobThatFitsEndsWithItsTrailerAndNoMessage) {
  PlotBuffer buffer;
  test::RecordingHost host;
  PlotWriter writer(buffer, JobScale(), 4);
  ASSERT_TRUE(writer.put(JobEntry::select(1)));
  ASSERT_TRUE(writer.putAll({JobEntry::move({30, 30}), JobEntry::penDown(), JobEntry::penUp()}));
  writer.finish(host, {JobEntry::penUp(), JobEntry::prompt("ende"), JobEntry::select(0)});
  // One entry, a group of three and a trailer of three fill entries 0 to 6, so the marker stands
  // at 7.
  EXPECT_EQ(buffer.endIndex(), 7u);
  EXPECT_EQ(test::entryText(buffer, 4), "PU;");
  EXPECT_EQ(test::entryText(buffer, 6), "SP0;");
  EXPECT_FALSE(writer.cut());
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(host.buffNutz, "0 %");
}

TEST(PlotWriterTest, AFullJobKeepsItsTrailerInsideTheTableAndSaysItWasCut) {
  PlotBuffer buffer;
  test::RecordingHost host;
  const std::size_t written = fillAndFinish(buffer, host);
  // 50001 - 4 = 49997 body entries; the trailer takes 49997 to 49999 and "ENDE" the last slot,
  // 50000.
  EXPECT_EQ(written, buffer.tableSize() - 4);
  EXPECT_EQ(buffer.endIndex(), buffer.capacity());
  EXPECT_EQ(test::entryText(buffer, buffer.capacity() - 1), "SP0;");
  EXPECT_EQ(host.buffNutz, "100 %");
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0],
            "MessageBox: Puffer voll (50000 Einträge): der Auftrag wurde gekürzt. "
            "PUFFERGROESSE in Talvoren.ini erhöhen.");
}

TEST(PlotWriterTest, AGroupThatDoesNotFitIsLeftOutWhole) {
  PlotBuffer buffer;
  test::RecordingHost host;
  PlotWriter writer(buffer, JobScale(), 4);
  // Stops as soon as three more entries no longer fit. Writing the group one entry at a time could
  // then leave a move without its pen entries, so next() must not advance at all.
  while (!writer.full(3))
    writer.put(JobEntry::penUp());
  const std::size_t before = writer.next();
  EXPECT_FALSE(writer.putAll({JobEntry::move({1, 1}), JobEntry::penDown(), JobEntry::penUp()}));
  EXPECT_EQ(writer.next(), before);
  EXPECT_TRUE(writer.cut());
}

TEST(PlotWriterTest, ALargerCapacityHoldsMoreThanTheDefault) {
  PlotBuffer buffer(250000);
  test::RecordingHost host;
  PlotWriter writer(buffer, JobScale(), 4);
  for (int i = 0; i < 120000; ++i)
    ASSERT_TRUE(writer.put(JobEntry::move({1, 1})));
  writer.finish(host, {JobEntry::penUp(), JobEntry::prompt("ende"), JobEntry::select(0)});
  EXPECT_EQ(buffer.endIndex(), 120003u);
  // 120003 of 250000 is 48.0012 %.
  EXPECT_EQ(host.buffNutz, "48 %");
  EXPECT_TRUE(host.boxes.empty());
}

}  // namespace
}  // namespace talvoren
