#pragma once
// The structure window's menus and the keys that go with them: one table says which command
// sits in which menu under which keys, and the list of keys that Help shows is made from it.

#include <QString>
#include <functional>

class QMenuBar;
class QWidget;

namespace brisquen {

struct StructureCommands {
  std::function<void()> open;
  // "Save Mended Copy..." in the File menu, where it is set: the hook for the mending.
  std::function<void()> saveMendedCopy;
  std::function<void()> exportFindings;
  std::function<void()> exportJson;
  std::function<void()> exportTreeCsv;
  std::function<void()> exportFindingsCsv;
  std::function<void()> close;
  std::function<void()> find;
  std::function<void()> goToOffset;
  std::function<void()> findNext;
  std::function<void()> findPrevious;
  std::function<void()> copy;
  std::function<void()> checkFrames;
  std::function<void()> showKeys;
  std::function<void()> about;
};

// The menu bar of `window`, each item showing its keys, which work wherever the focus is in
// the window.
QMenuBar* MakeStructureMenus(QWidget* window, const StructureCommands& commands);

// Every key of the window, one a line: the menus' and those of the search box.
QString StructureKeysText();
// The program's name and the version the build gave it, for About.
QString AboutText();

}  // namespace brisquen
