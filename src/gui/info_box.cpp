/*
 * Builds a box of fixed size with hand-placed labels once, in the constructor; present() refills
 * them and shows the box. The labels cannot grow with their texts, so fitOnOneLine() shrinks the
 * notice's font and showWithin() shortens the comments. OK only hides the box, which leaves it
 * ready for the next present().
 */
#include "gui/info_box.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "gui/button_face.h"
#include "gui/program_icon.h"

namespace talvoren {

namespace {

QLabel* addIcon(QWidget* panel, const char* name, int left, const QPixmap& pixmap) {
  auto* icon = new QLabel(panel);
  icon->setObjectName(name);
  icon->setGeometry(left, 16, 33, 33);
  icon->setScaledContents(true);
  icon->setPixmap(pixmap);
  return icon;
}

QFont bold(QFont font) {
  font.setBold(true);
  return font;
}

// The panel's texts are set small, 11 pixels high, so that the longer lines fit the panel.
QFont panelFont(QFont font) {
  font.setPixelSize(11);
  return bold(font);
}

// The notice has one line between the icons and the contact lines: a long text is set smaller
// until it fits.
void fitOnOneLine(QLabel& label) {
  // Starts again from 11 pixels on each call, so a long notice shown earlier does not leave a
  // shorter one small. panelFont() also makes pixelSize() usable, which is -1 for a font sized in
  // points.
  QFont font = panelFont(label.font());
  while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(label.text()) > label.width())
    font.setPixelSize(font.pixelSize() - 1);
  label.setFont(font);
}

// A text too long for the label's lines (a deep path) loses its middle; the tooltip keeps it.
void showWithin(QLabel& label, const QString& text) {
  label.setToolTip(text);
  label.setText(text);
  int keep = static_cast<int>(text.size());
  while (keep > 8 && label.heightForWidth(label.width()) > label.height()) {
    keep -= 4;
    // Cuts from the full text each time, not from the label's shortened one, so just one ellipsis
    // appears. A text of 100 characters is first tried with 48 from either end, then with 46,
    // until it fits or keep has fallen to 8 or less.
    label.setText(text.left(keep / 2) + QString::fromUtf8("…") + text.right(keep / 2));
  }
}

}  // namespace

InfoBox::InfoBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("Infos");
  setWindowTitle("Infos");
  setModal(false);
  useButtonFace(*this);
  setFixedSize(kClientWidth, kClientHeight);

  auto* panel = new QFrame(this);
  panel->setObjectName("Panel");
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(2);
  panel->setGeometry(8, 8, 281, 161);

  addIcon(panel, "ProgramIcon", 24, programIcon());
  productName_ = addLabel(panel, "ProduktName", QRect(66, 16, 144, 16), true);
  version_ = addLabel(panel, "Version", QRect(64, 32, 148, 16), true);
  productName_->setAlignment(Qt::AlignCenter);
  version_->setAlignment(Qt::AlignCenter);
  addIcon(panel, "Image1", 216, cutterIcon());
  notice_ = addLabel(panel, "Notice", QRect(8, 72, 265, 20), true);
  comments_ = addLabel(panel, "Comments", QRect(8, 96, 265, 36), true);
  // Wrapping lets the text use the label's 36 pixels of height, against which showWithin()
  // measures it.
  comments_->setWordWrap(true);
  comments_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  memory_ = addLabel(panel, "MemoryText", QRect(8, 136, 265, 18), false);

  ok_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this);
  ok_->setObjectName("OKButton");
  ok_->setFont(bold(ok_->font()));
  // Centred by hand: 111 pixels remain on the left and 110 on the right of the 298.
  ok_->setGeometry(111, 178, 77, 27);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::hide);
}

QLabel* InfoBox::addLabel(QWidget* panel, const char* name, const QRect& geometry, bool panelText) {
  auto* label = new QLabel(panel);
  label->setObjectName(name);
  label->setGeometry(geometry);
  if (panelText) label->setFont(panelFont(label->font()));
  return label;
}

void InfoBox::present(const InfoTexts& texts) {
  setWindowTitle(QString::fromStdString(texts.caption));
  productName_->setText(QString::fromStdString(texts.productName));
  version_->setText(QString::fromStdString(texts.version));
  notice_->setText(QString::fromStdString(texts.notice));
  // Must follow setText(), as the width is measured from the label's own text.
  fitOnOneLine(*notice_);
  showWithin(*comments_, QString::fromStdString(texts.comments));
  memory_->setText(QString::fromStdString(texts.memory));
  show();
  raise();
  activateWindow();
  // The box keeps its state while hidden, so the focus is put back on OK for each showing.
  ok_->setFocus();
}

}  // namespace talvoren
