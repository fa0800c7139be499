#pragma once
// The file-open dialog. It remembers the file chosen last and starts from it next time.

#include <QWidget>
#include <string>

enum TOpenOption : unsigned {
  ofHideReadOnly = 1,
  ofPathMustExist = 2,
  ofFileMustExist = 4,
  ofEnableSizing = 8,
};

class TOpenDialog {
 public:
  explicit TOpenDialog(QWidget* owner) : owner_(owner) {}
  // "description|pattern" pairs, separated by '|'.
  std::string Filter;
  int FilterIndex = 0;
  unsigned Options = 0;
  std::string FileName;
  // Runs the dialog modally; true when the user chose a file, which is then in FileName.
  bool Execute();

 private:
  QWidget* owner_;
};
