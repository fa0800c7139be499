// The main window's way into the structure window.

#include "shell/FramedFit.h"
#include "shell/Unit1.h"

namespace brisquen {

StructureWindow* TForm1::Structure() const {
  // A closed window is on its way to being deleted: it is not shown again.
  return structure_ && structure_->isVisible() ? structure_.data() : nullptr;
}

void TForm1::ShowStructure() {
  if (Structure() == nullptr) {
    structure_ = new StructureWindow(this);
    if (!scannedName_.empty()) structure_->ShowFile(scannedName_);
    // Once shown and framed, the window manager's frame may make it too large after all.
    FitWhenFramed(structure_);
    structure_->show();
  }
  structure_->raise();
  structure_->activateWindow();
}

void TForm1::ShowStructureAt(uint64_t offset) {
  ShowStructure();
  structure_->SelectOffset(offset);
}

}  // namespace brisquen
