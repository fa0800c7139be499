// The output box while a scan runs: how far the walk has got, in its lower right corner.

#include <QApplication>
#include <QPalette>

#include "shell/ScanProgress.h"
#include "shell/Unit1.h"

namespace brisquen {

namespace {
// Short scans end before this and never show it.
constexpr int kProgressDelayMs = 300;
// A few times a second: often enough to see it move, seldom enough that asking the file for
// its size costs nothing.
constexpr int kProgressIntervalMs = 250;
}  // namespace

void TForm1::StartProgress() {
  // A scan that replaces a running one starts its moment afresh.
  Memo1->SetCornerNote({});
  progressTimer_.start(kProgressDelayMs);
  ShowStopAsActive(true);
}

void TForm1::EndProgress() {
  progressTimer_.stop();
  Memo1->SetCornerNote({});
  ShowStopAsActive(false);
}

void TForm1::ShowStopAsActive(bool active) {
  QPalette colours = StopButton->palette();
  colours.setColor(
      QPalette::Active, QPalette::ButtonText,
      QApplication::palette(StopButton)
          .color(active ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  colours.setColor(QPalette::Inactive, QPalette::ButtonText,
                   colours.color(QPalette::Active, QPalette::ButtonText));
  StopButton->setPalette(colours);
  StopButton->setAccessibleDescription(active ? QString()
                                              : QStringLiteral("No scan runs: nothing to stop"));
}

void TForm1::ShowScanProgress() {
  if (!Scanner_.Scanning()) return EndProgress();
  progressTimer_.setInterval(kProgressIntervalMs);
  const ChunkScanner::Progress progress = Scanner_.WalkProgress();
  Memo1->SetCornerNote(ScanProgressNote(progress.position, progress.fileSize));
}

}  // namespace brisquen
