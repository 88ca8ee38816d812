/*
 * Builds a step's status text from phase, whole percentage and tail, then gives the host that text
 * first and the step second.
 */
#include "platform/progress.h"

#include "platform/rounding.h"

namespace talvoren {

long long percentDone(const ProgressStep& step) {
  return step.total > 0 ? percentHalfEven(step.done, step.total) : 100;
}

void Progress::showStep(const ProgressStep& step, std::string_view tail) {
  std::string text(step.phase);
  text += std::to_string(percentDone(step));
  text += tail;
  setMitteilung(text);
  setProgress(step);
}

}  // namespace talvoren
