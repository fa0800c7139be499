// The listing's commands: find, go to an offset, save.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <climits>
#include <memory>

#include "outputbox/LinesToFile.h"
#include "platform/Application.h"
#include "platform/SameFile.h"
#include "shell/ListingOffsets.h"
#include "shell/SaveTarget.h"
#include "shell/Unit1.h"

namespace brisquen {

namespace {
// Saves shorter than this end before a progress dialog could be worth showing.
constexpr int kSaveProgressDelayMs = 500;
}  // namespace

void TForm1::ShowFindBar() {
  FindBar->Open(ListingBar::Mode::Find);
  SetBottomInset(Memo1, FindBar->height());
}

void TForm1::ShowGoToOffsetBar() {
  FindBar->Open(ListingBar::Mode::GoToOffset);
  SetBottomInset(Memo1, FindBar->height());
}

void TForm1::CloseFindBar() {
  FindBar->hide();
  SetBottomInset(Memo1, 0);
  Memo1->setFocus(Qt::OtherFocusReason);
}

void TForm1::FindNext(bool forward) {
  const QString text = FindBar->FindText();
  if (text.isEmpty()) return ShowFindBar();
  switch (Memo1->Find(text, forward)) {
    case TFindResult::Found:
      return FindBar->SetStatus({});
    case TFindResult::FoundAfterWrapping:
      return FindBar->SetStatus(forward ? QStringLiteral("Went on from the top")
                                        : QStringLiteral("Went on from the bottom"));
    case TFindResult::NotFound:
      return FindBar->SetStatus(QStringLiteral("Not found"));
  }
}

void TForm1::GoToOffset() {
  const std::optional<uint64_t> offset = ParseHexOffset(FindBar->OffsetText().toStdString());
  if (!offset) return FindBar->SetStatus(QStringLiteral("Not a hexadecimal offset"));
  const std::optional<size_t> line = LineAtOffset(Memo1->Lines.Store(), *offset);
  if (!line) return FindBar->SetStatus(QStringLiteral("No chunk starts at or before it"));
  FindBar->SetStatus({});
  Memo1->GoToLine(*line);
}

void TForm1::SaveListing(bool selectionOnly) {
  if (selectionOnly && !Memo1->HasSelection()) return;
  // The listed file's name with .txt, until the person has chosen another; not the name box's,
  // which after a scan of a missing file names a file that was never listed.
  if (!scannedName_.empty()) {
    const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(scannedName_)));
    SaveDialog1->FileName =
        QFile::encodeName(file.dir().filePath(file.completeBaseName() + ".txt")).toStdString();
  }
  const std::optional<std::string> target =
      AskSaveTarget(*SaveDialog1, [](const std::string& refused) {
        Application->ShowException("Could not save the listing to " + refused + ": " +
                                   kSameFileRefusal);
      });
  if (!target) return;

  const TTextPos from = selectionOnly ? Memo1->SelectionStart() : TTextPos{};
  const TTextPos to = selectionOnly ? Memo1->SelectionEnd() : Memo1->EndOfText();
  const size_t lines = to.line - from.line + 1;
  // A save of gigabytes takes seconds: a dialog shows how far it has got and can cancel it,
  // and keeps the window's other commands away meanwhile. A scan started from an event that
  // was queued before would clear the listing; the save then stops.
  std::unique_ptr<QProgressDialog> progress;
  const uint64_t clears = Memo1->Clears();
  bool listingChanged = false;
  const auto onProgress = [&](size_t written) {
    if (!progress) {
      progress = std::make_unique<QProgressDialog>(
          QStringLiteral("Saving the listing..."), QStringLiteral("Cancel"), 0,
          static_cast<int>(std::min<size_t>(lines, INT_MAX)), this);
      progress->setWindowModality(Qt::WindowModal);
      progress->setMinimumDuration(kSaveProgressDelayMs);
    }
    progress->setValue(static_cast<int>(std::min<size_t>(written, INT_MAX)));
    listingChanged = Memo1->Clears() != clears;
    return !progress->wasCanceled() && !listingChanged;
  };
  const SaveOutcome outcome = SaveLinesAsUtf8(Memo1->Lines.Store(), from, to, *target, onProgress);
  progress.reset();
  if (outcome.result == SaveOutcome::Failed)
    Application->ShowException("Could not save the listing to " + *target + ": " + outcome.error);
  else if (listingChanged)
    Application->ShowException("The listing was not saved: a new scan began while it was saved");
}

}  // namespace brisquen
