#pragma once

#include "platform/color.h"

namespace talvoren {

// One page on the chosen printer. dot() prints picture pixel (x, y) as the filled 3 x 3 device
// unit dot at (3x, 3y), outlined in black and filled with c. finish() sends the page.
class PrintJob {
 public:
  virtual ~PrintJob() = default;
  virtual void dot(int x, int y, Color c) = 0;
  virtual void finish() = 0;
};

}  // namespace talvoren
