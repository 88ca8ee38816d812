#pragma once

#include <QWidget>
#include <functional>

#include "platform/machine_operator.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace talvoren {

// The machine window beside the main window. While a job streams to a machine that answers (or
// a height map is probed) it shows the lines taken of the job (the points probed), the machine's
// state and position, and the buttons Pause, Weiter and Abbrechen (also Esc), which do nothing
// otherwise; it does not block the other windows, and a button's request waits in it until the
// transmission takes it. Its part "Höhenkarte" tells the map held and has the buttons Abtasten,
// Laden... and Speichern..., which run those commands. It appears for a transmission and goes
// with it, unless the operator opened it (Ansicht > Maschine): then it stays until closed.
class MachinePanel : public QWidget {
  Q_OBJECT

 public:
  MachinePanel();

  void showStatus(const MachineStatus& status);
  // The transmission ended: its buttons rest and its last request is forgotten.
  void endTransmission();
  // The operator opened the window.
  void showOpened();
  // The latest request, once.
  MachineRequest takeRequest();
  void requestStop() { request_ = MachineRequest::Stop; }

  void setHeightMapText(const QString& text);
  // What the height map part's buttons do.
  std::function<void()> onProbe;
  std::function<void()> onLoadMap;
  std::function<void()> onSaveMap;

  QPushButton& pauseButton() { return *pause_; }
  QPushButton& resumeButton() { return *resume_; }
  QPushButton& stopButton() { return *stop_; }
  QPushButton& probeButton() { return *probe_; }
  QPushButton& loadMapButton() { return *loadMap_; }
  QPushButton& saveMapButton() { return *saveMap_; }
  QLabel& linesLabel() { return *lines_; }
  QLabel& stateLabel() { return *state_; }
  QLabel& heightMapLabel() { return *heightMap_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPushButton* addButton(const char* name, const char* text, MachineRequest request);
  QPushButton* addMapButton(const char* name, const char* text, std::function<void()>& action);
  void addHeightMapPart();
  void setRunning(bool running);

  QProgressBar* bar_;
  QLabel* lines_;
  QLabel* state_;
  QLabel* position_;
  QPushButton* pause_;
  QPushButton* resume_;
  QPushButton* stop_;
  QLabel* heightMap_ = nullptr;
  QPushButton* probe_ = nullptr;
  QPushButton* loadMap_ = nullptr;
  QPushButton* saveMap_ = nullptr;
  MachineRequest request_ = MachineRequest::None;
  bool running_ = false;
  bool openedByOperator_ = false;
};

}  // namespace talvoren
