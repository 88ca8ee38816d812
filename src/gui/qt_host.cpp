/*
 * Connects the program's logic in morvel_ with the Qt windows, in both directions. User actions
 * reach runStep, which runs the command and then brings the menu, picture, toolpath and height map
 * up to date; the logic in turn calls the host for texts, dialogs, the clipboard and the machine
 * window. While a command runs, pump lets window events in, and their results wait in click_ and
 * cancelRequested_ until one of the take functions fetches them. Revisions and scales remembered
 * from the last refresh keep unchanged layers from being rebuilt.
 */
#include "gui/qt_host.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "app/command_table.h"
#include "app/file_dialogs.h"
#include "gui/file_drop.h"
#include "gui/file_filters.h"
#include "gui/help_viewer.h"
#include "gui/info_box.h"
#include "gui/machine_panel.h"
#include "gui/main_window.h"
#include "gui/picture_image.h"
#include "gui/picture_view.h"
#include "gui/picture_window.h"
#include "gui/qt_print_job.h"
#include "output/height_map.h"
#include "plot/toolpath.h"

namespace talvoren {

namespace {

// About 25 pictures a second: often enough to watch a conversion, rarely enough that pumping
// after every row costs little.
constexpr qint64 kRefreshIntervalMs = 40;
// Free pixels between the main window's frame and the windows placed beside or below it.
constexpr int kPictureWindowGap = 10;

QString qt(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

// The callbacks given to the windows capture this, so the host must stay at its address as long as
// they can be called.
QtHost::QtHost(StartOptions options)
    : morvel_(*this, std::move(options)),
      main_(std::make_unique<MainWindow>([this](TMorvel::Handler h) { runCommand(h); })),
      picture_(std::make_unique<PictureWindow>()),
      info_(std::make_unique<InfoBox>()),
      machine_(std::make_unique<MachinePanel>()),
      drop_(std::make_unique<FileDrop>([this](const QString& path) { openFile(path); })) {
  connectWindows();
  sinceRefresh_.start();
}

// Defined here, where the window classes are complete, because the unique_ptr members need that to
// delete them.
QtHost::~QtHost() = default;

void QtHost::connectWindows() {
  main_->onClose = [this] { closeWindows(); };
  main_->onOpenRecent = [this](const QString& path) { openFile(path); };
  remembered_.forgetAllButRecent();
  // Read after the forgetting above, so that the menu lists only what is left.
  main_->setRecentFiles(remembered_.recent());
  drop_->watch(*main_);
  drop_->watch(*picture_);
  picture_->onShown = [this] { morvel_.FormPaint(); };
  // A close by the user runs as a command, so the windows are refreshed after it as after a menu
  // item.
  picture_->onClosedByUser = [this] { runCommand(&TMorvel::DispClose); };
  // Esc ends a wait of the running command; with none running there is nothing to end, and an
  // old press must not end the next command's wait at once.
  picture_->onEscape = [this] { cancelRequested_ = runningCommands_ > 0; };
  // Only the last press is kept: a new one replaces a click that nobody has fetched yet.
  picture_->view().onPress = [this](int x, int y) { click_ = PixelPoint{x, y}; };
  const MainWindow::ViewItems& view = main_->viewItems();
  PictureWindow* picture = picture_.get();
  // The picture window is the receiver of these connections, so Qt drops them when it is
  // destroyed.
  QObject::connect(view.zoomIn, &QAction::triggered, picture, &PictureWindow::zoomIn);
  QObject::connect(view.zoomOut, &QAction::triggered, picture, &PictureWindow::zoomOut);
  QObject::connect(view.fit, &QAction::triggered, picture, &PictureWindow::zoomToFit);
  QObject::connect(view.original, &QAction::triggered, picture, &PictureWindow::zoomToOriginal);
  QObject::connect(view.toolpath, &QAction::toggled, picture,
                   [picture](bool shown) { picture->view().setToolpathShown(shown); });
  QObject::connect(view.heightMap, &QAction::toggled, picture,
                   [picture](bool shown) { picture->view().setHeightMapShown(shown); });
  machine_->onProbe = [this] { runCommand(&TMorvel::MenuHoehenkarteClick); };
  machine_->onLoadMap = [this] { runCommand(&TMorvel::MenuKarteLadenClick); };
  machine_->onSaveMap = [this] { runCommand(&TMorvel::MenuKarteSpeichernClick); };
}

void QtHost::start() {
  main_->show();
  morvel_.start();
  // The start does not pass through runStep, so the refreshes that follow a command are made here
  // by hand.
  repaintPicture();
  refreshToolpath();
  refreshHeightMap();
  // Raised last, so that the main window ends up in front of windows shown during the start.
  main_->raise();
  main_->activateWindow();
}

void QtHost::runCommand(TMorvel::Handler handler) {
  runStep([this, handler] { morvel_.run(handler); });
}

void QtHost::openFile(const QString& path) {
  const std::string file = path.toStdString();
  runStep([this, &file] {
    // Opening a recent or dropped file carries the same undo label as the menu's open command.
    morvel_.run([this, &file] { morvel_.openFile(file); }, undoLabelOf(&TMorvel::MenuOffnenClick));
  });
}

void QtHost::fileOpened(const std::string& path) {
  remembered_.opened(qt(path));
  main_->setRecentFiles(remembered_.recent());
}

void QtHost::pictureOpened() {
  picture_->showWhole();
}

void QtHost::runStep(const std::function<void()>& step) {
  // A count and not a flag, because events handled in pump can start a step inside another one.
  // The inner step takes it from 1 to 2 and back, which leaves a cancel request for the outer
  // command; only the return to 0 clears it.
  ++runningCommands_;
  step();
  if (--runningCommands_ == 0) cancelRequested_ = false;
  main_->showProgress(std::nullopt);
  main_->setPreviewChecked(morvel_.previewChecked());
  refreshPicture();
  refreshToolpath();
  refreshHeightMap();
}

void QtHost::refreshHeightMap() {
  // The height map's picture depends on the map and on the job's scale, so a change of either one
  // rebuilds it. With both unchanged the refresh ends here, which keeps it cheap after every step.
  const HeightMapSource source{morvel_.heightMapRevision(), morvel_.jobScale()};
  if (source == heightMapSource_) return;
  heightMapSource_ = source;
  picture_->view().setHeightMap(morvel_.heightMapPicture());
  const std::optional<HeightMap>& map = morvel_.heightMap();
  machine_->setHeightMapText(map ? qt(heightMapSummaryText(*map))
                                 : QString::fromUtf8("Keine Höhenkarte"));
}

void QtHost::refreshToolpath() {
  const PlotBuffer& buffer = morvel_.plotBuffer();
  // The same test as for the height map: the toolpath is built anew only for a new buffer revision
  // or another scale.
  const ToolpathSource source{buffer.revision(), morvel_.jobScale()};
  if (source == toolpathSource_) return;
  toolpathSource_ = source;
  picture_->view().setToolpath(buildToolpath(buffer, source.scale));
}

void QtHost::setMitteilung(const std::string& text) {
  main_->setMitteilung(qt(text));
}

void QtHost::setProgress(const ProgressStep& step) {
  // The bar is hidden at the end of runStep, so progress reported outside a step, as during the
  // start, would leave it standing.
  if (runningCommands_ == 0) return;
  // Clamped while still a long long, so the cast to int cannot overflow; 130 becomes 100 and -5
  // becomes 0.
  main_->showProgress(static_cast<int>(std::clamp<long long>(percentDone(step), 0, 100)));
}

void QtHost::setBuffNutz(const std::string& text) {
  main_->setBuffNutz(qt(text));
}

void QtHost::setMainCaption(const std::string& text) {
  main_->setWindowTitle(qt(text));
}

void QtHost::setPictureCaption(const std::string& text) {
  picture_->setWindowTitle(qt(text));
}

void QtHost::pump() {
  // Handlers run inside this call, and one of them may start another command or close the windows,
  // so a caller must not assume that the state is the same afterwards.
  QCoreApplication::processEvents();
  // Every refresh restarts the clock: a call 30 ms after the last one only handles events, one at
  // 40 ms also converts the changed rows.
  if (sinceRefresh_.elapsed() >= kRefreshIntervalMs) refreshPicture();
}

void QtHost::sleep(int milliseconds) {
  // Blocks the thread without handling events; a wait that should notice Esc or a click has to
  // call pump in between.
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool QtHost::takeCancelRequest() {
  // Reading the request also clears it, so one press of Esc ends one wait.
  return std::exchange(cancelRequested_, false);
}

std::optional<PixelPoint> QtHost::takeClick() {
  return std::exchange(click_, std::nullopt);
}

void QtHost::messageBox(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, "Talvoren", qt(text), QMessageBox::Ok, main_.get());
  execDialog(box);
}

// A notice that lists many places (an isolation's shorts) would be taller than the screen: its
// first lines are shown, all of them under "Show Details...".
void QtHost::noticeBox(const std::string& text) {
  constexpr int kShownLines = 12;
  const QString all = qt(text);
  const QStringList lines = all.split('\n');
  QMessageBox box(QMessageBox::Information, "Talvoren", all, QMessageBox::Ok, main_.get());
  // Twelve lines are still shown whole. With 13, the box shows the first 12 and an ellipsis, and
  // the details hold all 13.
  if (lines.size() > kShownLines) {
    box.setText(lines.mid(0, kShownLines).join('\n') + "\n…");
    box.setDetailedText(all);
  }
  execDialog(box);
}

void QtHost::errorBox(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, "Talvoren", qt(text), QMessageBox::Ok, main_.get());
  execDialog(box);
}

std::optional<FileChoice> QtHost::runOpenDialog(const std::string& fileName) {
  return runFileDialog(false, {kOpenDialogTitle, kOpenDialogFilter, true}, fileName, 1);
}

std::optional<std::string> QtHost::runHeightMapDialog(bool save, const std::string& fileName) {
  // The false in the dialog kind keeps height map files from changing the remembered folder and
  // save filter, though an empty file name still starts in that folder.
  const std::optional<FileChoice> choice = runFileDialog(
      save, {save ? kHeightMapSaveTitle : kHeightMapOpenTitle, kHeightMapFilter, false}, fileName,
      1);
  if (!choice) return std::nullopt;
  return choice->path;
}

std::optional<FileChoice> QtHost::runSaveDialog(const std::string& fileName, int filterIndex) {
  // Nothing saved yet in this run: the filter chosen the last time, in an earlier run too.
  const int remembered = remembered_.saveFilter();
  // A given file name keeps the caller's filter, and so does a remembered value of 0 or less,
  // since filter indexes count from 1.
  if (fileName.empty() && remembered > 0) filterIndex = remembered;
  return runFileDialog(true, {kSaveDialogTitle, kSaveDialogFilter, true}, fileName, filterIndex);
}

std::optional<FileChoice> QtHost::runFileDialog(bool save, const DialogKind& kind,
                                                const std::string& fileName, int filterIndex) {
  QFileDialog dialog(main_.get(), QString::fromUtf8(kind.title));
  // Qt's own dialog everywhere: the same titles, filters and German texts on every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A name typed in need not exist: Open then reports the file it could not open.
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = qtNameFilters(kind.filter);
  dialog.setNameFilters(filters);
  // The index counts from 1 and the list from 0: with three filters, 5 is cut to 3 and selects
  // position 2. The clamp needs at least one filter in the list.
  dialog.selectNameFilter(filters[std::clamp<qsizetype>(filterIndex, 1, filters.size()) - 1]);
  if (!fileName.empty()) {
    const QFileInfo file(qt(fileName));
    dialog.setDirectory(file.absolutePath());
    dialog.selectFile(file.fileName());
  } else if (const QString folder = remembered_.lastFolder(); QFileInfo(folder).isDir()) {
    // A remembered folder that no longer exists is passed over, and the dialog keeps its own
    // starting folder.
    dialog.setDirectory(folder);
  }
  if (execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  // Back to counting from 1: the second filter is found at position 1 and returned as 2. A filter
  // that is not in the list gives -1 and counts as the first.
  const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
  const FileChoice choice{dialog.selectedFiles().front().toStdString(),
                          chosen < 0 ? 1 : static_cast<int>(chosen) + 1};
  if (!kind.remembered) return choice;
  remembered_.setLastFolderOf(qt(choice.path));
  // An open dialog has other filters, so its choice must not replace the one remembered for
  // saving.
  if (save) remembered_.setSaveFilter(choice.filterIndex);
  return choice;
}

std::optional<std::string> QtHost::runPathDialog(PathDialog kind, const std::string& start) {
  const bool board = kind == PathDialog::Board;
  QFileDialog dialog(main_.get(),
                     QString::fromUtf8(board ? kBoardDialogTitle : kJobFolderDialogTitle));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (board) {
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(qtNameFilters(kBoardDialogFilter));
  } else {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
  }
  const QFileInfo at(qt(start));
  // An existing folder is opened itself, for any other path the folder that contains it, and for
  // an empty start the remembered one.
  if (at.isDir()) {
    dialog.setDirectory(at.absoluteFilePath());
  } else if (!start.empty()) {
    dialog.setDirectory(at.absolutePath());
  } else if (const QString folder = remembered_.lastFolder(); QFileInfo(folder).isDir()) {
    dialog.setDirectory(folder);
  }
  if (execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  const std::string chosen = dialog.selectedFiles().front().toStdString();
  // Only a chosen board moves the remembered folder; picking a job folder leaves it as it was.
  if (board) remembered_.setLastFolderOf(qt(chosen));
  return chosen;
}

std::unique_ptr<PrintJob> QtHost::runPrintDialog() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrintDialog dialog(printer.get(), main_.get());
  if (execDialog(dialog) != QDialog::Accepted) return nullptr;
  // The move passes on ownership while the printer object stays where it is, so the dialog's
  // pointer to it is still valid when the dialog is destroyed at the end of this function.
  return std::make_unique<QtPrintJob>(std::move(printer));
}

int QtHost::execDialog(QDialog& dialog) {
  if (dialogHook) {
    // exec returns only after the dialog has closed, so the hook is queued beforehand and runs in
    // the dialog's own event loop. With the dialog as context, the call is dropped if the dialog
    // is gone first.
    QTimer::singleShot(0, &dialog, [hook = dialogHook, &dialog] { hook(dialog); });
  }
  return dialog.exec();
}

void QtHost::showInfo(const InfoTexts& texts) {
  info_->present(texts);
}

void QtHost::showHelp(const std::string& path) {
  // Created at the first request, which is why closeWindows tests the pointer before hiding it.
  if (!help_) help_ = std::make_unique<HelpViewer>();
  help_->showDocument(qt(path));
}

void QtHost::quit() {
  // Goes through the main window's close event, just as its close button does.
  main_->close();
}

// The program ends with its main window: the other windows go with it, and the event loop ends
// as soon as the running command has returned to it; a job streaming to the machine stops safely
// first.
void QtHost::closeWindows() {
  machine_->requestStop();
  picture_->hide();
  info_->hide();
  if (help_) help_->hide();
  QCoreApplication::exit(0);
}

void QtHost::setPictureWindowVisible(bool visible) {
  if (!visible) {
    picture_->hide();
    return;
  }
  // Placed anew each time it is asked to show, so a position the user gave the window earlier is
  // not kept.
  placePictureWindow();
  picture_->show();
  picture_->raise();
}

void QtHost::placePictureWindow() {
  const QRect mainFrame = main_->frameGeometry();
  // With the main frame at x = 50 and 340 wide, the picture window starts at 50 + 340 + 10 = 400,
  // level with its top.
  picture_->move(mainFrame.x() + mainFrame.width() + kPictureWindowGap, mainFrame.y());
}

void QtHost::repaintPicture() {
  picture_->view().refreshWhole(morvel_.picture());
  // The restart makes pump wait a full interval before it converts rows again.
  sinceRefresh_.restart();
}

void QtHost::refreshPicture() {
  picture_->view().refresh(morvel_.picture());
  sinceRefresh_.restart();
}

bool QtHost::clipboardHasPicture() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && data->hasImage();
}

std::optional<Picture> QtHost::clipboardPicture() {
  const QImage image = QGuiApplication::clipboard()->image();
  // An empty clipboard, or one without an image, gives a null image and so no picture.
  if (image.isNull()) return std::nullopt;
  return toPicture(image);
}

void QtHost::setClipboardPicture(const Picture& picture) {
  QGuiApplication::clipboard()->setImage(toQImage(picture));
}

// The machine window appears under the main window.
void QtHost::placeMachineWindow() {
  // Status reports can come repeatedly, so a visible window is left where the user may have moved
  // it.
  if (machine_->isVisible()) return;
  const QRect mainFrame = main_->frameGeometry();
  machine_->move(mainFrame.x(), mainFrame.y() + mainFrame.height() + kPictureWindowGap);
}

void QtHost::showMachineStatus(const MachineStatus& status) {
  placeMachineWindow();
  machine_->showStatus(status);
}

void QtHost::hideMachineStatus() {
  machine_->endTransmission();
}

void QtHost::showMachineWindow() {
  placeMachineWindow();
  machine_->showOpened();
}

// The panel's buttons and Esc there, and Esc in the picture window, which stops as well.
MachineRequest QtHost::takeMachineRequest() {
  const MachineRequest request = machine_->takeRequest();
  // A request from the panel goes first; an Esc pressed in the picture window then stays stored
  // and is returned as Stop by a later call that finds the panel without one.
  if (request != MachineRequest::None) return request;
  return takeCancelRequest() ? MachineRequest::Stop : MachineRequest::None;
}

bool QtHost::canConfirmToolChange() {
  // This host can ask, since confirmToolChange shows a message box.
  return true;
}

bool QtHost::confirmUnlock(const std::string& text) {
  QMessageBox box(QMessageBox::Warning, "Talvoren", qt(text), QMessageBox::Yes | QMessageBox::No,
                  main_.get());
  box.setObjectName("Entsperren");
  // For a message box exec returns the button pressed, so anything but Yes refuses, closing the
  // box with Esc included.
  return execDialog(box) == QMessageBox::Yes;
}

bool QtHost::confirmToolChange(const std::string& text) {
  QMessageBox box(QMessageBox::Information, "Talvoren",
                  qt(text + "\n\nOK setzt fort, Abbrechen hält die Maschine an."),
                  QMessageBox::Ok | QMessageBox::Cancel, main_.get());
  box.setObjectName("Bohrerwechsel");
  return execDialog(box) == QMessageBox::Ok;
}

}  // namespace talvoren
