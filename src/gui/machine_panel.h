#pragma once

#include <QWidget>

#include "platform/machine_operator.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace talvoren {

// The small window beside the main window while a job streams to a machine that answers: lines
// taken of the job, the machine's state and position, and the buttons Pause, Weiter and
// Abbrechen (also Esc). It does not block the other windows; a button's request waits in it
// until the transmission takes it.
class MachinePanel : public QWidget {
  Q_OBJECT

 public:
  MachinePanel();

  void showStatus(const MachineStatus& status);
  // The latest request, once.
  MachineRequest takeRequest();
  void requestStop() { request_ = MachineRequest::Stop; }

  QPushButton& pauseButton() { return *pause_; }
  QPushButton& resumeButton() { return *resume_; }
  QPushButton& stopButton() { return *stop_; }
  QLabel& linesLabel() { return *lines_; }
  QLabel& stateLabel() { return *state_; }

 private:
  QPushButton* addButton(const char* name, const char* text, MachineRequest request);

  QProgressBar* bar_;
  QLabel* lines_;
  QLabel* state_;
  QLabel* position_;
  QPushButton* pause_;
  QPushButton* resume_;
  QPushButton* stop_;
  MachineRequest request_ = MachineRequest::None;
};

}  // namespace talvoren
