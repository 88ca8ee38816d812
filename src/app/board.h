#pragma once

#include <string>
#include <vector>

#include "app/board_files.h"
#include "platform/picture.h"
#include "plot/board_geometry.h"
#include "plot/drill_file.h"
#include "plot/plot_buffer.h"

namespace talvoren {

enum class BoardSide { Front, Back };

// A side of the board as the machine works it: its copper black on white (the back turned over,
// as it is milled) and where its pixels lie, in the side's coordinates (the back's turned over).
struct BoardSidePicture {
  Picture picture;
  PictureGrid grid;
};

// One operation of the board: a job of its own in a side's plot units, whose scale has the
// machine's zero at the side's zero, and the G-code file it is saved as.
struct BoardJob {
  std::string fileName;  // "vorderseite.nc"
  std::string title;     // what it does, for the summary and the status line
  BoardSide side = BoardSide::Front;
  PlotBuffer job;
  std::vector<std::string> tools;  // the tools in the order they are used ("Fräser 0,20 mm")
  int toolChanges = 0;             // pauses of the job at which the operator changes the tool
};

// A board: its files, its geometry, its two sides and its jobs, all in one frame. The jobs are
// saved together ("Alle Aufträge speichern"); a producer of a further operation (the cut-out,
// the drilling with a set of bits) appends its BoardJob, in the frame of its side.
struct Board {
  BoardFiles files;
  BoardGeometry geometry;
  // Plot units per pixel and millimetres per unit of every side; its zero is (0, 0).
  JobScale scale;
  BoardSidePicture front;
  BoardSidePicture back;
  // Each drill file of files.drills as read, in the same order.
  std::vector<DrillFile> drills;
  std::vector<BoardJob> jobs;

  const BoardSidePicture& side(BoardSide s) const { return s == BoardSide::Front ? front : back; }
  // The scale of a side's jobs: the machine's zero at the side's zero.
  JobScale scaleOf(BoardSide s) const { return scale.withZeroAt(side(s).grid.anchorAt(scale)); }
  // The frame that puts a point of the side's coordinates into its plot units.
  DesignFrame frameOf(BoardSide s) const { return side(s).grid.frame(); }
};

}  // namespace talvoren
