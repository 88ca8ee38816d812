/*
 * Shows how a transmission proceeds and collects the operator's requests. Pause, Weiter, Abbrechen
 * and Esc do not act themselves: they store a value in request_, a later one replacing an earlier,
 * until takeRequest() hands it out and clears it. showStatus() puts the panel into its running
 * state and shows it; endTransmission() ends that state and hides it unless openedByOperator_ is
 * set. The height map's buttons call the public callbacks directly.
 */
#include "gui/machine_panel.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <utility>

#include "gui/button_face.h"

namespace talvoren {

MachinePanel::MachinePanel() : QWidget(nullptr, Qt::Tool) {
  setObjectName("Maschine");
  setWindowTitle(QString::fromUtf8("Maschine"));
  useButtonFace(*this);
  auto* layout = new QVBoxLayout(this);
  bar_ = new QProgressBar(this);
  bar_->setObjectName("MaschineFortschritt");
  bar_->setRange(0, 100);
  lines_ = new QLabel(this);
  lines_->setObjectName("MaschineZeilen");
  state_ = new QLabel(this);
  state_->setObjectName("MaschineZustand");
  position_ = new QLabel(this);
  position_->setObjectName("MaschinePosition");
  layout->addWidget(bar_);
  layout->addWidget(lines_);
  layout->addWidget(state_);
  layout->addWidget(position_);
  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  pause_ = addButton("Pause", "&Pause", MachineRequest::Pause);
  resume_ = addButton("Weiter", "&Weiter", MachineRequest::Resume);
  stop_ = addButton("Abbrechen", "&Abbrechen", MachineRequest::Stop);
  buttons->addWidget(pause_);
  buttons->addWidget(resume_);
  buttons->addWidget(stop_);
  // Needs the layout made above, and must come before setRunning(), which touches the map's three
  // buttons too.
  addHeightMapPart();
  setRunning(false);
  // Esc stops from wherever the program has the focus while a transmission runs.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::ApplicationShortcut);
  connect(escape, &QShortcut::activated, this, [this] {
    // The shortcut stays active while nothing runs; without this check an idle Esc would leave a
    // Stop waiting for the next transmission.
    if (running_) request_ = MachineRequest::Stop;
  });
}

void MachinePanel::addHeightMapPart() {
  auto* part = new QGroupBox(QString::fromUtf8("Höhenkarte"), this);
  part->setObjectName("Hoehenkarte");
  auto* layout = new QVBoxLayout(part);
  heightMap_ = new QLabel(QString::fromUtf8("Keine Höhenkarte"), part);
  heightMap_->setObjectName("HoehenkarteText");
  heightMap_->setWordWrap(true);
  layout->addWidget(heightMap_);
  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  probe_ = addMapButton("HoehenkarteAbtasten", "A&btasten", onProbe);
  loadMap_ = addMapButton("HoehenkarteLaden", "&Laden...", onLoadMap);
  saveMap_ = addMapButton("HoehenkarteSpeichern", "&Speichern...", onSaveMap);
  buttons->addWidget(probe_);
  buttons->addWidget(loadMap_);
  buttons->addWidget(saveMap_);
  // The cast holds because the constructor gives the panel a QVBoxLayout before it calls this
  // method.
  static_cast<QVBoxLayout*>(this->layout())->addWidget(part);
}

QPushButton* MachinePanel::addButton(const char* name, const char* text, MachineRequest request) {
  auto* button = new QPushButton(QString::fromUtf8(text), this);
  button->setObjectName(name);
  // A click leaves the keyboard focus where it was, and Space cannot press the button by accident.
  button->setFocusPolicy(Qt::NoFocus);
  connect(button, &QPushButton::clicked, this, [this, request] { request_ = request; });
  return button;
}

QPushButton* MachinePanel::addMapButton(const char* name, const char* text,
                                        std::function<void()>& action) {
  auto* button = new QPushButton(QString::fromUtf8(text), this);
  button->setObjectName(name);
  button->setFocusPolicy(Qt::NoFocus);
  // Refers to the member itself, not to a copy, so a callback assigned after construction is the
  // one that runs. The member lives as long as the panel, which is the connection's context.
  connect(button, &QPushButton::clicked, this, [&action] {
    if (action) action();
  });
  return button;
}

// The transmission's buttons act only while one runs; the map's wait until it ended.
void MachinePanel::setRunning(bool running) {
  running_ = running;
  for (QPushButton* b : {pause_, resume_, stop_})
    b->setEnabled(running);
  for (QPushButton* b : {probe_, loadMap_, saveMap_})
    b->setEnabled(!running);
}

void MachinePanel::showStatus(const MachineStatus& status) {
  const long long total = static_cast<long long>(status.total);
  const long long done = static_cast<long long>(status.acknowledged);
  // 50 of 200 gives 25. A total of 0 shows a full bar instead of dividing by zero, and long long
  // keeps done * 100 from overflowing with large jobs.
  bar_->setValue(total > 0 ? static_cast<int>(done * 100 / total) : 100);
  lines_->setText(QString::fromUtf8(status.points ? "Punkte: %1 von %2" : "Zeilen: %1 von %2")
                      .arg(done)
                      .arg(total));
  state_->setText(QString::fromUtf8("Zustand: %1").arg(QString::fromStdString(status.state)));
  position_->setText(status.hasPosition ? QString("X %1  Y %2  Z %3")
                                              .arg(status.x, 0, 'f', 3)
                                              .arg(status.y, 0, 'f', 3)
                                              .arg(status.z, 0, 'f', 3)
                                        : QString());
  if (!running_) setRunning(true);
  // Raised only when it was hidden, so that status updates do not keep pushing the panel in front
  // of other windows. If the operator closes it during a transmission, the next status brings it
  // back.
  if (!isVisible()) {
    show();
    raise();
  }
}

void MachinePanel::endTransmission() {
  setRunning(false);
  // A press that came too late must not reach the next transmission.
  request_ = MachineRequest::None;
  if (!openedByOperator_) hide();
}

void MachinePanel::showOpened() {
  openedByOperator_ = true;
  show();
  raise();
}

void MachinePanel::closeEvent(QCloseEvent* event) {
  // Closing withdraws the operator's wish to keep the panel, so it goes with the transmission
  // again. The hide() in endTransmission() sends no close event and does not pass through here.
  openedByOperator_ = false;
  QWidget::closeEvent(event);
}

void MachinePanel::setHeightMapText(const QString& text) {
  heightMap_->setText(text);
}

MachineRequest MachinePanel::takeRequest() {
  return std::exchange(request_, MachineRequest::None);
}

}  // namespace talvoren
