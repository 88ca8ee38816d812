#pragma once

#include <QDialog>

#include "app/host.h"

class QLabel;
class QPushButton;

namespace talvoren {

// The Info box "Infos": program icons, product, version, notice, contact and memory lines in a
// raised panel, and an OK button that hides the box. It is never modal.
class InfoBox : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 298;
  static constexpr int kClientHeight = 213;

  explicit InfoBox(QWidget* parent = nullptr);

  // Sets the texts anew and brings the box forward.
  void present(const InfoTexts& texts);

  QPushButton& okButton() { return *ok_; }

 private:
  QLabel* addLabel(QWidget* panel, const char* name, const QRect& geometry, bool panelText);

  QLabel* productName_;
  QLabel* version_;
  QLabel* notice_;
  QLabel* comments_;
  QLabel* memory_;
  QPushButton* ok_;
};

}  // namespace talvoren
