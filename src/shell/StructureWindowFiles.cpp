// The structure window's own ways of opening a file: File > Open (Ctrl+O), File > Open Recent
// and a file dropped on the window; and Ctrl+G, which readies the search box for an offset.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "platform/OpenDialog.h"
#include "shell/DroppedFile.h"
#include "shell/RecentFiles.h"
#include "shell/StructureWindow.h"

namespace brisquen {

void StructureWindow::OpenFile() {
  TOpenDialog dialog(this);
  dialog.Filter = "AVI files (*.avi)|*.avi|All files (*)|*";
  dialog.Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofEnableSizing;
  // It starts in the folder of the file shown; a file chosen there is not the one shown.
  if (!path_.empty())
    dialog.FileName =
        QFile::encodeName(
            QFileInfo(QFile::decodeName(QByteArray::fromStdString(path_))).absolutePath() +
            QLatin1Char('/'))
            .toStdString();
  if (dialog.Execute()) ShowFile(dialog.FileName);
}

void StructureWindow::GoToOffset() {
  // "0x" makes what follows an offset, never an id: "1A2B" is both.
  SearchBox->setFocus(Qt::ShortcutFocusReason);
  SearchBox->setText(QStringLiteral("0x"));
  SearchBox->setCursorPosition(2);
}

void StructureWindow::MakeRecentMenu() {
  QMenu* const file = Menus->actions().value(0) ? Menus->actions().value(0)->menu() : nullptr;
  if (file == nullptr || file->actions().isEmpty()) return;
  recent_ = new QMenu(QStringLiteral("Open &Recent"), file);
  recent_->setObjectName("RecentFiles");
  file->insertMenu(file->actions().value(1), recent_);
  connect(recent_, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
  FillRecentMenu();
}

void StructureWindow::FillRecentMenu() {
  recent_->clear();
  const QStringList files = RecentFiles();
  for (int n = 0; n < files.size(); ++n) {
    const QString& name = files[n];
    QAction* const action = recent_->addAction(
        QStringLiteral("&%1 %2").arg((n + 1) % 10).arg(QFileInfo(name).fileName()));
    action->setToolTip(name);
    action->setStatusTip(name);
    connect(action, &QAction::triggered, this,
            [this, name] { ShowFile(QFile::encodeName(name).toStdString()); });
  }
  recent_->setEnabled(!files.isEmpty());
}

void StructureWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (LocalFileOf(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void StructureWindow::dropEvent(QDropEvent* event) {
  const std::optional<std::string> name = LocalFileOf(event->mimeData());
  if (!name) return event->ignore();
  event->acceptProposedAction();
  // Once the drop is over: its source waits for the end of this event.
  QMetaObject::invokeMethod(
      this, [this, name = *name] { ShowFile(name); }, Qt::QueuedConnection);
}

}  // namespace brisquen
