/*
 * Builds the structure window's menu bar and its help texts. MakeStructureMenus and
 * StructureKeysText both walk kMenuItems, so one row feeds the menu and, where it has keys, the
 * list of keys; the search box's keys come from a table of their own. The rows name fields of
 * StructureCommands, and the functions behind them are looked up when the menus are made.
 */
#include "shell/StructureMenus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "shell/Unit1.h"

namespace brisquen {

namespace {

struct MenuItem {
  const char* menu;  // a new menu begins where this changes
  const char* text;
  const char* keys;  // in QKeySequence's portable form; "" for none
  // A pointer to a member lets the constant table name a command before any StructureCommands
  // exists; the function is then picked from the one given.
  std::function<void()> StructureCommands::*command;
};

// Top to bottom as the menus show them.
const MenuItem kMenuItems[] = {
    {"&File", "&Open...", "Ctrl+O", &StructureCommands::open},
    {"&File", "Save &Mended Copy...", "Ctrl+Shift+S", &StructureCommands::saveMendedCopy},
    {"&File", "Export &Findings...", "Ctrl+E", &StructureCommands::exportFindings},
    {"&File", "Export &JSON...", "Ctrl+Shift+E", &StructureCommands::exportJson},
    {"&File", "Export &Tree as CSV...", "", &StructureCommands::exportTreeCsv},
    {"&File", "Export Findings as C&SV...", "", &StructureCommands::exportFindingsCsv},
    {"&File", "&Close", "Ctrl+W", &StructureCommands::close},
    {"&Edit", "&Find", "Ctrl+F", &StructureCommands::find},
    {"&Edit", "&Go to Offset...", "Ctrl+G", &StructureCommands::goToOffset},
    {"&Edit", "Find &Next", "F3", &StructureCommands::findNext},
    {"&Edit", "Find &Previous", "Shift+F3", &StructureCommands::findPrevious},
    {"&Edit", "&Copy", "Ctrl+C", &StructureCommands::copy},
    {"F&rames", "&Check Frames", "Ctrl+Shift+F", &StructureCommands::checkFrames},
    {"&Help", "&Keys", "F1", &StructureCommands::showKeys},
    {"&Help", "&About Brisquen", "", &StructureCommands::about},
};

// The keys of the search box, which no menu shows.
const char* const kSearchBoxKeys[][2] = {
    {"Enter", "the next chunk found"},
    {"Shift+Enter", "the chunk found before"},
    {"Esc", "empties the search box and goes back to the tree"},
};

// Makes menu text fit for a plain list: "Save &Mended Copy..." becomes "Save Mended Copy".
QString WithoutAccelerator(const char* text) {
  return QString::fromLatin1(text).remove(QLatin1Char('&')).remove(QStringLiteral("..."));
}

}  // namespace

QMenuBar* MakeStructureMenus(QWidget* window, const StructureCommands& commands) {
  auto* const bar = new QMenuBar(window);
  QMenu* menu = nullptr;
  const char* menuName = nullptr;
  for (const MenuItem& item : kMenuItems) {
    const std::function<void()>& command = commands.*item.command;
    // Skipped before the menu is looked at, so a menu whose commands are all unset is not added:
    // without checkFrames there is no Frames menu.
    if (!command) continue;
    // Compared as text, since equal literals need not share an address. Only the menu added last
    // counts, so rows of one menu must stand together or a second menu of that name appears.
    if (menuName == nullptr || QString::fromLatin1(menuName) != QString::fromLatin1(item.menu)) {
      menuName = item.menu;
      menu = bar->addMenu(QString::fromLatin1(item.menu));
    }
    QAction* const action = menu->addAction(QString::fromLatin1(item.text));
    action->setShortcut(QKeySequence(QString::fromLatin1(item.keys)));
    action->setShortcutContext(Qt::WindowShortcut);
    // The lambda holds its own copy of the function, so the caller's commands may go once the
    // menus are made; with window as context, the connection ends with it.
    QObject::connect(action, &QAction::triggered, window, [command] { command(); });
    // The keys work with the menu bar hidden or out of reach as well.
    window->addAction(action);
  }
  return bar;
}

QString StructureKeysText() {
  QString text;
  for (const MenuItem& item : kMenuItems) {
    if (*item.keys == '\0') continue;
    // Parsed from the portable form, then written the way the platform shows keys.
    text += QKeySequence(QString::fromLatin1(item.keys)).toString(QKeySequence::NativeText) +
            QStringLiteral("\t") + WithoutAccelerator(item.text) + QLatin1Char('\n');
  }
  text += QStringLiteral("\nIn the search box:\n");
  for (const auto& [keys, what] : kSearchBoxKeys)
    text += QString::fromLatin1(keys) + QStringLiteral("\t") + QString::fromLatin1(what) +
            QLatin1Char('\n');
  return text;
}

QString AboutText() {
  uint16_t major = 0, minor = 0, release = 0, build = 0;
  QString text = QStringLiteral("Brisquen");
  // When no version is to be had, the name stands alone on its line.
  if (GetExeVersion(major, minor, release, build))
    text += QString::asprintf(" %d.%d.%d.%d", major, minor, release, build);
  return text + QStringLiteral(
                    "\nShows the chunk structure of AVI files: the listing, the real chunk tree "
                    "and what is wrong with it. It only ever reads the files it shows.");
}

}  // namespace brisquen
