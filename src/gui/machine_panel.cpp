#include "gui/machine_panel.h"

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
  setWindowTitle(QString::fromUtf8("Übermittlung an die Maschine"));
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
  // Esc stops from wherever the program has the focus while the panel is shown.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::ApplicationShortcut);
  connect(escape, &QShortcut::activated, this, [this] { request_ = MachineRequest::Stop; });
}

QPushButton* MachinePanel::addButton(const char* name, const char* text, MachineRequest request) {
  auto* button = new QPushButton(QString::fromUtf8(text), this);
  button->setObjectName(name);
  button->setFocusPolicy(Qt::NoFocus);
  connect(button, &QPushButton::clicked, this, [this, request] { request_ = request; });
  return button;
}

void MachinePanel::showStatus(const MachineStatus& status) {
  const long long total = static_cast<long long>(status.total);
  const long long done = static_cast<long long>(status.acknowledged);
  bar_->setValue(total > 0 ? static_cast<int>(done * 100 / total) : 100);
  lines_->setText(QString::fromUtf8("Zeilen: %1 von %2").arg(done).arg(total));
  state_->setText(QString::fromUtf8("Zustand: %1").arg(QString::fromStdString(status.state)));
  position_->setText(status.hasPosition ? QString("X %1  Y %2  Z %3")
                                              .arg(status.x, 0, 'f', 3)
                                              .arg(status.y, 0, 'f', 3)
                                              .arg(status.z, 0, 'f', 3)
                                        : QString());
  if (!isVisible()) {
    show();
    raise();
  }
}

MachineRequest MachinePanel::takeRequest() {
  return std::exchange(request_, MachineRequest::None);
}

}  // namespace talvoren
