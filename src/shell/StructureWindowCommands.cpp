// The structure window's commands: its menus, its context menus, copying and exporting.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTreeView>

#include "platform/Application.h"
#include "platform/SameFile.h"
#include "platform/SaveDialog.h"
#include "shell/CutTextTips.h"
#include "shell/FindingsList.h"
#include "shell/HexPane.h"
#include "shell/InfoBox.h"
#include "shell/SaveTarget.h"
#include "shell/StructureCopy.h"
#include "shell/StructureCsv.h"
#include "shell/StructureExport.h"
#include "shell/StructureMenus.h"
#include "shell/StructureWindow.h"

namespace brisquen {

namespace {

const char* const kCsvFilter = "CSV files (*.csv)|*.csv|All files (*)|*";

// An empty text leaves the clipboard as it was, so a copy that yields nothing does not wipe what
// was copied earlier.
void CopyText(const QString& text) {
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

// The focus often sits on a child, such as a scroll area's viewport, so descendants count.
// isAncestorOf does not count the widget itself, hence the separate comparison. No focus widget at
// all gives false.
bool HasFocusWithin(const QWidget* widget, const QWidget* focus) {
  return focus != nullptr && (focus == widget || widget->isAncestorOf(focus));
}

}  // namespace

// SearchBox must exist before this runs, as the Esc shortcut is made its child.
void StructureWindow::MakeMenus() {
  StructureCommands commands;
  commands.open = [this] { OpenFile(); };
  commands.saveMendedCopy = [this] { SaveMendedCopy(); };
  commands.exportFindings = [this] { ExportFindings(); };
  commands.exportJson = [this] { ExportJson(); };
  commands.exportTreeCsv = [this] { ExportTreeCsv(); };
  commands.exportFindingsCsv = [this] { ExportFindingsCsv(); };
  commands.goToOffset = [this] { GoToOffset(); };
  commands.close = [this] { close(); };
  // Selecting the old text lets the next id or offset typed replace it.
  commands.find = [this] {
    SearchBox->setFocus(Qt::ShortcutFocusReason);
    SearchBox->selectAll();
  };
  commands.findNext = [this] { FindForwards(); };
  commands.findPrevious = [this] { FindBackwards(); };
  commands.copy = [this] { CopySelection(); };
  commands.checkFrames = [this] { CheckFrames(); };
  commands.showKeys = [this] { ShowKeys(); };
  commands.about = [this] { ShowAbout(); };
  Menus = MakeStructureMenus(this, commands);
  Menus->setObjectName("StructureMenus");
  // Only after Menus is set: it looks up the first menu there and puts its submenu behind that
  // menu's first entry.
  MakeRecentMenu();

  auto* const escape = new QShortcut(QKeySequence(Qt::Key_Escape), SearchBox);
  // Esc acts only while the search box itself has the focus; pressed in the tree or the hex pane
  // it does not reach CloseSearch.
  escape->setContext(Qt::WidgetShortcut);
  connect(escape, &QShortcut::activated, this, [this] { CloseSearch(); });
}

void StructureWindow::MakeContextMenus() {
  ShowCutTextAsTips(Tree);
  ShowCutTextAsTips(Findings);
  Tree->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area gives the point in its viewport's coordinates, which is what indexAt takes and
  // why the viewport, not the view, maps it to the screen.
  connect(Tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    FillTreeMenu(menu, Tree->indexAt(at));
    menu.exec(Tree->viewport()->mapToGlobal(at));
  });
  Findings->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Findings, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    FillFindingsMenu(menu);
    menu.exec(Findings->viewport()->mapToGlobal(at));
  });
}

void StructureWindow::FillTreeMenu(QMenu& menu, const QModelIndex& index) {
  // Batches of a running reading can add rows while the menu is open, and a plain QModelIndex is
  // not to be kept across changes of the model. The persistent one follows its row.
  const QPersistentModelIndex row(index);
  // The text is made when the action is triggered, not when the menu is filled, so a large subtree
  // costs nothing unless it is asked for. For a click beside the rows the index is invalid, and
  // the actions are added but disabled.
  const auto add = [&](const char* text, std::function<QString()> made) {
    QAction* const action = menu.addAction(QString::fromLatin1(text), this,
                                           [made = std::move(made)] { CopyText(made()); });
    action->setEnabled(row.isValid());
    return action;
  };
  // The sibling in the named column is read, so the result is the same whichever cell of the row
  // was clicked.
  add("Copy &Value",
      [row] { return row.sibling(row.row(), ColumnOf(NamedColumn::Value)).data().toString(); });
  add("Copy &Offset",
      [row] { return row.sibling(row.row(), ColumnOf(NamedColumn::Offset)).data().toString(); });
  add("Copy &Row", [row] { return RowText(row); })->setShortcut(QKeySequence::Copy);
  add("Copy &Subtree as Text", [this, row] { return SubtreeText(model_, row); });
}

// The selection is read twice: now, to enable the action, and again when it is triggered, to make
// the text.
void StructureWindow::FillFindingsMenu(QMenu& menu) {
  QAction* const copy = menu.addAction(QStringLiteral("&Copy Findings"), this,
                                       [this] { CopyText(CheckLines(Findings->Selected())); });
  copy->setShortcut(QKeySequence::Copy);
  copy->setEnabled(!Findings->Selected().empty());
}

// The order decides: a focused line edit copies its own selected text, then come the hex pane and
// the findings. Whatever else has the focus, or nothing, falls through to the tree's current row.
void StructureWindow::CopySelection() {
  QWidget* const focus = QApplication::focusWidget();
  if (auto* const edit = qobject_cast<QLineEdit*>(focus)) return edit->copy();
  if (HasFocusWithin(Bytes, focus)) return Bytes->CopyRowsInView();
  if (HasFocusWithin(Findings, focus)) return CopyText(CheckLines(Findings->Selected()));
  CopyText(RowText(Tree->currentIndex()));
}

void StructureWindow::CloseSearch() {
  SearchBox->clear();
  SearchStatus->clear();
  Tree->setFocus(Qt::ShortcutFocusReason);
}

void StructureWindow::ExportFindings() {
  Export(false);
}

void StructureWindow::ExportJson() {
  Export(true);
}

void StructureWindow::Export(bool json) {
  if (path_.empty()) return;
  // The writer below dereferences both the findings and the bodies, so neither may be absent.
  // Without a file the command does nothing; with one not fully read it says why.
  if (!findings_ || viewed_.Bodies() == nullptr) {
    ShowInfoBox(this, QStringLiteral("ExportNotYet"), QStringLiteral("Export"),
                QStringLiteral("The findings can be exported once the whole file is read."));
    return;
  }
  const ExportForm form = json ? ExportForm::Json : ExportForm::Findings;
  ExportText(
      json ? "the JSON document" : "the findings",
      json ? QStringLiteral(".json") : QStringLiteral("-findings.txt"),
      json ? "JSON documents (*.json)|*.json|All files (*)|*"
           : "Text files (*.txt)|*.txt|All files (*)|*",
      [this, form](const std::string& target) {
        const ReadingView reading{viewed_.Size(), model_.Tree(), *findings_};
        return ExportStructure(form, path_, reading, *viewed_.Bodies(), target).toStdString();
      });
}

// Unlike Export, this does not ask for a finished reading: while one is running, the CSV holds the
// chunks that have arrived so far.
void StructureWindow::ExportTreeCsv() {
  ExportText("the tree", QStringLiteral("-tree.csv"), kCsvFilter,
             [this](const std::string& to) { return WriteWholeFile(to, TreeCsv(model_.Tree())); });
}

// The rows come from the list, not from findings_, so after a frame check they are the findings
// that ShowFrameCheck put there.
void StructureWindow::ExportFindingsCsv() {
  ExportText(
      "the findings", QStringLiteral("-findings.csv"), kCsvFilter,
      [this](const std::string& to) { return WriteWholeFile(to, FindingsCsv(Findings->Shown())); });
}

// All exports end here: a name is suggested, the user picks the target, `write` fills it, and a
// problem is shown. For clip.avi and the ending "-tree.csv" the suggestion is clip-tree.csv in the
// same folder.
void StructureWindow::ExportText(const char* what, const QString& ending, const char* filter,
                                 const std::function<std::string(const std::string&)>& write) {
  if (path_.empty()) return;
  TSaveDialog dialog(this);
  dialog.Filter = filter;
  // path_ holds the name as the file system encodes it, so it is decoded for Qt and encoded again
  // for the dialog. completeBaseName drops only the last suffix: a.b.avi gives a.b.
  const QFileInfo shown(QFile::decodeName(QByteArray::fromStdString(path_)));
  dialog.FileName =
      QFile::encodeName(shown.dir().filePath(shown.completeBaseName() + ending)).toStdString();
  const auto fail = [what](const std::string& target, const std::string& problem) {
    Application->ShowException("Could not export " + std::string(what) + " to " + target + ": " +
                               problem);
  };
  // A refused target is reported through the same `fail` as a failed write. Without a target
  // nothing is written.
  const std::optional<std::string> target = AskSaveTarget(
      dialog, [&fail](const std::string& refused) { fail(refused, kSameFileRefusal); });
  if (!target) return;
  const std::string problem = write(*target);
  if (!problem.empty()) fail(*target, problem);
}

void StructureWindow::ShowKeys() {
  ShowInfoBox(this, QStringLiteral("StructureKeys"), QStringLiteral("Keys"), StructureKeysText());
}

void StructureWindow::ShowAbout() {
  ShowInfoBox(this, QStringLiteral("StructureAbout"), QStringLiteral("About Brisquen"),
              AboutText());
}

}  // namespace brisquen
