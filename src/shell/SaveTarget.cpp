/*
 * Settles whether a save may write to a name, asking more of the user the more there is to lose.
 * AskSaveTarget takes the name from the dialog, turns away a file in use, and leaves the rest to
 * MayReplace. That passes a name that does not exist, asks a plain question for an ordinary file,
 * and asks for the name to be typed where HoldsAvi finds an AVI header.
 */
#include "shell/SaveTarget.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <fstream>

#include "shell/FilesInUse.h"

namespace brisquen {

namespace {

QString NameOnly(const std::string& path) {
  return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

// Replace stays disabled until the name typed is the file's, letter for letter: a slip of
// Enter cannot lose a recording.
bool ConfirmReplacingAvi(QWidget* owner, const std::string& path) {
  const QString name = NameOnly(path);
  QDialog box(owner);
  box.setObjectName(kReplaceAviBoxName);
  box.setWindowTitle(QStringLiteral("Replace an AVI File?"));
  auto* const text = new QLabel(
      QStringLiteral("%1 is an AVI file. Saving under its name replaces it, and what it holds "
                     "is lost.\n\nTo replace it all the same, type its name:")
          .arg(name));
  text->setWordWrap(true);
  auto* const typed = new QLineEdit();
  typed->setAccessibleName(QStringLiteral("The name of the AVI file to replace"));
  auto* const buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
  QPushButton* const replace =
      buttons->addButton(QStringLiteral("&Replace"), QDialogButtonBox::DestructiveRole);
  replace->setEnabled(false);
  // Enter in the text field therefore cancels, even once the name matches.
  buttons->button(QDialogButtonBox::Cancel)->setDefault(true);
  QObject::connect(typed, &QLineEdit::textChanged, replace,
                   [replace, name](const QString& now) { replace->setEnabled(now == name); });
  // A button of the destructive role sets off neither accepted nor rejected of the button box, so
  // its click is connected directly.
  QObject::connect(replace, &QPushButton::clicked, &box, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
  // The layout gives the widgets to the box, which deletes them when it leaves scope.
  auto* const layout = new QVBoxLayout(&box);
  layout->addWidget(text);
  layout->addWidget(typed);
  layout->addWidget(buttons);
  return box.exec() == QDialog::Accepted && typed->text() == name;
}

}  // namespace

// Reads 11 bytes: "RIFF", four size bytes that are not looked at, and "AVI". A file that is
// shorter or cannot be opened counts as no AVI, so MayReplace asks only the plain question.
bool HoldsAvi(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  std::array<char, 11> head{};
  if (!file.read(head.data(), head.size())) return false;
  const std::string_view bytes(head.data(), head.size());
  return bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 3) == "AVI";
}

bool MayReplace(QWidget* owner, const std::string& name) {
  if (!QFileInfo::exists(QFile::decodeName(QByteArray::fromStdString(name)))) return true;
  if (HoldsAvi(name)) return ConfirmReplacingAvi(owner, name);
  QMessageBox question(QMessageBox::Question, owner != nullptr ? owner->windowTitle() : QString(),
                       QStringLiteral("%1 already exists. Replace it?").arg(NameOnly(name)),
                       QMessageBox::Yes | QMessageBox::No, owner);
  question.setObjectName(kReplaceQuestionName);
  question.setDefaultButton(QMessageBox::No);
  return question.exec() == QMessageBox::Yes;
}

std::optional<std::string> AskSaveTarget(TSaveDialog& dialog,
                                         const std::function<void(const std::string&)>& refuse) {
  if (!dialog.Execute()) return std::nullopt;
  const std::string name = dialog.FileName;
  // Comes before MayReplace, so the user is not asked about replacing a file that is then refused.
  if (IsFileInUse(name)) {
    refuse(name);
    return std::nullopt;
  }
  if (!MayReplace(dialog.Owner(), name)) return std::nullopt;
  return name;
}

}  // namespace brisquen
