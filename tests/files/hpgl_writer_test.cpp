/*
 * Pins the HP-GL output byte for byte, for whole jobs and for a single line, then feeds written
 * bytes to the plot reader to show what a saved job keeps.
 */
#include "plot/hpgl_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/plot_file_reader.h"
#include "support/job_entries.h"
#include "support/recording_host.h"

namespace talvoren {
namespace {

using test::bufferOf;

TEST(HpglWriterTest, TheEmptyJobGivesNoBytes) {
  EXPECT_EQ(hpglBytes(PlotBuffer()), "");
}

TEST(HpglWriterTest, WritesEveryEntryAsStoredWithCrLfAndNoLineForTheEnd) {
  // "ENDE" lands at index 6. The lower-case "ende" at index 5 is an ordinary entry and must not
  // stop the output.
  PlotBuffer buffer = bufferOf(
      {"SP1;", "PU;", "DSBitte Fraesteil 0,0 montieren;", "WK;", std::string(40, 'D'), "ende"});
  // Entries behind the end marker keep old texts and are never written.
  test::setEntry(buffer, 7, "PA1,1;");
  EXPECT_EQ(hpglBytes(buffer), "SP1;\r\nPU;\r\nDSBitte Fraesteil 0,0 montieren;\r\nWK;\r\n" +
                                   std::string(40, 'D') + "\r\nende\r\n");
}

TEST(HpglWriterTest, AppendsOneLineForTheTransmission) {
  std::string bytes = "PU;\r\n";
  // The byte above ASCII must pass through unconverted, behind the text already in the string.
  appendHpglLine(bytes, JobEntry::raw("PA10,\xDF;"));
  EXPECT_EQ(bytes, "PU;\r\nPA10,\xDF;\r\n");
}

TEST(HpglWriterTest, AWrittenJobReadsBackWithItsMovesAndPensFramedAsARead) {
  const PlotBuffer saved =
      bufferOf({"SP1;", "PU;", "DSLeiterplatte 0,0 Montieren;", "WK;", "PA30,60;", "PD;",
                "PA90,60;", "PA-9,0;", "PU;", "PA120,150;", "PD;", "PU;", "SP2;", "PU;",
                "DS Leiterplatte bohren ist beendet;", "SP0;"});
  test::RecordingHost host;
  PlotBuffer read;
  readPlotBytes(host, read, JobScale(), hpglBytes(saved));
  // Of 16 saved entries the reader drops both DS labels and WK; its frame adds two in front and
  // three behind: 13 + 5 = 18.
  const std::vector<std::string> expected = {
      "PU;",        "SP1;", "SP1;", "PU;",  "PA30,60;", "PD;",  "PA90,60;", "PA-9,0;", "PU;",
      "PA120,150;", "PD;",  "PU;",  "SP2;", "PU;",      "SP0;", "PU;",      "SP0;",    "ENDE"};
  std::vector<std::string> entries;
  // Ending on "ENDE" also proves the job is no longer than expected.
  for (std::size_t i = 0; i < expected.size(); ++i)
    entries.emplace_back(test::entryText(read, i));
  EXPECT_EQ(entries, expected);
}

}  // namespace
}  // namespace talvoren
