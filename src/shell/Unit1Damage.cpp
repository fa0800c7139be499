// The main window's check of each file it has scanned: the structure reading runs beside the
// window on a thread of its own, and where it finds errors the corner of the output box says
// so until the next scan.

#include "shell/DamageNote.h"
#include "shell/Unit1.h"

namespace brisquen {

void TForm1::StartDamageCheck() {
  damageCheck_ = std::make_unique<BackgroundReading>(
      scannedName_, [](const BackgroundReading::Batch&) {},
      [this](StructureResult& result) {
        if (result.end != ReadEnd::Finished) return;
        // Progress owns the corner while a scan runs; this check belongs to the scan before.
        if (!Scanner_.Scanning()) Memo1->SetCornerNote(DamageNote(result.findings));
      });
}

void TForm1::StopDamageCheck() {
  damageCheck_.reset();
}

bool TForm1::CheckingForDamage() const {
  return damageCheck_ != nullptr && !damageCheck_->Stopped();
}

}  // namespace brisquen
