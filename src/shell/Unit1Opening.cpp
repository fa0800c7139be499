// The ways of opening a file beside F5 and "...": the command line and drag and drop.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <optional>

#include "platform/Application.h"
#include "shell/DroppedFile.h"
#include "shell/Unit1.h"

namespace brisquen {

void TForm1::OpenAtStart(const std::string& name) {
  Edit1->SetText(name);
  nameAtStart_ = name;
}

void TForm1::showEvent(QShowEvent* event) {
  TForm::showEvent(event);
  if (nameAtStart_.empty()) return;
  ScanExactlyNamedSoon(nameAtStart_);
  nameAtStart_.clear();
}

void TForm1::ScanExactlyNamedSoon(const std::string& name) {
  // Queued, so that the event that asked for it (a drop, whose source waits for its end; the
  // first showing of the window) is over before the scan begins.
  QMetaObject::invokeMethod(
      this, [this, name] { Application->CallHandler([&] { ScanFileAsNamed(name); }); },
      Qt::QueuedConnection);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  dragMoveEvent(event);
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  // Refused, the drag shows the cursor that says so.
  if (LocalFileOf(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TForm1::dropEvent(QDropEvent* event) {
  const std::optional<std::string> name = LocalFileOf(event->mimeData());
  if (!name) return event->ignore();
  event->acceptProposedAction();
  Edit1->SetText(*name);
  ScanExactlyNamedSoon(*name);
}

}  // namespace brisquen
