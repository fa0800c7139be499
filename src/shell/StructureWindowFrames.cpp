// The structure window's frame check: Frames > Check Frames, its progress and Cancel, and its
// end, whose findings replace those of the structure alone in the list and the strip, and
// mark the tree's rows as the structure's do.

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "frames/CodecLibrary.h"
#include "shell/FindingsList.h"
#include "shell/FrameTimeline.h"
#include "shell/StructureWindow.h"

namespace brisquen {

namespace {

// A few milliseconds for a million chunks, once a check.
bool SameChunks(const ChunkTree& a, const ChunkTree& b) {
  if (a.Size() != b.Size()) return false;
  for (uint32_t i = 0; i < a.Size(); ++i)
    if (a[i].offset != b[i].offset || a[i].id != b[i].id || a[i].size != b[i].size) return false;
  return true;
}

}  // namespace

void StructureWindow::CheckFrames() {
  if (path_.empty() || Reading() || frameCheck_) return;
  if (const std::optional<std::string> problem = CodecLibraryProblem()) {
    Status->setText(
        QStringLiteral("The frames cannot be checked: %1").arg(QString::fromStdString(*problem)));
    return;
  }
  const uint64_t check = ++frameChecks_;
  frameCheck_ = std::make_unique<BackgroundFrameCheck>(
      path_, this, [this, check](BackgroundFrameCheck::End& end) {
        if (check == frameChecks_) ShowFrameCheck(end);
      });
  Progress->setValue(0);
  Progress->show();
  cancelFrames_->show();
  Status->setText(QStringLiteral("Checking frames"));
  frameTimer_->start();
}

void StructureWindow::CancelFrameCheck() {
  if (!frameCheck_) return;
  ++frameChecks_;
  frameCheck_.reset();
  frameTimer_->stop();
  Progress->hide();
  cancelFrames_->hide();
  Status->setText(QStringLiteral("The frame check was cancelled"));
}

void StructureWindow::ShowFrameProgress() {
  if (!frameCheck_) return;
  const double share = frameCheck_->Share();
  Progress->setValue(static_cast<int>(share * 1000));
  Status->setText(
      QStringLiteral("Checking frames: %1%").arg(QLocale::c().toString(share * 100, 'f', 1)));
}

void StructureWindow::ShowFrameCheck(BackgroundFrameCheck::End& end) {
  frameCheck_.reset();
  frameTimer_->stop();
  Progress->hide();
  cancelFrames_->hide();
  if (end.result.end != ReadEnd::Finished) {
    Status->setText(QStringLiteral("The frames could not be checked: ") +
                    QString::fromStdString(end.result.problem));
    return;
  }
  const QString summary = QString::fromStdString(brisquen::FindingsSummary(end.result.findings));
  Status->setText(QStringLiteral("Frames checked: %1 frames, ").arg(end.frames.size()) + summary);
  FindingsSummary->setText(QStringLiteral("Findings with the frames: ") + summary);
  Findings->Show(end.result.findings.Listed());
  // The check read the file again to a tree of the same nodes, its chunks marked where the
  // structure's findings and the frames' concern them; the nodes of a file changed since
  // would put their marks on the wrong rows.
  if (SameChunks(end.result.tree, model_.Tree()))
    model_.Finish(end.result.tree, end.result.findings.Listed());
  Timeline->SetFrames(end.frames, end.result.findings);
}

}  // namespace brisquen
