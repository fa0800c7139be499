/*
 * Runs Qt's save dialog from the stored filter and file name, and stores the chosen name back in
 * the file system's own encoding.
 */
#include "platform/SaveDialog.h"

#include <QFile>
#include <QFileDialog>

#include "platform/FileFilters.h"

bool TSaveDialog::Execute() {
  QFileDialog dialog(owner_);
  dialog.setNameFilters(QtNameFilters(Filter));
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!FileName.empty()) dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(FileName)));
  // A cancelled dialog leaves FileName as it was.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  FileName = QFile::encodeName(dialog.selectedFiles().first()).toStdString();
  return true;
}
