#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/picture.h"

namespace talvoren {

// How far a running pass is: done of total steps (rows, entries, lines) of the named phase.
// total may be 0 or below done when a nested command shrank what the pass walks over.
struct ProgressStep {
  std::string_view phase;
  long long done = 0;
  long long total = 0;
};

// done / total x 100 rounded halves to even; 100 when total is not positive, so that a pass over
// a picture too small to divide by, or one that a nested command emptied, counts as finished.
long long percentDone(const ProgressStep& step);

// What a running command tells the user and asks of the window system while it works: the
// algorithms take this and nothing wider. Texts are UTF-8. Implementations: the Qt window, the
// command-line tool, and the tests' recording host.
//
// The nested-command rule: pump() lets the window system deliver what is pending, and a menu
// command the user chose meanwhile runs to its end inside that pump (New during a conversion,
// Open during a transmission). After every pump, then, the picture may have another size or be
// another picture, and the plot buffer may hold another job: a pass reads the sizes anew after
// each pump and keeps no row pointer or size of the picture across one. A pass that shrank under
// it is done: percentDone() gives 100 for it. A pass that breaks the rule and asks for a row
// outside the picture or of the other storage ends with an internal error, not a read beside the
// array: Picture's rows are checked in every build.
class Progress {
 public:
  virtual ~Progress() = default;

  // The status text ("Mitteilung") and the buffer usage text ("BuffNutz") of the main window.
  virtual void setMitteilung(const std::string& text) = 0;
  virtual void setBuffNutz(const std::string& text) = 0;
  // How far the running pass is; the GUI's progress bar and the CLI's running line show it.
  virtual void setProgress(const ProgressStep& step) = 0;

  // Lets the window system process pending messages; see the nested-command rule above.
  virtual void pump() = 0;
  virtual void sleep(int milliseconds) = 0;
  // True once when the user asked to end a wait (Esc in the picture window); clears the request.
  virtual bool takeCancelRequest() = 0;
  // The picture pixel of the last mouse press over the picture since the last call, if any;
  // clears it.
  virtual std::optional<PixelPoint> takeClick() = 0;

  // A modal box that ends the command with a refusal or a warning the user must read; the
  // command-line tool fails the run on it.
  virtual void messageBox(const std::string& text) = 0;
  // A modal box that tells something and lets the work go on; the command-line tool traces it
  // as a message box but does not fail the run.
  virtual void noticeBox(const std::string& text) = 0;
  // The error box of the application's top-level handler.
  virtual void errorBox(const std::string& text) = 0;

  // The working picture was replaced as a whole (new size or new pixels throughout): show it
  // anew.
  virtual void repaintPicture() = 0;

  // Shows a pass's step: "phase", its percentage (see percentDone) and "tail" as the status
  // text, and the step itself as progress.
  void showStep(const ProgressStep& step, std::string_view tail);
};

}  // namespace talvoren
