/*
 * Shows what mending one file would do, writes the mended copies on demand and offers to open
 * them. The constructor sets job_ to work on the plan; TakePlan shows it and enables SaveButton if
 * a copy can be made. Save settles the names before Start hands the writing to the same job, which
 * reports through ShowProgress and ends in TakeWritten, where the buttons for OpenCopy appear.
 * SaveButton's enabled state doubles as the record that a plan can be written, and Save checks it.
 */
#include "shell/MendDialog.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "mend/MendedCopy.h"
#include "platform/ByteFile.h"
#include "platform/SameFile.h"
#include "platform/SaveDialog.h"
#include "shell/FilesInUse.h"
#include "shell/NumberTexts.h"
#include "shell/SaveTarget.h"

namespace brisquen {

namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

QString FileName(const std::string& path) {
  return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

}  // namespace

// Keeps one dialog in view per owner. A visible one for the same path comes to the front with the
// callback it already has, and the `openCopy` passed now is dropped; one for another path gives
// way to a new dialog.
MendDialog* MendDialog::ShowFor(QWidget* owner, const std::string& path,
                                std::function<void(const std::string&)> openCopy) {
  for (MendDialog* open : owner->findChildren<MendDialog*>(Qt::FindDirectChildrenOnly)) {
    if (!open->isVisible()) continue;
    if (open->Path() == path) {
      open->raise();
      open->activateWindow();
      return open;
    }
    // Of a file the structure window no longer shows. Deleted once control is back in the
    // event loop, which may be inside one of its own handlers now; hidden at once, so that it
    // is neither seen nor found again meanwhile.
    open->hide();
    open->deleteLater();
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
  // A plan's lines say why in full: they wrap rather than run out of sight.
  Plan->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Plan->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Status = new QLabel();
  Status->setObjectName("MendStatus");
  Status->setWordWrap(true);
  Progress = new QProgressBar();
  // A range of 0 to 0 makes the bar a busy sign, as planning reports no progress; Start sets a
  // real range.
  Progress->setRange(0, 0);
  SaveButton = new QPushButton(QStringLiteral("&Save Copy..."));
  SaveButton->setEnabled(false);
  OpenButton = new QPushButton(QStringLiteral("&Open Copy"));
  OpenButton->hide();
  CancelButton = new QPushButton(QStringLiteral("Cancel"));

  buttons_ = new QHBoxLayout();
  buttons_->addWidget(Progress, 1);
  buttons_->addWidget(SaveButton);
  buttons_->addWidget(OpenButton);
  buttons_->addWidget(CancelButton);
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(
      new QLabel(QStringLiteral("What a mended copy of %1 holds:").arg(FileName(path_))));
  layout->addWidget(Plan, 1);
  layout->addWidget(Status);
  layout->addLayout(buttons_);

  connect(SaveButton, &QPushButton::clicked, this, [this] { Save(); });
  connect(OpenButton, &QPushButton::clicked, this, [this] { OpenCopy(0); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });

  Status->setText(QStringLiteral("Reading the file to plan the mending..."));
  // Last in the constructor, because TakePlan writes to the widgets made above.
  job_ = std::make_unique<MendJob>(path_,
                                   [this](const MendJob::Planned& planned) { TakePlan(planned); });
}

MendDialog::~MendDialog() = default;

// Escape comes here too. After a cancel, TakePlan or TakeWritten reports the stop and Idle renames
// the button to Close; the next press finds the job no longer busy and closes the dialog.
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

// The cases that return early leave SaveButton disabled, as the constructor made it.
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
  // Save works out from this count how many further names to check.
  copyCount_ = copies;
  SaveButton->setEnabled(planned.Writable());
  SaveButton->setDefault(planned.Writable());
  Status->setText(planned.Writable()
                      ? QStringLiteral("The file itself is never written. Save the copy under a "
                                       "name of your choice.")
                      : QStringLiteral("No copy can be made of this file."));
}

// Cuts the last extension only, and only within the file's own name: /a/clip.avi gives
// /a/clip-mended.avi, /a.b/clip gives /a.b/clip-mended.avi, and /a/.clip keeps its leading dot and
// gives /a/.clip-mended.avi.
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
  // Serves the name chosen in the dialog and the further names below; the file being mended gets a
  // reason of its own.
  const auto refuse = [this](const std::string& name) {
    Status->setText(IsSameFile(name, path_)
                        ? QStringLiteral("Will not write %1: it is the file being mended, which "
                                         "is never written. Choose another name.")
                              .arg(FileName(name))
                        : QStringLiteral("Will not write %1: %2. Choose another name.")
                              .arg(FileName(name), QString::fromLatin1(kSameFileRefusal)));
  };
  const std::optional<std::string> output = AskSaveTarget(dialog, refuse);
  if (!output) return;
  // The names of a joined file's further copies were not chosen in the dialog: each is
  // refused or asked about here, before anything is written.
  for (size_t n = 1; n < copyCount_; ++n) {
    // Copy 0 has the chosen name itself, so n starts at 1. One refused name or one No gives up the
    // whole save, the copies already agreed to included.
    const std::string name = MendedCopyName(*output, n);
    if (IsFileInUse(name)) return refuse(name);
    if (!MayReplace(this, name)) return;
  }
  // Replacing is allowed, as the questions about it are settled by now.
  Start(*output, true);
}

// Clears what an earlier write left, since a plan can be saved more than once. The list is emptied
// along with the buttons deleted, or the next call would delete them a second time.
void MendDialog::Start(const std::string& output, bool replace) {
  SaveButton->setEnabled(false);
  OpenButton->hide();
  for (QPushButton* button : moreOpenButtons_) delete button;
  moreOpenButtons_.clear();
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
  // Counts in thousandths, for one decimal of a percent: 1234 of 10000 gives 123 and shows as
  // 12.3%. The multiplication comes first, or the whole-number division would give 0 until the
  // end. A total of 0 counts as done.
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
  // Whatever the outcome, the same plan can be saved again, under another name for instance.
  SaveButton->setEnabled(true);
  if (written.stopped) {
    Status->setText(QStringLiteral("Cancelled: no copy was written."));
    return;
  }
  if (!written.problem.empty()) {
    Status->setText(QStringLiteral("No copy was written: ") + Text(written.problem));
    return;
  }
  for (size_t n = 0; n < written.names.size(); ++n) {
    // Runs parallel to `names`, so it needs an entry for each of them.
    const auto [bytes, shared] = written.writtenAndShared[n];
    Plan->appendPlainText(QStringLiteral("written: %1 (%2 written, %3 shared with the input)")
                              .arg(Text(written.names[n]))
                              .arg(CountText(bytes, "byte", "bytes"))
                              .arg(shared));
  }
  if (written.names.empty()) return Status->setText(QStringLiteral("No copy was written."));
  copies_ = written.names;
  // A button for each copy, named: the copies of a joined file are files of their own.
  QStringList names;
  for (size_t n = 0; n < copies_.size(); ++n) {
    names << FileName(copies_[n]);
    // The first copy takes the standing OpenButton. Each further button goes in just before
    // CancelButton, so that they stand in the order of the copies. Only the first has a mnemonic,
    // which keeps Alt+O from meaning several buttons.
    QPushButton* button = OpenButton;
    if (n > 0) {
      button = new QPushButton();
      button->setObjectName(QStringLiteral("OpenCopy%1").arg(n + 1));
      connect(button, &QPushButton::clicked, this, [this, n] { OpenCopy(n); });
      buttons_->insertWidget(buttons_->indexOf(CancelButton), button);
      moreOpenButtons_.push_back(button);
    }
    button->setText((n == 0 ? QStringLiteral("&Open ") : QStringLiteral("Open ")) + names.last());
    button->show();
  }
  OpenButton->setDefault(true);
  const QString all = names.join(QStringLiteral(", "));
  Status->setText(
      names.size() == 1
          ? QStringLiteral("Written: %1 has no errors. Open it to see its structure?").arg(all)
          : QStringLiteral("Written: %1; each has no errors. Open one to see its structure?")
                .arg(all));
}

void MendDialog::OpenCopy(size_t n) {
  if (n >= copies_.size()) return;
  // Both are taken into locals because close() sets off the deletion of the dialog
  // (WA_DeleteOnClose); after it no member is touched, however long the callback runs.
  const std::string copy = copies_[n];
  const auto open = OnOpenCopy;
  close();
  if (open) open(copy);
}

}  // namespace brisquen
