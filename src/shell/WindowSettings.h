#pragma once
// What a window of the program remembers between runs: its frame, the places of its splitters
// and the widths of its columns, in the program's own settings (QSettings, "Brisquen"), each
// window under a group of its own name.

#include <QList>
#include <QSettings>
#include <QString>

class QHeaderView;
class QSplitter;
class QWidget;

namespace brisquen {

// The program's settings file, where every window keeps what it remembers.
QSettings ProgramSettings();

class WindowSettings {
 public:
  // `window` names the group; the splitters and headers are told apart by their object names.
  WindowSettings(QWidget* window, QList<QSplitter*> splitters, QList<QHeaderView*> headers);

  // What was remembered, put back; false when nothing was, which leaves the window as it was
  // made.
  bool Restore() const;
  void Save() const;

 private:
  QString Group() const;

  QWidget* window_;
  QList<QSplitter*> splitters_;
  QList<QHeaderView*> headers_;
};

// Moves and shrinks a top-level window, frame and all, into the work area of the screen where
// it does not fit, never below its minimum size.
void FitWindowIntoWorkArea(QWidget* window);
// Gives a top-level window its designed size (device-independent pixels), centred on the work
// area, and fits it there.
void PlaceWindowInWorkArea(QWidget* window, int width, int height);

}  // namespace brisquen
