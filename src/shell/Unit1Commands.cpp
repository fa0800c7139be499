// The window's commands, and what it offers the scanner while a scan runs.

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>

#include "platform/Application.h"
#include "platform/Format.h"
#include "platform/Screen.h"
#include "shell/EdgeSnapping.h"
#include "shell/Unit1.h"

namespace brisquen {

void TForm1::FormCreate() {
  Edit1->clear();
  Memo1->Lines.Clear();
  uint16_t major = 0, minor = 0, release = 0, build = 0;
  if (GetExeVersion(major, minor, release, build)) {
    SetCaption(QString::asprintf("%s .. v%d.%d.%d.%d", Application->Title.c_str(), major, minor,
                                 release, build)
                   .toStdString());
  } else {
    SetCaption(Application->Title);
  }
}

void TForm1::Button1Click() {
  if (OpenDialog1->Execute()) ScanFile(OpenDialog1->FileName);
}

void TForm1::StopButtonClick() {
  Scanner_.RequestStop();
}

void TForm1::FormKeyUp(uint16_t& key, TShiftState /*shift*/) {
  if (key != VK_F5) return;
  const std::string name = Edit1->Text();
  if (!TrimControl(name).empty()) ScanFile(name);
}

void TForm1::Edit1KeyEnter() {
  uint16_t key = VK_F5;
  FormKeyUp(key, 0);
}

void TForm1::EscapePressed() {
  if (FindBar->isVisible() && FindBar->isAncestorOf(QApplication::focusWidget()))
    CloseFindBar();
  else
    StopButtonClick();
}

void TForm1::WMWindowPosChanging(TWindowPos& pos) {
  TRect workArea;
  if (!GetWorkArea(workArea)) return;
  const TPoint corrected = SnapToWorkArea({pos.x, pos.y}, workArea, Width(), Height());
  pos.x = corrected.x;
  pos.y = corrected.y;
}

void TForm1::ScanFile(std::string_view name) {
  ScanStarting();
  AfterScan(Scanner_.ScanFile(name));
}

void TForm1::ScanFileAsNamed(const std::string& name) {
  ScanStarting();
  AfterScan(Scanner_.ScanFileAsNamed(name));
}

void TForm1::ScanStarting() {
  // The hint has done its job, and a box emptied for a scan that is still looking for its
  // first chunk should not say "type a file name".
  Memo1->SetHint({});
  StopDamageCheck();
  scannedFileFound_ = false;
  StartProgress();
}

void TForm1::AfterScan(const ScanResult& result) {
  if (!Scanner_.Scanning()) EndProgress();
  // After a scan replaced by another, the check is of the file that the last one found.
  if (!Scanner_.Scanning() && scannedFileFound_) StartDamageCheck();
  // A missing file's line goes below the listing before it, as it always has; the corner
  // says whose listing that is.
  if (!Scanner_.Scanning() && result.cause == ErrorLineCause::FileDoesNotExist &&
      !scannedName_.empty())
    Memo1->SetCornerNote(
        QStringLiteral("The listing above is of ") +
        QFileInfo(QFile::decodeName(QByteArray::fromStdString(scannedName_))).fileName());
  // Shown as an error escaping any other command is: in the error box, the listing kept.
  if (result.end == ScanEnd::Error) Application->ShowException(result.error);
  // A close asked for during the scan takes effect once the outermost scan is over.
  if (closeAfterScan_ && !Scanner_.Scanning()) {
    closeAfterScan_ = false;
    close();
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (Scanner_.Scanning()) {
    closeAfterScan_ = true;
    event->ignore();
    return;
  }
  settings_->Save();
  TForm::closeEvent(event);
}

bool TForm1::AppendLine(const LinePieces& line) {
  if (Memo1->Lines.Add(line)) return true;
  // The listing's own line for it, from memory the box keeps for this; the walk then ends and
  // the window keeps what it holds.
  Memo1->Lines.AddFromReserve(LinePieces{{}, 10, ErrorLineText(ErrorLineCause::NoMemory)});
  return false;
}
void TForm1::ClearLines() {
  Memo1->Lines.Clear();
}
void TForm1::ShowFileName(std::string_view name) {
  Edit1->SetText(std::string(name));
  scannedName_ = name;
  scannedFileFound_ = true;
  if (Structure() != nullptr) structure_->ShowFile(scannedName_);
}
bool TForm1::ShowJunk() {
  return ShowJunkCheckBox->Checked();
}
bool TForm1::ShowIndexTable() {
  return ShowIndexTableCheckBox->Checked();
}
void TForm1::ProcessMessages() {
  Application->ProcessMessages();
}

}  // namespace brisquen
