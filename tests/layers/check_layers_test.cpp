// scripts/check_layers.sh on a source planted in a layer's folder: the includes that the build
// refuses too, and the spellings that the build alone would let through (angle brackets, "../").

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

struct PlantedCase {
  const char* layer;
  // The whole directive as it stands in the source, because the check quotes it verbatim in its
  // message, odd spacing included.
  const char* include;
  const char* fault;  // what the check says; nullptr: the include is accepted
};

void PrintTo(const PlantedCase& c, std::ostream* os) {
  *os << c.layer << ": " << c.include;
}

class CheckLayersTest : public testing::TestWithParam<PlantedCase> {};

// The script gets nothing but the path of the planted file, and the file's text does not name its
// layer, so the folder under src/ is what decides which rules apply.
TEST_P(CheckLayersTest, JudgesAPlantedInclude) {
  const PlantedCase& c = GetParam();
  const test::TempDir dir;
  const std::string folder = dir.file(std::string("src/") + c.layer);
  std::filesystem::create_directories(folder);
  const std::string planted = dir.write(std::string("src/") + c.layer + "/planted.cpp",
                                        std::string("#include <string>\n") + c.include + "\n");
  const test::CommandResult r =
      test::runCommand(test::shellQuote(test::sourceDir() + "/scripts/check_layers.sh") + " " +
                       test::shellQuote(planted));
  if (c.fault == nullptr) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return;
  }
  EXPECT_EQ(r.status, 1);
  // Comparing the whole output also proves that a line is reported once. "../app/morvel.h" in
  // platform/ breaks two rules, the climbing and the layering, yet only the climbing is named and
  // the count stays 1.
  EXPECT_EQ(r.err, "check_layers: " + planted + ":2: " + c.fault + " (" + c.include + ")\n" +
                       "check_layers: 1 include(s) break the layering\n");
}

// A new row needs the exact wording of the script's message in its third field, or nullptr if the
// script has to accept the include without any output.
INSTANTIATE_TEST_SUITE_P(
    IncludeTable, CheckLayersTest,
    testing::Values(
        PlantedCase{"platform", "#include \"platform/picture.h\"", nullptr},
        PlantedCase{"vector", "#include \"platform/picture.h\"", nullptr},
        PlantedCase{"cli", "#include \"app/morvel.h\"", nullptr},
        // The standard header is no layer, though it has a layer's name.
        PlantedCase{"app", "#include <vector>", nullptr},
        PlantedCase{"gui", "#include <QWidget>", nullptr},
        PlantedCase{"platform", "#include \"app/morvel.h\"", "platform/ may not include app/"},
        PlantedCase{"vector", "#include \"raster/line_scan.h\"", "vector/ may not include raster/"},
        PlantedCase{"gerber", "#include \"plot/plot_buffer.h\"", "gerber/ may not include plot/"},
        PlantedCase{"platform", "#include <vector/isolation.h>",
                    "our own headers are included in quotes, not angle brackets"},
        PlantedCase{"app", "#  include <platform/picture.h>",
                    "our own headers are included in quotes, not angle brackets"},
        PlantedCase{"platform", "#include \"../app/morvel.h\"",
                    "an include never climbs out of its folder with ../"},
        PlantedCase{"app", "#include \"vector/../raster/line_scan.h\"",
                    "an include never climbs out of its folder with ../"},
        PlantedCase{"plot", "#include <QString>", "only gui/ includes Qt headers"}));

}  // namespace
}  // namespace talvoren
