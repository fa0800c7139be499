/*
 * Makes a message box on the heap and returns at once; closing it frees it, as does the end of its
 * window.
 */
#include "shell/InfoBox.h"

#include <QMessageBox>

namespace brisquen {

void ShowInfoBox(QWidget* window, const QString& name, const QString& title, const QString& text) {
  auto* const box =
      new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Close, window);
  box->setObjectName(name);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
}

}  // namespace brisquen
