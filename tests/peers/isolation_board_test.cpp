// Isolation milling of a real board: the top copper of gerbv's eaglecad1 example, rendered by
// gerbv at 1000 dpi and made a 1-bit bitmap with its resolution by ImageMagick. A 0.2 mm tool,
// two passes, 25 % overlap (the shipped settings). The job is judged by a milling simulation on
// a grid twice as fine as the pixels, the G-code by the side its cuts leave the copper on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "milling_simulation.h"
#include "platform/bmp_codec.h"
#include "support/board_render.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "vector/narrow_places.h"

namespace talvoren {
namespace {

constexpr const char* kLayer = "/usr/share/doc/gerbv/examples/eaglecad1/top-cop.gbx";
constexpr double kPixelsPerMm = 1000 / 25.4;
constexpr double kToolPx = 0.2 * kPixelsPerMm;
// The picture's 1000 dpi make its factor 1: a pixel is a plot unit, 100 / 3939 mm.
constexpr double kMmPerPixel = 100.0 / 3939.0;

// The cuts of a G-code program: from each plunge below the surface to the next lift, in
// machine millimetres.
std::vector<test::Cut> cutsOfGcode(const std::string& program) {
  std::vector<test::Cut> cuts;
  test::Spot at;
  bool down = false;
  for (const std::string& line : test::linesOf(program)) {
    std::istringstream words(line);
    std::string word;
    test::Spot to = at;
    bool moved = false;
    double z = 1;
    bool zGiven = false;
    while (words >> word) {
      if (word[0] == 'X') to.x = std::stod(word.substr(1)), moved = true;
      if (word[0] == 'Y') to.y = std::stod(word.substr(1)), moved = true;
      if (word[0] == 'Z') z = std::stod(word.substr(1)), zGiven = true;
    }
    if (zGiven) {
      if (z < 0 && !down) cuts.push_back({at});
      down = z < 0;
    }
    if (moved) {
      at = to;
      if (down) cuts.back().push_back(at);
    }
  }
  return cuts;
}

// The loops of a cut: wherever it comes back to a point it passed, the stretch from there. The
// job joins rings into longer cuts, each ring coming back to where it was entered.
std::vector<test::Cut> loopsOf(const std::vector<test::Cut>& cuts) {
  std::vector<test::Cut> loops;
  for (const test::Cut& cut : cuts) {
    std::size_t from = 0;
    for (std::size_t j = 1; j < cut.size(); ++j)
      for (std::size_t i = from; i + 2 < j; ++i)
        if (cut[i].x == cut[j].x && cut[i].y == cut[j].y) {
          loops.emplace_back(cut.begin() + static_cast<long>(i),
                             cut.begin() + static_cast<long>(j) + 1);
          from = j;
          break;
        }
  }
  return loops;
}

class IsolationBoardTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string render =
        "gerbv -x png -D 1000 -b '#ffffff' -f '#000000' -o " +
        test::shellQuote(dir_.file("b.png")) + " " + kLayer + " 2>/dev/null && convert " +
        test::shellQuote(dir_.file("b.png")) +
        " -threshold 50% -type bilevel -density 1000 -units PixelsPerInch BMP3:" +
        test::shellQuote(dir_.file("board.bmp"));
    const auto r = test::runCommand(render);
    ASSERT_EQ(r.status, 0) << r.err;
    board_ = readBmpFile(dir_.file("board.bmp"));
    ASSERT_GT(board_.width(), 3000);
  }

  test::CommandResult cli(const std::string& ini, const std::string& args) {
    dir_.write("iso.ini", "[TALVOREN]\nPUFFERGROESSE=1000000\n" + ini);
    return test::runCliIn(dir_.path(), "--ini iso.ini " + args);
  }

  test::TempDir dir_;
  Picture board_;
};

TEST_F(IsolationBoardTest, TheToolTouchesNoCopperAndEveryNetIsIsolatedOrMarked) {
  const auto r = cli("", "open board.bmp isolate save bmp marked.bmp dump");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<test::Cut> cuts = test::cutsOfJob(test::linesOf(r.out), 1, 1);
  std::size_t points = 0;
  for (const test::Cut& cut : cuts)
    points += cut.size();
  ASSERT_GT(points, 1000u);  // the rings round the board's 86 copper areas

  const test::CopperAreas copper = test::copperAreasOf(board_);
  test::MilledGrid grid(board_.width(), board_.height(), 2);
  grid.mill(cuts, kToolPx / 2);
  const auto deep = grid.copperCutTooDeep(copper);
  EXPECT_TRUE(deep.empty()) << deep.size() << " copper pixels cut, the first at (" << deep[0].first
                            << ", " << deep[0].second << ")";

  const Picture marked = readBmpFile(dir_.file("marked.bmp"));
  const auto markedPairs =
      test::markedPairs(marked, copper, kNarrowPlaceColor, static_cast<int>(std::ceil(kToolPx)));
  for (const auto& pair : grid.connectedPairs(copper))
    EXPECT_TRUE(markedPairs.count(pair))
        << "areas " << pair.first << " and " << pair.second << " connected without a mark";
  // The copper stays in the picture.
  for (int y = 0; y < board_.height(); ++y)
    for (int x = 0; x < board_.width(); ++x)
      if (board_.pixel(x, y) == clBlack) {
        ASSERT_EQ(marked.pixel(x, y), clBlack) << x << "," << y;
      }
}

// Copper inside a closed cut lies on its right when it runs clockwise seen from above.
TEST_F(IsolationBoardTest, TheGcodeMillsInTheDirectionSet) {
  const test::CopperAreas copper = test::copperAreasOf(board_);
  for (const bool climb : {true, false}) {
    const auto r = cli(std::string("[ISOLATION]\nRICHTUNG=") + (climb ? "GLEICHLAUF" : "GEGENLAUF"),
                       "open board.bmp isolate optimise save nc board.nc");
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(dir_.file("board.nc"));
    const std::string program((std::istreambuf_iterator<char>(in)), {});
    int closed = 0;
    int wrong = 0;
    for (const test::Cut& cut : loopsOf(cutsOfGcode(program))) {
      if (cut.size() < 4 || cut.front().x != cut.back().x || cut.front().y != cut.back().y)
        continue;
      // A loop the tool's disc covers whole (a few pixels of a border where rings meet) mills a
      // spot, not an edge: it has no side to keep.
      const auto [left, right] = std::minmax_element(
          cut.begin(), cut.end(), [](test::Spot a, test::Spot b) { return a.x < b.x; });
      const auto [top, bottom] = std::minmax_element(
          cut.begin(), cut.end(), [](test::Spot a, test::Spot b) { return a.y < b.y; });
      if (std::max(right->x - left->x, bottom->y - top->y) < kToolPx * kMmPerPixel) continue;
      ++closed;
      // The copper pixel nearest to the cut's first point, in machine millimetres.
      const test::Spot first{cut[0].x / kMmPerPixel, -cut[0].y / kMmPerPixel};
      test::Spot nearest{};
      double best = 1e9;
      const int window = static_cast<int>(2 * kToolPx) + 2;
      for (int y = std::max(0, int(first.y) - window);
           y < std::min(copper.height, int(first.y) + window); ++y)
        for (int x = std::max(0, int(first.x) - window);
             x < std::min(copper.width, int(first.x) + window); ++x)
          if (copper.at(x, y) != 0 && std::hypot(x - first.x, y - first.y) < best) {
            best = std::hypot(x - first.x, y - first.y);
            nearest = {x * kMmPerPixel, -y * kMmPerPixel};
          }
      if (best > 1e8) continue;
      const bool inside = test::insideCut(cut, nearest);
      const double area = test::signedAreaInMachine(cut, false);
      if ((inside ? area < 0 : area > 0) != climb) ++wrong;
    }
    EXPECT_GT(closed, 100) << (climb ? "climb" : "conventional");
    EXPECT_EQ(wrong, 0) << "of " << closed << " closed cuts, "
                        << (climb ? "climb" : "conventional");
  }
}

// Real boards, each layer opened as a user opens it (drawn by libgerbv at 1000 dpi): gerbv's own
// examples, and boards of KiCad's demos plotted by KiCad itself. The job is judged by a sweep of
// the tool over the pixels and the regions of board it leaves, counted here: with
// ENGSTELLEN=MELDEN the notice reports exactly the joins counted, and each region that joins
// copper is marked; with TRENNEN none is left.
struct RealLayer {
  const char* name;
  const char* file;   // a Gerber layer, or a KiCad board
  const char* layer;  // for a KiCad board: "F_Cu" or "B_Cu"
  double toolMm;
};

void PrintTo(const RealLayer& l, std::ostream* os) {
  *os << l.name;
}

// The joins the notice reports: the counts of its "Kurzschluss bleibt: N ..." lines.
int reportedShorts(const std::string& trace) {
  int count = 0;
  const std::string head = "Kurzschluss bleibt: ";
  for (std::size_t at = trace.find(head); at != std::string::npos; at = trace.find(head, at + 1))
    count += std::stoi(trace.substr(at + head.size()));
  return count;
}

class RealBoardShortTest : public testing::TestWithParam<RealLayer> {};

TEST_P(RealBoardShortTest, ReportsEveryJoinItLeavesAndSeparatesThemWhenAsked) {
  const RealLayer& l = GetParam();
  test::TempDir dir;
  // The layer under a name the Open command takes for Gerber.
  std::string layer = dir.file("layer.gbr");
  if (*l.layer != 0) {
    const auto plotted = test::runCommand(
        "/usr/bin/python3 " +
        test::shellQuote(test::sourceDir() + "/tests/support/plot_kicad_board.py") + " " +
        test::shellQuote(l.file) + " " + test::shellQuote(dir.path()) + " 2>&1");
    ASSERT_EQ(plotted.status, 0) << plotted.out;
    const std::string board = std::filesystem::path(l.file).stem().string();
    layer = dir.file(board + "-" + l.layer + ".gbr");
  } else {
    ASSERT_EQ(
        test::runCommand("zcat -f " + test::shellQuote(l.file) + " > " + test::shellQuote(layer))
            .status,
        0);
  }
  for (const char* mode : {"MELDEN", "TRENNEN"}) {
    dir.write("iso.ini", "[TALVOREN]\nPUFFERGROESSE=2000000\n[ISOLATION]\nWERKZEUG_MM=" +
                             std::to_string(l.toolMm) + "\nENGSTELLEN=" + mode + "\n");
    const auto r =
        test::runCliIn(dir.path(), "--ini iso.ini --trace open " + test::shellQuote(layer) +
                                       " save bmp board.bmp isolate save bmp "
                                       "marked.bmp dump");
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture board = readBmpFile(dir.file("board.bmp"));
    ASSERT_TRUE(board.resolution());
    const test::CopperAreas copper = test::copperAreasOf(board);
    // A layer's job has the board's size: a pixel is one plot unit.
    test::MilledGrid pixels(board.width(), board.height(), 1);
    pixels.mill(test::cutsOfJob(test::linesOf(r.out), 1, 1),
                l.toolMm * board.resolution()->xPerMm / 2);
    const test::UnmilledBoard left(copper, pixels);
    EXPECT_EQ(reportedShorts(r.err), left.joins()) << mode;
    if (std::string(mode) == "TRENNEN") {
      EXPECT_EQ(left.joins(), 0);
      continue;
    }
    // Every region that joins copper is marked somewhere in it.
    const Picture marked = readBmpFile(dir.file("marked.bmp"));
    std::set<std::uint32_t> markedRegions;
    for (int y = 0; y < board.height(); ++y)
      for (int x = 0; x < board.width(); ++x)
        if (marked.pixel(x, y) == kNarrowPlaceColor && left.joining(x, y))
          markedRegions.insert(left.region(x, y));
    for (const auto& [x, y] : left.joiningRegions())
      EXPECT_TRUE(markedRegions.count(left.region(x, y)))
          << "the region at (" << x << ", " << y << ") joins copper unmarked";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layers, RealBoardShortTest,
    testing::Values(
        RealLayer{"Eaglecad1Top", test::kEagleTopCopper, "", 0.2},
        RealLayer{"Ekf2Layer1", test::kEkf2Layer1, "", 0.2},
        RealLayer{"ProtelPnpTop", "/usr/share/doc/gerbv/examples/protel-pnp/SE_SG_IF_V2.GTL", "",
                  0.2},
        RealLayer{"HellboardFront", "/usr/share/doc/gerbv/examples/hellboard/hellboard.front.gbr",
                  "", 0.2},
        RealLayer{"PicProgrammerFront",
                  "/usr/share/kicad/demos/pic_programmer/pic_programmer.kicad_pcb", "F_Cu", 0.2},
        RealLayer{"PicProgrammerBack",
                  "/usr/share/kicad/demos/pic_programmer/pic_programmer.kicad_pcb", "B_Cu", 0.2},
        RealLayer{"StickHubFront", "/usr/share/kicad/demos/stickhub/StickHub.kicad_pcb", "F_Cu",
                  0.2},
        RealLayer{"StickHubFrontFineTool", "/usr/share/kicad/demos/stickhub/StickHub.kicad_pcb",
                  "F_Cu", 0.1}),
    [](const testing::TestParamInfo<RealLayer>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace talvoren
