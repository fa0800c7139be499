#pragma once
// The main window: the output box, the name box, the browse button with its dialog, the two
// options and "Stop". It shows the scanner's listing and offers it the window's services.

#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "outputbox/Memo.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/OpenDialog.h"
#include "platform/SaveDialog.h"
#include "scanner/ChunkScanner.h"
#include "shell/FilesInUse.h"
#include "shell/ListingBar.h"
#include "shell/StructureWindow.h"
#include "shell/WindowSettings.h"

namespace brisquen {

class TForm1 : public TForm, private ScanHost {
 public:
  TForm1();

  TMemo* Memo1;
  std::unique_ptr<TOpenDialog> OpenDialog1;
  TEdit* Edit1;
  TButton* Button1;
  TCheckBox* ShowJunkCheckBox;
  TCheckBox* ShowIndexTableCheckBox;
  TButton* StopButton;
  // Below the output box, while it is open: finding text and going to an offset.
  ListingBar* FindBar;
  std::unique_ptr<TSaveDialog> SaveDialog1;

  void Button1Click();
  void FormCreate();
  void StopButtonClick();
  void FormKeyUp(uint16_t& key, TShiftState shift);
  // Keeps the window within reach and snaps it to the edges of the work area.
  void WMWindowPosChanging(TWindowPos& pos);

  void ScanFile(std::string_view name);
  // The same for a name taken exactly as given (a shell's argument, a dropped file's path).
  void ScanFileAsNamed(const std::string& name);
  ChunkScanner& Scanner() { return Scanner_; }

  // The ways of opening a file beside F5 and "...": the file named on the command line,
  // scanned once the window is shown; a file dropped on the window; Enter in the name box.
  // Each scans as F5 does, and replaces a running scan as F5 does.
  void OpenAtStart(const std::string& name);
  void Edit1KeyEnter();
  // Esc: closes the find bar when it has the focus, and otherwise asks the running scan to
  // stop, as "Stop" does.
  void EscapePressed();

  // The listing: find (Ctrl+F, F3, Shift+F3), go to an offset (Ctrl+G), save (Ctrl+S; the
  // selection alone where a copy was too long).
  void ShowFindBar();
  void FindNext(bool forward);
  void FindForwards() { FindNext(true); }
  void FindBackwards() { FindNext(false); }
  void ShowGoToOffsetBar();
  void GoToOffset();
  void CloseFindBar();
  void SaveListing(bool selectionOnly);
  void SaveListingAs() { SaveListing(false); }

  // Help: the window's keys (F1) and About, from the output box's context menu, in boxes that
  // do not block the window.
  void ShowKeys();
  void ShowAbout();
  static QString KeysText();

  // The structure window of the file last scanned (Ctrl+T, the output box's context menu):
  // opened, or brought to the front. A double click on a line that starts with an offset opens
  // it with the chunk there selected. While it is open, every scan shows its file there too.
  void ShowStructure();
  void ShowStructureAt(uint64_t offset);
  // The window while it is open, nullptr otherwise.
  StructureWindow* Structure() const;
  // True while the check of the file last scanned runs (Unit1Damage.cpp).
  bool CheckingForDamage() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void FrameMarginsKnown() override;

 private:
  bool AppendLine(const LinePieces& line) override;
  void ClearLines() override;
  void ShowFileName(std::string_view name) override;
  bool ShowJunk() override;
  bool ShowIndexTable() override;
  void ProcessMessages() override;

  // Scans a name taken exactly as given, once the event in hand is over.
  void ScanExactlyNamedSoon(const std::string& name);
  void ScanStarting();
  void AfterScan(const ScanResult& result);
  void FitIntoWorkArea();
  void MakeShortcuts();
  // The corner of the output box tells how far a scan that runs for more than a moment has
  // got, a few times a second, whenever the window handles its events.
  void StartProgress();
  // "Stop" looks disabled while no scan runs; it stays enabled, as every control does, and a
  // click then does nothing, as ever.
  void ShowStopAsActive(bool active);
  void ShowScanProgress();
  void EndProgress();
  // After each scan the structure reading checks its file beside the window; where it finds
  // errors, the corner of the output box says so. A new scan stops the check.
  void StartDamageCheck();
  void StopDamageCheck();

  ChunkScanner Scanner_{*this};
  bool closeAfterScan_ = false;
  std::string nameAtStart_;
  QTimer progressTimer_;
  // The name of the file the last scan began on, as the scanner opened it.
  std::string scannedName_;
  FileInUse scannedInUse_{[this] { return scannedName_; }};
  QPointer<StructureWindow> structure_;
  std::unique_ptr<BackgroundReading> damageCheck_;
  // The window's size and place, as the structure window keeps its own; the designed ones on
  // the first start.
  std::unique_ptr<WindowSettings> settings_;
  // The last scan found its file: there is something to check.
  bool scannedFileFound_ = false;
};

extern TForm1* Form1;

// The executable's file version; false when its version information cannot be read.
bool GetExeVersion(uint16_t& major, uint16_t& minor, uint16_t& release, uint16_t& build);

}  // namespace brisquen
