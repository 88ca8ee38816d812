// The toolpath over the picture as the view draws it, in tiles and over several paints: the same
// picture as drawing every line at once, and the grid that finds what a tile needs.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "gui/picture_view.h"
#include "gui/toolpath_grid.h"
#include "plot/toolpath.h"

namespace talvoren {
namespace {

constexpr int kWidth = 1500;
constexpr int kHeight = 1000;

// Short cuts all over the picture, long travel between them crossing many tiles, and drills,
// some beside the picture.
Toolpath randomToolpath(std::size_t paths, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> x(-50, kWidth + 50);
  std::uniform_real_distribution<double> y(-50, kHeight + 50);
  std::uniform_real_distribution<double> step(-40, 40);
  Toolpath toolpath;
  PixelPosition at;
  for (std::size_t i = 0; i < paths; ++i) {
    const PixelPosition start{x(random), y(random)};
    toolpath.travels.push_back({at, start});
    at = start;
    for (int k = 0; k < 3; ++k) {
      const PixelPosition next{at.x + step(random), at.y + step(random)};
      toolpath.cuts.push_back({at, next});
      at = next;
    }
    if (i % 10 == 0) toolpath.drills.push_back(at);
  }
  return toolpath;
}

// The toolpath as the window shows it, drawn in one go: cuts blue two screen pixels wide,
// travel one pixel dashed in the same blue a little transparent, drills circles of 4 pixels.
QImage drawnAtOnce(const Toolpath& toolpath, QSize size, double zoom) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setClipRect(image.rect());
  painter.translate(PictureView::kOrigin, PictureView::kOrigin);
  painter.scale(zoom, zoom);
  QColor travelColor(PictureView::kToolpathColor);
  travelColor.setAlpha(110);
  QPen travel(travelColor, 1, Qt::DashLine);
  travel.setCosmetic(true);
  QPen cut(QColor(PictureView::kToolpathColor), 2);
  cut.setCosmetic(true);
  painter.setPen(travel);
  for (const PathLine& l : toolpath.travels)
    painter.drawLine(QLineF(l.from.x, l.from.y, l.to.x, l.to.y));
  painter.setPen(cut);
  for (const PathLine& l : toolpath.cuts)
    painter.drawLine(QLineF(l.from.x, l.from.y, l.to.x, l.to.y));
  for (const PixelPosition& d : toolpath.drills)
    painter.drawEllipse(QPointF(d.x, d.y), 4 / zoom, 4 / zoom);
  return image;
}

struct Drawn {
  QImage image;
  int paints = 0;
};

// What the view shows of a white picture with the toolpath over it, once every paint that the
// toolpath needs has run.
Drawn drawnByTheView(PictureView& view) {
  Drawn drawn{QImage(view.size(), QImage::Format_RGB32), 0};
  do {
    drawn.image.fill(Qt::white);
    QPainter painter(&drawn.image);
    // The view's own face around the picture is left out: the window's colour, not white.
    view.render(&painter, QPoint(), QRegion(view.rect()), QWidget::RenderFlags());
    painter.end();
    ++drawn.paints;
    QCoreApplication::processEvents();
  } while (view.toolpathPending());
  return drawn;
}

bool sameColour(QRgb p, QRgb q) {
  // Blending in another order may round a channel apart by 2.
  return std::abs(qRed(p) - qRed(q)) <= 2 && std::abs(qGreen(p) - qGreen(q)) <= 2 &&
         std::abs(qBlue(p) - qBlue(q)) <= 2;
}

bool colourNear(const QImage& image, int x, int y, QRgb colour) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (image.rect().contains(x + dx, y + dy) && sameColour(image.pixel(x + dx, y + dy), colour))
        return true;
  return false;
}

// How two drawings differ: pixels of another colour, and among them those that are no pixel
// aside of their colour in the other drawing (a line missing or in another place).
struct Difference {
  int pixels = 0;
  int astray = 0;
};
Difference differenceOf(const QImage& a, const QImage& b) {
  Difference d;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      if (sameColour(p, q)) continue;
      ++d.pixels;
      d.astray += !colourNear(b, x, y, p) || !colourNear(a, x, y, q);
    }
  return d;
}

int toolpathPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += image.pixel(x, y) != qRgb(255, 255, 255);
  return n;
}

PictureView& whiteView(PictureView& view, const Toolpath& toolpath, double zoom) {
  Picture picture(kWidth, kHeight);
  picture.fill(clWhite);
  view.refreshWhole(picture);
  view.setToolpath(toolpath);
  view.setZoom(zoom);
  return view;
}

Toolpath withoutTravel(Toolpath toolpath) {
  toolpath.travels.clear();
  return toolpath;
}

// Pixels of the travel's colour: neither the paper's white nor the cuts' blue.
int travelPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      n += p != qRgb(255, 255, 255) && p != PictureView::kToolpathColor;
    }
  return n;
}

// Cuts that cross the tiles' borders and drills on a border come out pixel for pixel as if every
// line were drawn at once, at zooms out and in. Travel's dashes may begin afresh where a line
// enters the next tile, so it is compared by how much of it shows.
TEST(ToolpathTilesTest, TheTilesShowWhatDrawingEveryLineAtOnceShows) {
  const Toolpath toolpath = randomToolpath(300, 7);
  const Toolpath solid = withoutTravel(toolpath);
  for (const double zoom : {1.0 / 8, 0.37, 1.0, 2.5}) {
    PictureView view;
    whiteView(view, solid, zoom);
    const QImage once = drawnAtOnce(solid, view.size(), zoom);
    ASSERT_GT(toolpathPixels(once), 1000) << zoom;
    // A line that comes into a tile is stepped from where the tile cuts it, which may put a
    // pixel of it one pixel aside; nothing else may differ.
    const Difference d = differenceOf(drawnByTheView(view).image, once);
    EXPECT_EQ(d.astray, 0) << "zoom " << zoom;
    EXPECT_LE(d.pixels, toolpathPixels(once) / 500) << "zoom " << zoom;

    view.setToolpath(toolpath);
    const int travel = travelPixels(drawnAtOnce(toolpath, view.size(), zoom));
    ASSERT_GT(travel, 1000) << zoom;
    EXPECT_NEAR(travelPixels(drawnByTheView(view).image), travel, travel * 0.03) << zoom;
  }
}

// A drill or a cut beside a tile's border reaches over it with its pen, and the tile beside
// draws that part too. At zoom 2 the border between the first two columns of tiles lies at
// picture x 108, and the grid, whose first cell begins at the toolpath's leftmost point
// (-19.5), begins its second cell just right of it: the drills and cuts lie in that cell.
TEST(ToolpathTilesTest, WhatLiesJustBesideATilesBorderIsDrawnOverItToo) {
  Toolpath toolpath;
  toolpath.drills.push_back({-19.5, -20});
  for (double y = 20; y < 900; y += 37) {
    toolpath.drills.push_back({109.6, y});
    toolpath.cuts.push_back({{108.8, y + 10}, {140, y + 12}});
  }
  PictureView view;
  whiteView(view, toolpath, 2.0);
  const QImage once = drawnAtOnce(toolpath, view.size(), 2.0);
  const Difference d = differenceOf(drawnByTheView(view).image, once);
  EXPECT_EQ(d.astray, 0);
  EXPECT_LE(d.pixels, toolpathPixels(once) / 500);
}

// A job too big for one paint is drawn over several, and then shows whole.
TEST(ToolpathTilesTest, ABigJobIsDrawnOverSeveralPaintsAndThenWhole) {
  const Toolpath toolpath = withoutTravel(randomToolpath(150000, 11));
  const double zoom = 1.0 / 3;
  PictureView view;
  whiteView(view, toolpath, zoom);
  const Drawn tiles = drawnByTheView(view);
  EXPECT_GT(tiles.paints, 1);
  const QImage once = drawnAtOnce(toolpath, view.size(), zoom);
  const Difference d = differenceOf(tiles.image, once);
  EXPECT_EQ(d.astray, 0);
  EXPECT_LE(d.pixels, toolpathPixels(once) / 500);
}

// Whether some part of the line lies in the area: the line's parameter range left inside each
// of the area's four edges is not empty.
bool crosses(const PathLine& line, const QRectF& area) {
  const double dx = line.to.x - line.from.x;
  const double dy = line.to.y - line.from.y;
  double low = 0;
  double high = 1;
  const double toward[4] = {-dx, dx, -dy, dy};
  const double room[4] = {line.from.x - area.left(), area.right() - line.from.x,
                          line.from.y - area.top(), area.bottom() - line.from.y};
  for (int i = 0; i < 4; ++i) {
    if (toward[i] == 0) {
      if (room[i] < 0) return false;
    } else if (toward[i] < 0) {
      low = std::max(low, room[i] / toward[i]);
    } else {
      high = std::min(high, room[i] / toward[i]);
    }
  }
  return low <= high;
}

// Every line that passes through an area is found, once; what lies far from it is not.
TEST(ToolpathTilesTest, TheGridFindsEveryLineThroughAnAreaOnce) {
  const Toolpath toolpath = randomToolpath(2000, 3);
  const ToolpathGrid grid(toolpath);
  std::mt19937 random(5);
  std::uniform_real_distribution<double> corner(-100, kWidth);
  std::uniform_real_distribution<double> side(2, 700);
  for (int round = 0; round < 40; ++round) {
    const QRectF area(corner(random), corner(random) * kHeight / kWidth, side(random),
                      side(random));
    const ToolpathGrid::Found found = grid.find(area);
    for (const auto& [lines, indexes] :
         {std::pair{&toolpath.cuts, &found.cuts}, std::pair{&toolpath.travels, &found.travels}}) {
      std::vector<int> times(lines->size(), 0);
      for (const std::uint32_t i : *indexes)
        ++times[i];
      for (std::size_t i = 0; i < lines->size(); ++i) {
        EXPECT_LE(times[i], 1);
        // What passes through is found; far beyond the cells the area touches, nothing is.
        const PathLine& line = (*lines)[i];
        if (crosses(line, area)) {
          EXPECT_EQ(times[i], 1) << "line " << i;
        } else if (!crosses(line, area.adjusted(-300, -300, 300, 300))) {
          EXPECT_EQ(times[i], 0) << "line " << i;
        }
      }
    }
    for (const std::uint32_t i : found.drills)
      EXPECT_TRUE(
          area.adjusted(-300, -300, 300, 300).contains(toolpath.drills[i].x, toolpath.drills[i].y));
    for (std::size_t i = 0; i < toolpath.drills.size(); ++i) {
      if (area.contains(toolpath.drills[i].x, toolpath.drills[i].y)) {
        EXPECT_EQ(std::count(found.drills.begin(), found.drills.end(), i), 1);
      }
    }
  }
}

}  // namespace
}  // namespace talvoren
