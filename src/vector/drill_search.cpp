#include "vector/drill_search.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/rounding.h"
#include "plot/buffer_usage.h"
#include "plot/job_frame.h"
#include "plot/plot_writer.h"
#include "plot/setting_check.h"
#include "vector/pixel_tone.h"

namespace talvoren {

namespace {

// Which pixels are light, for the walks that read one pixel after the other: an indexed picture
// with a single dark index (after the conversion to 16 colours, black) compares indexes with it,
// one load a step instead of the index and then its colour. Made anew after every pump, since a
// nested command may put another picture in place; until the next pump the picture keeps its
// size and its array, so the indexes are taken once, as one array of rows.
class LightPixels {
 public:
  explicit LightPixels(const Picture& picture)
      : picture_(picture),
        width_(picture.width()),
        height_(picture.height()),
        dark_(picture.storesIndexes() ? DarkIndexes(picture).onlyDark() : Picture::kNoIndex),
        indexes_(dark_ != Picture::kNoIndex && height_ > 0 ? picture.indexRow(0) : nullptr) {}

  bool operator()(int x, int y) const {
    if (indexes_ == nullptr) return !isDark(picture_.pixel(x, y));
    // Outside the picture reads as white.
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(width_) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(height_))
      return true;
    return indexes_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(x)] != dark_;
  }

 private:
  const Picture& picture_;
  int width_;
  int height_;
  std::uint32_t dark_;
  const std::uint8_t* indexes_;
};

struct Step {
  int dx;
  int dy;
};

// The walk's states: right along the top, down the right side, left along the bottom, up the
// left side. Each tries its first direction, then its second.
constexpr Step kFirstDirection[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
constexpr Step kSecondDirection[4] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
constexpr int kWalkClosed = 4;

// From the end point, the light run stops on the first dark pixel or after reach steps.
int edgeOfRun(const LightPixels& isLight, int from, int reach, int step, bool horizontal,
              int other) {
  int p = from;
  const int limit = from + step * reach;
  while ((step < 0 ? p > limit : p < limit) && (horizontal ? isLight(p, other) : isLight(other, p)))
    p += step;
  return p;
}

DrillHole measureHole(const LightPixels& isLight, int ex, int ey, int steps) {
  const int h = static_cast<int>(roundHalfEven(steps / 2.0));
  const int left = edgeOfRun(isLight, ex, h, -1, true, ey);
  const int right = edgeOfRun(isLight, ex, h, 1, true, ey);
  const int cx = static_cast<int>(roundHalfEven((left + right) / 2.0));
  const int top = edgeOfRun(isLight, ey, h, -1, false, cx);
  const int bottom = edgeOfRun(isLight, ey, h, 1, false, cx);
  const int cy = static_cast<int>(roundHalfEven((top + bottom) / 2.0));
  return {cx, cy, std::max(std::abs(bottom - top), std::abs(right - left))};
}

int drillMillimetres(int drillClassValue, const ConvertSettings& settings) {
  return static_cast<int>(roundHalfEven(static_cast<double>(drillClassValue) / settings.PixProMM));
}

// The prompt " Bitte Bohrer: " N "mm einlegen", the one entry stored without a closing ';',
// built in place.
JobEntry drillPrompt(int millimetres) {
  constexpr std::string_view kHead = " Bitte Bohrer: ";
  constexpr std::string_view kTail = "mm einlegen";
  char words[15 + 11 + 11];
  char* p = std::copy(kHead.begin(), kHead.end(), words);
  p = std::to_chars(p, words + sizeof words - kTail.size(), millimetres).ptr;
  p = std::copy(kTail.begin(), kTail.end(), p);
  return JobEntry::prompt({words, static_cast<std::size_t>(p - words)}, false);
}

// Covers the hole with a black disc about one and a half times its size, so that it is not found
// again. The outline is black too, whatever the pen: a light ring would itself pass the hole test
// and bring a second drill point beside the hole.
void paintOver(Picture& picture, const DrillHole& hole) {
  const int q = static_cast<int>(roundHalfEven(hole.d / 1.3));
  const Color pen = picture.tools().penColor;
  picture.tools().penColor = clBlack;
  picture.ellipse(hole.cx - q, hole.cy - q, hole.cx + q, hole.cy + q);
  picture.tools().penColor = pen;
}

// One run's job: its writer and the drill class of the last hole written.
class DrillJob {
 public:
  DrillJob(PlotBuffer& buffer, const ConvertSettings& settings, const JobScale& scale)
      : writer_(buffer, scale, kJobClosingEntries), settings_(settings) {}

  PlotWriter& writer() { return writer_; }

  // Paints the hole over and writes its drill group, after a prompt when the drill size changes.
  // False, with nothing painted or written, when the entries do not fit.
  bool addHole(Picture& picture, const DrillHole& hole) {
    const int newClass = drillClass(hole.d);
    const int millimetres = drillMillimetres(newClass, settings_);
    // The prompt goes in front of its hole, so that the hole is drilled with the new drill.
    const bool prompt = drillMillimetres(previousClass_, settings_) != millimetres;
    if (writer_.full(prompt ? 6 : 4)) {
      writer_.markCut();
      return false;
    }
    paintOver(picture, hole);
    if (prompt) {
      writer_.put(drillPrompt(millimetres));
      writer_.put(JobEntry::confirm());
    }
    writer_.put(JobEntry::penUp());
    writer_.put(writer_.moveTo(hole.cx, hole.cy));
    writer_.put(JobEntry::penDown());
    writer_.put(JobEntry::penUp());
    previousClass_ = newClass;
    return true;
  }

 private:
  PlotWriter writer_;
  const ConvertSettings& settings_;
  int previousClass_ = 0;
};

}  // namespace

int drillClass(int d) {
  if (d <= 4) return 5;
  if (d <= 14) return 8;
  if (d <= 29) return 15;
  if (d <= 45) return 25;
  return d;
}

namespace {

// The hole test of ScanImgCirc through a light test made beforehand.
std::optional<DrillHole> walkRound(const LightPixels& isLight, const ConvertSettings& settings,
                                   int x, int y) {
  int state = 0;
  // Wider than the setting, so that a limit of 65535 still ends the walk.
  long steps = 0;
  do {
    // One cycle makes at most one move; without one it tries the next state.
    while (state < kWalkClosed) {
      const Step first = kFirstDirection[state];
      const Step second = kSecondDirection[state];
      if (isLight(x + first.dx, y + first.dy)) {
        x += first.dx;
        y += first.dy;
        break;
      }
      if (isLight(x + second.dx, y + second.dy)) {
        x += second.dx;
        y += second.dy;
        break;
      }
      ++state;
    }
    ++steps;
  } while (steps <= settings.PixProDrill && state != kWalkClosed);
  if (state != kWalkClosed || steps <= settings.PixProDrillMin) return std::nullopt;
  return measureHole(isLight, x, y, static_cast<int>(steps));
}

}  // namespace

std::optional<DrillHole> ScanImgCirc(const Picture& picture, const ConvertSettings& settings, int x,
                                     int y) {
  return walkRound(LightPixels(picture), settings, x, y);
}

void ScanImg(Progress& progress, PlotBuffer& buffer, Picture& picture,
             const ConvertSettings& settings, const JobScale& scale) {
  if (!settingUsable(progress, "RASTER", settings.Raster) ||
      !settingUsable(progress, "PIXPROMM", settings.PixProMM))
    return;
  picture.convertTo4Bit();
  picture.tools().brushColor = clBlack;
  picture.tools().brushSolid = true;
  DrillJob job(buffer, settings, scale);
  PlotWriter& writer = job.writer();
  writeJobHeader(writer, "Leiterplatte 0,0 Montieren");
  if (picture.height() > 0) {
    // The flag is armed after every dark grid pixel and every light one not tested, and is not
    // reset at a row's start; so along light grid pixels every second one is tested.
    bool armed = false;
    int y = 0;
    do {
      const LightPixels isLight(picture);
      int x = 0;
      do {
        if (isLight(x, y) && armed) {
          const std::optional<DrillHole> hole = walkRound(isLight, settings, x, y);
          if (hole && !job.addHole(picture, *hole)) break;
          armed = false;
        } else {
          armed = true;
        }
        x += settings.Raster;
      } while (x < picture.width() - 1);
      progress.pump();
      ShowBufferUsage(progress, buffer, writer.next());
      progress.showStep({"Suche Bohrungen ", y, picture.height()}, "%");
      y += settings.Raster;
    } while (y < picture.height() - 1 && !writer.cut());
  }
  finishJob(writer, progress, " Leiterplatte bohren ist beendet");
  progress.setMitteilung("Suche abgeschlossen");
}

}  // namespace talvoren
