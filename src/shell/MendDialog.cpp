#include "shell/MendDialog.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ByteFile.h"
#include "platform/SameFile.h"
#include "platform/SaveDialog.h"
#include "shell/NumberTexts.h"
#include "structure/MendedCopy.h"

namespace brisquen {

namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

QString FileName(const std::string& path) {
  return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

}  // namespace

MendDialog* MendDialog::ShowFor(QWidget* owner, const std::string& path,
                                std::function<void(const std::string&)> openCopy) {
  for (MendDialog* open : owner->findChildren<MendDialog*>(Qt::FindDirectChildrenOnly)) {
    if (!open->isVisible()) continue;
    if (open->Path() == path) {
      open->raise();
      open->activateWindow();
      return open;
    }
    delete open;  // of a file the structure window no longer shows; its work stops
  }
  auto* const dialog = new MendDialog(owner, path);
  dialog->OnOpenCopy = std::move(openCopy);
  dialog->show();
  return dialog;
}

MendDialog::MendDialog(QWidget* owner, std::string path) : QDialog(owner), path_(std::move(path)) {
  setObjectName("MendDialog");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Save Mended Copy - ") + FileName(path_));
  resize(760, 420);

  Plan = new QPlainTextEdit();
  Plan->setObjectName("MendPlan");
  Plan->setAccessibleName(QStringLiteral("What the mending does"));
  Plan->setReadOnly(true);
  Plan->setLineWrapMode(QPlainTextEdit::NoWrap);
  Plan->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Status = new QLabel();
  Status->setObjectName("MendStatus");
  Status->setWordWrap(true);
  Progress = new QProgressBar();
  Progress->setRange(0, 0);
  SaveButton = new QPushButton(QStringLiteral("&Save Copy..."));
  SaveButton->setEnabled(false);
  OpenButton = new QPushButton(QStringLiteral("&Open Copy"));
  OpenButton->hide();
  CancelButton = new QPushButton(QStringLiteral("Cancel"));

  auto* const buttons = new QHBoxLayout();
  buttons->addWidget(Progress, 1);
  buttons->addWidget(SaveButton);
  buttons->addWidget(OpenButton);
  buttons->addWidget(CancelButton);
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(
      new QLabel(QStringLiteral("What a mended copy of %1 holds:").arg(FileName(path_))));
  layout->addWidget(Plan, 1);
  layout->addWidget(Status);
  layout->addLayout(buttons);

  connect(SaveButton, &QPushButton::clicked, this, [this] { Save(); });
  connect(OpenButton, &QPushButton::clicked, this, [this] {
    const std::string copy = copy_;
    const auto open = OnOpenCopy;
    close();
    if (open) open(copy);
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });

  Status->setText(QStringLiteral("Reading the file to plan the mending..."));
  job_ = std::make_unique<MendJob>(path_,
                                   [this](const MendJob::Planned& planned) { TakePlan(planned); });
}

MendDialog::~MendDialog() = default;

void MendDialog::reject() {
  // Cancel stops the work at its next step, and the dialog stays to say what became of it.
  if (job_ && job_->Busy()) {
    job_->Cancel();
    Status->setText(QStringLiteral("Cancelling..."));
    return;
  }
  QDialog::reject();
}

void MendDialog::Idle() {
  Progress->hide();
  CancelButton->setText(QStringLiteral("Close"));
}

void MendDialog::TakePlan(const MendJob::Planned& planned) {
  Idle();
  if (planned.stopped)
    return Status->setText(QStringLiteral("Cancelled before the plan was made."));
  if (!planned.problem.empty())
    return Status->setText(QStringLiteral("No plan can be made: ") + Text(planned.problem));
  if (planned.nothingToMend) {
    Plan->setPlainText(QStringLiteral("nothing to mend"));
    Status->setText(QStringLiteral("The file has no findings: there is nothing to mend."));
    return;
  }
  QString lines;
  const size_t copies = planned.copies.size();
  for (size_t n = 0; n < copies; ++n) {
    const MendJob::CopyPlan& copy = planned.copies[n];
    if (copies > 1)
      lines += OffsetText(copy.formOffset) +
               QStringLiteral(" form: RIFF 'AVI ' %1 of %2, its own copy\n").arg(n + 1).arg(copies);
    for (const auto& action : copy.actions) lines += Text(action.second) + QLatin1Char('\n');
    lines += (copy.mendable ? QStringLiteral("plan: ") : QStringLiteral("cannot mend: ")) +
             Text(copy.summary) + QLatin1Char('\n');
  }
  Plan->setPlainText(lines);
  copyCount_ = copies;
  SaveButton->setEnabled(planned.Writable());
  SaveButton->setDefault(planned.Writable());
  Status->setText(planned.Writable()
                      ? QStringLiteral("The file itself is never written. Save the copy under a "
                                       "name of your choice.")
                      : QStringLiteral("No copy can be made of this file."));
}

std::string MendDialog::ProposedName(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= nameStart) dot = path.size();
  return path.substr(0, dot) + "-mended.avi";
}

void MendDialog::Save() {
  if (!job_ || job_->Busy() || !SaveButton->isEnabled()) return;
  TSaveDialog dialog(this);
  dialog.Filter = "AVI files (*.avi)|*.avi|All files (*)|*";
  dialog.FileName = ProposedName(path_);
  if (!dialog.Execute()) return;
  const std::string output = dialog.FileName;
  // The file dialog has asked before replacing the first name; the names of a joined file's
  // further copies are asked about here.
  QStringList others;
  for (size_t n = 0; n < copyCount_; ++n) {
    const std::string name = MendedCopyName(output, n);
    if (IsSameFile(name, path_)) {
      Status->setText(QStringLiteral("Will not write %1: it is the file being mended, which is "
                                     "never written. Choose another name.")
                          .arg(FileName(name)));
      return;
    }
    if (n > 0 && FileExists(name)) others << FileName(name);
  }
  if (!others.isEmpty() &&
      QMessageBox::question(this, windowTitle(),
                            QStringLiteral("%1 already exist. Replace them?")
                                .arg(others.join(QStringLiteral(", ")))) != QMessageBox::Yes)
    return;
  Start(output, true);
}

void MendDialog::Start(const std::string& output, bool replace) {
  SaveButton->setEnabled(false);
  OpenButton->hide();
  CancelButton->setText(QStringLiteral("Cancel"));
  Progress->setRange(0, 1000);
  Progress->setValue(0);
  Progress->show();
  Status->setText(QStringLiteral("Writing %1...").arg(FileName(output)));
  job_->Write(
      output, replace, [this](const MendJob::Progress& progress) { ShowProgress(progress); },
      [this](const MendJob::Written& written) { TakeWritten(written); });
}

void MendDialog::ShowProgress(const MendJob::Progress& progress) {
  const int share =
      progress.total == 0 ? 1000 : static_cast<int>(progress.written * 1000 / progress.total);
  Progress->setValue(share);
  const QString percent = QLocale::c().toString(share / 10.0, 'f', 1) + QLatin1Char('%');
  Status->setText(progress.copies > 1 ? QStringLiteral("Writing copy %1 of %2: %3")
                                            .arg(progress.copy + 1)
                                            .arg(progress.copies)
                                            .arg(percent)
                                      : QStringLiteral("Writing the copy: ") + percent);
}

void MendDialog::TakeWritten(const MendJob::Written& written) {
  Idle();
  SaveButton->setEnabled(true);
  if (written.stopped) {
    Status->setText(QStringLiteral("Cancelled: no copy was written."));
    return;
  }
  if (!written.problem.empty()) {
    Status->setText(QStringLiteral("No copy was written: ") + Text(written.problem));
    return;
  }
  for (const std::string& name : written.names)
    Plan->appendPlainText(QStringLiteral("written: ") + Text(name));
  if (written.names.empty()) return Status->setText(QStringLiteral("No copy was written."));
  copy_ = written.names.front();
  OpenButton->show();
  OpenButton->setDefault(true);
  Status->setText(QStringLiteral("Written: %1 has no errors. Open it to see its structure?")
                      .arg(FileName(copy_)));
}

}  // namespace brisquen
