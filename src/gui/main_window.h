#pragma once

#include <QMainWindow>
#include <functional>

#include "app/morvel.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;

namespace talvoren {

// The main window "Morvel": the main menu built from the menu table, the message and buffer
// usage labels, and a thin progress bar under them.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 330;
  static constexpr int kClientHeight = 170;
  static constexpr int kLeft = 50;
  static constexpr int kTop = 50;

  // Every menu item calls runCommand with its handler.
  explicit MainWindow(std::function<void(TMorvel::Handler)> runCommand);

  void setMitteilung(const QString& text);
  void setBuffNutz(const QString& text);
  // Shows the bar at the given percentage, or hides it for nullopt.
  void showProgress(std::optional<int> percent);
  void setPreviewChecked(bool checked);

  // The menu item of the given name ("MenuVorschau"), or nullptr.
  QAction* menuAction(const QString& name) const;

  // The view items after the table's ones in "Ansicht": they act on the picture window alone.
  struct ViewItems {
    QAction* zoomIn;
    QAction* zoomOut;
    QAction* fit;
    QAction* original;
    QAction* toolpath;   // "Fräsbahnen zeigen", checked
    QAction* heightMap;  // "Höhenkarte zeigen", checked
  };
  const ViewItems& viewItems() const { return viewItems_; }

  // "Zuletzt geöffnet" in "Datei", after "Öffnen...": one item per file, the newest first.
  void setRecentFiles(const QStringList& paths);
  QMenu& recentMenu() { return *recent_; }
  std::function<void(const QString& path)> onOpenRecent;
  QLabel& mitteilungLabel() { return *mitteilung_; }
  QLabel& buffNutzLabel() { return *buffNutz_; }
  QProgressBar& progressBar() { return *progress_; }

  std::function<void()> onClose;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenus();
  void addViewItems(QMenu& menu);
  void addRecentMenu(QMenu& menu, QAction* before);
  QLabel* addLabel(const char* name, const char* text, int left, int top);
  void placeWithClientSize();
  void makeRoomBelowMessage(int extra);

  std::function<void(TMorvel::Handler)> runCommand_;
  QLabel* mitteilung_;
  QLabel* buffNutzText_;
  QLabel* buffNutz_;
  QProgressBar* progress_;
  QAction* preview_ = nullptr;
  int extraHeight_ = 0;
  ViewItems viewItems_{};
  QMenu* recent_ = nullptr;
};

}  // namespace talvoren
