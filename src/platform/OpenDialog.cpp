/*
 * Builds a fresh Qt dialog for each run from the caller's fields, and changes FileName only when a
 * choice is accepted.
 */
#include "platform/OpenDialog.h"

#include <QFile>
#include <QFileDialog>

#include "platform/FileFilters.h"

bool TOpenDialog::Execute() {
  QFileDialog dialog(owner_);
  const QStringList filters = QtNameFilters(Filter);
  dialog.setNameFilters(filters);
  // The filter is shown as its description alone, not as the patterns that ignore case.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  // FilterIndex counts from 1: 2 selects filters[1], while 0 or a number past the list selects
  // nothing here.
  if (FilterIndex > 0 && FilterIndex <= filters.size())
    dialog.selectNameFilter(filters[FilterIndex - 1]);
  dialog.setFileMode((Options & ofFileMustExist) ? QFileDialog::ExistingFile
                                                 : QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setSizeGripEnabled(Options & ofEnableSizing);
  // FileName holds the bytes of the file system's encoding, so it is decoded here and encoded
  // again below.
  if (!FileName.empty()) dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(FileName)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  FileName = QFile::encodeName(dialog.selectedFiles().first()).toStdString();
  return true;
}
