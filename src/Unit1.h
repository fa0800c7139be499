#pragma once
// The main window: the output box, the name box, the browse button with its dialog, the two
// options and "Stop". It shows the scanner's listing and offers it the window's services.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Memo.h"
#include "platform/OpenDialog.h"
#include "scanner/ChunkScanner.h"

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

  void Button1Click();
  void FormCreate();
  void StopButtonClick();
  void FormKeyUp(uint16_t& key, TShiftState shift);
  // Keeps the window within reach and snaps it to the edges of the work area.
  void WMWindowPosChanging(TWindowPos& pos);

  void ScanFile(std::string_view name);
  ChunkScanner& Scanner() { return Scanner_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool AppendLine(const ListingLine& line) override;
  void ClearLines() override;
  void ShowFileName(std::string_view name) override;
  bool ShowJunk() override;
  bool ShowIndexTable() override;
  void ProcessMessages() override;

  ChunkScanner Scanner_{*this};
  bool closeAfterScan_ = false;
};

extern TForm1* Form1;

// The executable's file version; false when its version information cannot be read.
bool GetExeVersion(uint16_t& major, uint16_t& minor, uint16_t& release, uint16_t& build);

}  // namespace brisquen
