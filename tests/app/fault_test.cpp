// Faults on the way out must lose nothing: the previous file stays as it was and the user is told.

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "app/file_dialogs.h"
#include "app/morvel.h"
#include "support/file_size_limit.h"
#include "support/job_entries.h"
#include "support/started_program.h"
#include "support/temp_dir.h"

namespace talvoren {
namespace {

using test::FileSizeLimit;

// A started program with a job of a thousand entries in its buffer, far more bytes than the
// file size limits below let through.
struct ProgramWithLongJob : test::StartedProgram {
  ProgramWithLongJob() {
    std::size_t i = 0;
    for (int k = 0; k < 500; ++k) {
      test::setEntry(morvel->plotBuffer(), i++, "PU;");
      test::setEntry(morvel->plotBuffer(), i++, "PA" + std::to_string(k * 30) + ",300;");
    }
    test::setEntry(morvel->plotBuffer(), i, "ENDE");
  }
};

class FullDiskTest : public testing::TestWithParam<int> {};

TEST_P(FullDiskTest, ASaveThatRunsOutOfSpaceKeepsThePreviousFile) {
  ProgramWithLongJob p;
  const std::string target = p.dir.write("board.out", "the previous good file");
  {
    FileSizeLimit limit(64);
    p.saveAs(target, GetParam());
  }
  EXPECT_EQ(test::readFile(target), "the previous good file");
  ASSERT_EQ(p.host.boxes.size(), 1u);
  EXPECT_EQ(p.host.boxes[0], "ErrorBox: Fehler beim Speichern von: " + target + " (Datei zu groß)");
  // Nothing half-written is left beside it either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(p.dir.path()), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, FullDiskTest,
                         testing::Values(kSaveHpgl, kSaveBmp, kSaveDxf, kSaveGcode));

TEST(FaultTest, ASaveIntoAVanishedDirectoryIsReportedAndWritesNothing) {
  ProgramWithLongJob p;
  const std::string gone = p.dir.file("gone");
  std::filesystem::create_directory(gone);
  std::filesystem::remove(gone);
  p.saveAs(gone + "/board.plt", kSaveHpgl);
  EXPECT_EQ(p.host.boxes, std::vector<std::string>{
                              "MessageBox: Fehler beim Speichern von: " + gone + "/board.plt"});
  EXPECT_FALSE(std::filesystem::exists(gone));
}

}  // namespace
}  // namespace talvoren
