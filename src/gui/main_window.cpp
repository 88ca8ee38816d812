/*
 * Builds the main window from the menu table and keeps its labels and progress bar up to date. The
 * window carries out no command itself: a triggered menu item passes its handler to the function
 * given to the constructor, and closing is reported through onClose. The setters work the other
 * way and only change what is shown. Positions are fixed pixels in a client area below the menu
 * bar, with no layout involved.
 */
#include "gui/main_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>

#include "app/menu_table.h"
#include "gui/button_face.h"

namespace talvoren {

namespace {

// Must match the item's name in the menu table; otherwise no item becomes checkable and preview_
// stays null.
constexpr const char* kPreviewItem = "MenuVorschau";

}  // namespace

MainWindow::MainWindow(std::function<void(TMorvel::Handler)> runCommand)
    : runCommand_(std::move(runCommand)) {
  setObjectName("Morvel");
  setWindowTitle("Talvoren");
  auto* client = new QWidget(this);
  useButtonFace(*client);
  // Has to come before addLabel, which places its labels on the central widget.
  setCentralWidget(client);
  addLabel("MitteilungText", "Mitteilung:", 8, 112);
  mitteilung_ = addLabel("Mitteilung", "Mitteilung", 128, 112);
  addLabel("BufferNutzText", "Puffer Belegung:", 8, 136);
  buffNutz_ = addLabel("BuffNutz", "0%", 128, 136);
  progress_ = new QProgressBar(client);
  progress_->setObjectName("Fortschritt");
  progress_->setRange(0, 100);
  progress_->setTextVisible(false);
  progress_->setGeometry(8, 158, kClientWidth - 16, 6);
  progress_->hide();
  // Keeps the menu bar inside the window on every platform, so that its height can be counted in
  // the window size.
  menuBar()->setNativeMenuBar(false);
  buildMenus();
  // Comes after buildMenus, since the height of the menu bar depends on its entries.
  placeWithClientSize();
}

QLabel* MainWindow::addLabel(const char* name, const char* text, int left, int top) {
  auto* label = new QLabel(QString::fromUtf8(text), centralWidget());
  label->setObjectName(name);
  label->move(left, top);
  // No layout manages these labels, so each has to be sized to its text, here and again after
  // every change of text.
  label->adjustSize();
  return label;
}

void MainWindow::buildMenus() {
  for (const Menu& menu : mainMenu()) {
    QMenu* qmenu = menuBar()->addMenu(QString::fromUtf8(menu.caption));
    qmenu->setObjectName(menu.name);
    for (const MenuItem& item : menu.items) {
      // In the menu table an item without a handler stands for a separator.
      if (item.handler == nullptr) {
        qmenu->addSeparator()->setObjectName(item.name);
        continue;
      }
      QAction* action = qmenu->addAction(QString::fromUtf8(item.caption));
      action->setObjectName(item.name);
      action->setShortcut(QKeySequence(QString::fromUtf8(item.shortcut)));
      // The picture window has no menu of its own, so F6 and the rest work from there too.
      action->setShortcutContext(Qt::ApplicationShortcut);
      // Copied, so the connection does not depend on the table entry.
      const TMorvel::Handler handler = item.handler;
      connect(action, &QAction::triggered, this, [this, handler] { runCommand_(handler); });
      // Qt flips the check mark before it emits triggered, so the command runs with the mark
      // already changed.
      if (QString(item.name) == kPreviewItem) {
        action->setCheckable(true);
        action->setChecked(true);
        preview_ = action;
      }
    }
  }
}

// The menu bar may wrap at this width, so the window's height is made from the client area's.
void MainWindow::placeWithClientSize() {
  // If the menu bar needs 44 pixels at a width of 330, the window becomes 330 x 214 and the client
  // area keeps its 170.
  resize(kClientWidth, kClientHeight + menuBar()->heightForWidth(kClientWidth));
  move(kLeft, kTop);
}

void MainWindow::setMitteilung(const QString& text) {
  mitteilung_->setText(text);
  mitteilung_->adjustSize();
}

void MainWindow::setBuffNutz(const QString& text) {
  buffNutz_->setText(text);
  buffNutz_->adjustSize();
}

void MainWindow::showProgress(std::optional<int> percent) {
  if (!percent) {
    progress_->hide();
    return;
  }
  progress_->setValue(*percent);
  progress_->show();
}

void MainWindow::setPreviewChecked(bool checked) {
  // setChecked does not emit triggered, so setting the mark from the program does not run the
  // command again.
  if (preview_ != nullptr) preview_->setChecked(checked);
}

QAction* MainWindow::menuAction(const QString& name) const {
  // Searches all descendants by object name, so named separators are found too.
  return findChild<QAction*>(name);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  // onClose is optional; the window closes with or without it.
  if (onClose) onClose();
}

}  // namespace talvoren
