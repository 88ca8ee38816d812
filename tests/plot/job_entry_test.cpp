#include "plot/job_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace talvoren {
namespace {

std::string spelled(const JobEntry& entry) {
  return std::string(EntryText(entry).view());
}

struct Row {
  std::string_view text;
  EntryKind kind;
  std::string_view spelling;  // what a plot file gets back
};

// Hand-worked: what a plot file's entry means, and how it is written again. A move is read with
// blanks before its numbers and written without them; anything that is no move of ours stays as
// it was.
const Row kRows[] = {
    {"PU;", EntryKind::PenUp, "PU;"},
    {"PD;", EntryKind::PenDown, "PD;"},
    {"WK;", EntryKind::Confirm, "WK;"},
    {"ENDE", EntryKind::End, "ENDE"},
    {"", EntryKind::Empty, ""},
    {"SP1;", EntryKind::Select, "SP1;"},
    {"SP0;", EntryKind::Select, "SP0;"},
    {"DSLeiterplatte 0,0 Montieren;", EntryKind::Prompt, "DSLeiterplatte 0,0 Montieren;"},
    {"DS Bitte Bohrer: 1mm einlegen", EntryKind::Prompt, "DS Bitte Bohrer: 1mm einlegen"},
    {"PA45,75;", EntryKind::Move, "PA45,75;"},
    {"PA-300,-60;", EntryKind::Move, "PA-300,-60;"},
    {"PA 5, 7;", EntryKind::Move, "PA5,7;"},
    {"PA0100,-0;", EntryKind::Move, "PA100,0;"},
    {"PA123456789012,0;", EntryKind::Move, "PA123456789012,0;"},
    {"ZA-1350;", EntryKind::Depth, "ZA-1350;"},
    {"ZA0;", EntryKind::Depth, "ZA0;"},
    {"ZA-0;", EntryKind::Depth, "ZA0;"},
    {"ZA999999999;", EntryKind::Depth, "ZA999999999;"},
    // Not ours, kept as they stand.
    {"PA12a,3000;", EntryKind::Raw, "PA12a,3000;"},
    {"PA10,20,30,40;", EntryKind::Raw, "PA10,20,30,40;"},
    {"PA1234567890123,0;", EntryKind::Raw, "PA1234567890123,0;"},
    {"PA+5,7;", EntryKind::Raw, "PA+5,7;"},
    {"PA1 ,2;", EntryKind::Raw, "PA1 ,2;"},
    {"PA5,7", EntryKind::Raw, "PA5,7"},
    {"PA,7;", EntryKind::Raw, "PA,7;"},
    {"PA-,7;", EntryKind::Raw, "PA-,7;"},
    {"PU", EntryKind::Raw, "PU"},
    {"ZA1.5;", EntryKind::Raw, "ZA1.5;"},
    {"ZA;", EntryKind::Raw, "ZA;"},
    {"ZA-1000000000;", EntryKind::Raw, "ZA-1000000000;"},
    {"ZA 5;", EntryKind::Raw, "ZA 5;"},
    {"SP12;", EntryKind::Raw, "SP12;"},
    {"ende", EntryKind::Raw, "ende"},
    {"ENDE;", EntryKind::Raw, "ENDE;"},
};

TEST(JobEntryTest, ReadsEachTextAndWritesItsOneSpelling) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.text));
    const JobEntry entry = JobEntry::parse(row.text);
    EXPECT_EQ(entry.kind(), row.kind);
    EXPECT_EQ(spelled(entry), row.spelling);
    // Read again, the spelling means the same.
    EXPECT_EQ(JobEntry::parse(spelled(entry)), entry);
  }
}

TEST(JobEntryTest, AMoveHoldsItsPoint) {
  const JobEntry entry = JobEntry::parse("PA 1230, -4560;");
  ASSERT_TRUE(entry.is(EntryKind::Move));
  EXPECT_EQ(entry.point(), (PlotPoint{1230, -4560}));
  EXPECT_EQ(spelled(JobEntry::move({1230, 4560})), "PA1230,4560;");
}

TEST(JobEntryTest, EveryTextIsCutToFortyCharacters) {
  const std::string long41(41, 'x');
  EXPECT_EQ(spelled(JobEntry::raw(long41)), std::string(40, 'x'));
  EXPECT_EQ(spelled(JobEntry::parse(long41)), std::string(40, 'x'));
  // A long prompt loses its end, its ';' included.
  const JobEntry prompt = JobEntry::prompt(std::string(39, 'w'));
  EXPECT_EQ(spelled(prompt), "DS" + std::string(38, 'w'));
  EXPECT_EQ(prompt.words(), std::string(38, 'w'));
  // A move too long to be one of ours is text.
  const JobEntry cut = JobEntry::parse("PA123456789012345678901234567890,12345678901234567890;");
  EXPECT_EQ(cut.kind(), EntryKind::Raw);
  EXPECT_EQ(spelled(cut), "PA123456789012345678901234567890,1234567");
}

TEST(JobEntryTest, APromptsWordsLeaveOutItsMnemonicAndSemicolon) {
  EXPECT_EQ(JobEntry::prompt("Leiterplatte 0,0 Montieren").words(), "Leiterplatte 0,0 Montieren");
  EXPECT_EQ(spelled(JobEntry::prompt("Bitte Bohrer: 1mm einlegen", false)),
            "DSBitte Bohrer: 1mm einlegen");
  EXPECT_EQ(JobEntry::parse("DS;").words(), "");
}

TEST(JobEntryTest, AMoveFarOffIsHeldWhereItsTextStillFits) {
  const JobEntry entry = JobEntry::move({-9'000'000'000'000'000'000, 9'000'000'000'000'000'000});
  EXPECT_EQ(entry.point(), (PlotPoint{-999'999'999'999, 999'999'999'999}));
  const EntryText text(entry);
  EXPECT_EQ(JobEntry::parse(text.view()), entry);
}

TEST(JobEntryTest, ADepthIsHeldToTheMicrometre) {
  EXPECT_EQ(spelled(JobEntry::depth({-1.35})), "ZA-1350;");
  EXPECT_EQ(spelled(JobEntry::depth({-0.0004})), "ZA0;");
  EXPECT_DOUBLE_EQ(JobEntry::parse("ZA-450;").depth().value, -0.45);
  const JobEntry far = JobEntry::depth({-1e12});
  EXPECT_EQ(far.micrometres(), -JobEntry::kDeepestMicrometres);
  EXPECT_EQ(JobEntry::parse(EntryText(far).view()), far);
}

// A reader that keeps a line it cannot read (a G-code program's HP-GL line, say) keeps it as an
// entry that cannot be read wherever it is written: the plot file reads it back as itself, not
// as the move or pen its text would spell there.
TEST(JobEntryTest, AnUnreadableTextThatSpellsAnotherEntryStaysUnreadable) {
  for (const char* text : {"PA1230,4560;", "PU;", "ENDE", "SP1;", "ZA-450;", "DSweiter;"}) {
    const JobEntry raw = JobEntry::raw(text);
    EXPECT_TRUE(raw.is(EntryKind::Raw)) << text;
    EXPECT_EQ(JobEntry::parse(EntryText(raw).view()), raw) << text;
    EXPECT_EQ(raw.storedText(), std::string("#") + text);
  }
  EXPECT_EQ(JobEntry::raw("PA12a,3000;").storedText(), "PA12a,3000;");
}

TEST(JobEntryTest, APenIsOneDigit) {
  EXPECT_EQ(spelled(JobEntry::select(7)), "SP7;");
  EXPECT_EQ(JobEntry::parse("SP7;").pen(), 7);
}

}  // namespace
}  // namespace talvoren
