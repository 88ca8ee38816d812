/*
 * Builds the main window from fixed coordinates and its menus from kMainMenu, and leaves the work
 * to callbacks: runCommand_ receives a command's handler, onOpenRecent a path, and onClose is told
 * of the closing. The setters refresh the message, buffer and progress lines. The lines have no
 * layout, so a wrapped message moves those below it by hand and lengthens the window.
 */
#include "gui/main_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <algorithm>

#include "app/command_table.h"
#include "gui/button_face.h"

namespace talvoren {

namespace {

// These three are compared with the object names from kMainMenu. If one no longer matches, the
// preview item loses its check mark, or the view items or the submenu of recent files are not
// added.
constexpr const char* kPreviewItem = "MenuVorschau";
constexpr const char* kViewMenu = "Ansicht";
constexpr const char* kOpenItem = "MenuOffnen";
constexpr int kMargin = 8;
constexpr int kMessageLeft = 128;
constexpr int kMessageTop = 112;
constexpr int kBuffNutzTop = 136;
constexpr int kProgressTop = 158;
// Height offered when a message is measured, far beyond the window's, so that the width alone
// decides the wrapping.
constexpr int kTallEnough = 100000;

// The picture window has no menu of its own, so the shortcuts work from there too.
QAction* addItem(QMenu& menu, const char* name, const char* caption,
                 const QList<QKeySequence>& shortcuts) {
  QAction* action = menu.addAction(QString::fromUtf8(caption));
  action->setObjectName(name);
  action->setShortcuts(shortcuts);
  action->setShortcutContext(Qt::ApplicationShortcut);
  return action;
}

}  // namespace

MainWindow::MainWindow(std::function<void(TMorvel::Handler)> runCommand)
    : runCommand_(std::move(runCommand)) {
  setObjectName("Morvel");
  setWindowTitle("Talvoren");
  auto* client = new QWidget(this);
  useButtonFace(*client);
  // Must come before the first addLabel(), which makes its label a child of centralWidget().
  setCentralWidget(client);
  addLabel("MitteilungText", "Mitteilung:", 8, 112);
  mitteilung_ = addLabel("Mitteilung", "Mitteilung", kMessageLeft, kMessageTop);
  // A long message wraps in its column, and what lies below it moves down to make room.
  mitteilung_->setWordWrap(true);
  mitteilung_->setFixedWidth(kClientWidth - kMessageLeft - kMargin);
  buffNutzText_ = addLabel("BufferNutzText", "Puffer Belegung:", 8, kBuffNutzTop);
  buffNutz_ = addLabel("BuffNutz", "0%", 128, kBuffNutzTop);
  progress_ = new QProgressBar(client);
  progress_->setObjectName("Fortschritt");
  progress_->setRange(0, 100);
  progress_->setTextVisible(false);
  progress_->setGeometry(kMargin, kProgressTop, kClientWidth - 2 * kMargin, 6);
  progress_->hide();
  // Keeps the menu bar inside the window on every platform, as the window's height is reckoned
  // with it.
  menuBar()->setNativeMenuBar(false);
  buildMenus();
  // Comes after buildMenus(), because the menu bar's height depends on its entries.
  placeWithClientSize();
}

QLabel* MainWindow::addLabel(const char* name, const char* text, int left, int top) {
  auto* label = new QLabel(QString::fromUtf8(text), centralWidget());
  label->setObjectName(name);
  label->move(left, top);
  label->adjustSize();
  return label;
}

void MainWindow::buildMenus() {
  for (const Menu& menu : kMainMenu) {
    QMenu* qmenu = menuBar()->addMenu(QString::fromUtf8(menu.caption));
    qmenu->setObjectName(menu.name);
    for (const Command& item : menu.items) {
      // An entry without a handler stands for a separator.
      if (item.handler == nullptr) {
        qmenu->addSeparator()->setObjectName(item.name);
        continue;
      }
      QAction* action = addItem(*qmenu, item.name, item.caption,
                                {QKeySequence(QString::fromUtf8(item.shortcut))});
      const TMorvel::Handler handler = item.handler;
      // The handler is captured by value, as the lambda runs long after this loop has ended.
      connect(action, &QAction::triggered, this, [this, handler] { runCommand_(handler); });
      if (QString(item.name) == kPreviewItem) {
        action->setCheckable(true);
        action->setChecked(true);
        preview_ = action;
      }
    }
    if (QString(menu.name) == kViewMenu) addViewItems(*qmenu);
  }
  // After the table's items, so that the submenu follows "Öffnen..." wherever that stands.
  QAction* open = findChild<QAction*>(kOpenItem);
  if (open != nullptr) {
    // The menu that created the action is its parent, so this finds the right menu without knowing
    // its name.
    auto* file = qobject_cast<QMenu*>(open->parent());
    const QList<QAction*> items = file->actions();
    const qsizetype at = items.indexOf(open);
    // The submenu goes before the entry that follows "Öffnen...": with that at index 1, before
    // index 2. If it is the last entry, the null pointer makes insertMenu() append.
    addRecentMenu(*file, at + 1 < items.size() ? items[at + 1] : nullptr);
  }
}

void MainWindow::addRecentMenu(QMenu& menu, QAction* before) {
  recent_ = new QMenu(QString::fromUtf8("&Zuletzt geöffnet"), &menu);
  recent_->setObjectName("MenuZuletzt");
  menu.insertMenu(before, recent_);
  setRecentFiles({});
}

void MainWindow::setRecentFiles(const QStringList& paths) {
  // Clearing also deletes the old items, which belong to this menu, and their connections with
  // them.
  recent_->clear();
  for (qsizetype i = 0; i < paths.size(); ++i) {
    const QString& path = paths[i];
    // The digit after "&" is the access key, so the first nine entries can be chosen by their
    // number.
    QAction* item = recent_->addAction(QString("&%1 %2").arg(i + 1).arg(path));
    item->setData(path);
    // Captures a copy of the path, since the list passed in may be gone when the item is chosen.
    connect(item, &QAction::triggered, this, [this, path] {
      if (onOpenRecent) onOpenRecent(path);
    });
  }
  // Nothing to choose from yet: the submenu says so by being greyed.
  recent_->setEnabled(!paths.isEmpty());
}

void MainWindow::addViewItems(QMenu& menu) {
  menu.addSeparator();
  // The second shortcut serves keyboards where plus shares a key with "=", so zooming in needs no
  // Shift there.
  viewItems_.zoomIn = addItem(menu, "MenuVergroessern", "Ver&größern",
                              {QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")});
  viewItems_.zoomOut = addItem(menu, "MenuVerkleinern", "Ver&kleinern", {QKeySequence("Ctrl+-")});
  viewItems_.fit = addItem(menu, "MenuGanzesBild", "&Ganzes Bild", {QKeySequence("Ctrl+0")});
  viewItems_.original =
      addItem(menu, "MenuOriginalgroesse", "&Originalgröße", {QKeySequence("Ctrl+1")});
  menu.addSeparator();
  viewItems_.toolpath = addItem(menu, "MenuFraesbahnen", "&Fräsbahnen zeigen", {});
  viewItems_.toolpath->setCheckable(true);
  viewItems_.toolpath->setChecked(true);
  viewItems_.heightMap = addItem(menu, "MenuHoehenkarteZeigen", "&Höhenkarte zeigen", {});
  viewItems_.heightMap->setCheckable(true);
  viewItems_.heightMap->setChecked(true);
}

// The menu bar may wrap at this width, so the window's height is made from the client area's.
void MainWindow::placeWithClientSize() {
  resize(kClientWidth, kClientHeight + menuBar()->heightForWidth(kClientWidth));
  move(kLeft, kTop);
}

void MainWindow::setMitteilung(const QString& text) {
  mitteilung_->setText(text);
  const int lineHeight = mitteilung_->fontMetrics().height();
  // Measured by the text alone: the label's own height-for-width keeps to its present height.
  const QRect wrapped = mitteilung_->fontMetrics().boundingRect(
      QRect(0, 0, mitteilung_->width(), kTallEnough), Qt::TextWordWrap, text);
  const int height = std::max(lineHeight, wrapped.height());
  mitteilung_->setFixedHeight(height);
  makeRoomBelowMessage(height - lineHeight);
}

// Moves the lines below the message down by extra pixels and grows the window by as much;
// with a one-line message everything is at its place again.
void MainWindow::makeRoomBelowMessage(int extra) {
  // While the message's height stays the same, the window's size is left alone.
  if (extra == extraHeight_) return;
  extraHeight_ = extra;
  // Each position is reckoned from its constant, not from where the label stands now, so that
  // repeated changes do not add up.
  buffNutzText_->move(buffNutzText_->x(), kBuffNutzTop + extra);
  buffNutz_->move(buffNutz_->x(), kBuffNutzTop + extra);
  progress_->move(progress_->x(), kProgressTop + extra);
  resize(width(), kClientHeight + extra + menuBar()->heightForWidth(width()));
}

void MainWindow::setBuffNutz(const QString& text) {
  buffNutz_->setText(text);
  // No layout sizes this label, so without this a longer text than the "0%" it began with would be
  // cut off.
  buffNutz_->adjustSize();
}

void MainWindow::showProgress(std::optional<int> percent) {
  if (!percent) {
    progress_->hide();
    return;
  }
  // The bar ignores values outside the range of 0 to 100 set in the constructor.
  progress_->setValue(*percent);
  progress_->show();
}

void MainWindow::setPreviewChecked(bool checked) {
  // setChecked() does not emit triggered, so bringing the mark into line does not run the preview
  // command.
  if (preview_ != nullptr) preview_->setChecked(checked);
}

QAction* MainWindow::menuAction(const QString& name) const {
  // Searches the menus below the window too, and gives null for an unknown name.
  return findChild<QAction*>(name);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  // The callback is not given the event, so it cannot refuse the closing through it.
  if (onClose) onClose();
}

}  // namespace talvoren
