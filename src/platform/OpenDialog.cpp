#include "platform/OpenDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

namespace {
// "*.avi|*.avi" becomes the Qt filter "*.avi (*.avi)".
QStringList QtFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(';', ' '));
  return filters;
}
}  // namespace

bool TOpenDialog::Execute() {
  QFileDialog dialog(owner_);
  const QStringList filters = QtFilters(Filter);
  dialog.setNameFilters(filters);
  if (FilterIndex > 0 && FilterIndex <= filters.size())
    dialog.selectNameFilter(filters[FilterIndex - 1]);
  dialog.setFileMode((Options & ofFileMustExist) ? QFileDialog::ExistingFile
                                                 : QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setSizeGripEnabled(Options & ofEnableSizing);
  if (!FileName.empty()) dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(FileName)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  FileName = QFile::encodeName(dialog.selectedFiles().first()).toStdString();
  return true;
}
