#pragma once
// The file-save dialog. It remembers the file chosen last and starts from it next time. It
// does not ask before a file that exists is replaced: its caller asks, once it has made sure
// the name may be written at all.

#include <QWidget>
#include <string>

class TSaveDialog {
 public:
  explicit TSaveDialog(QWidget* owner) : owner_(owner) {}
  // "description|pattern" pairs, separated by '|'.
  std::string Filter;
  std::string FileName;
  // Runs the dialog modally; true when the user chose a file, which is then in FileName.
  bool Execute();
  QWidget* Owner() const { return owner_; }

 private:
  QWidget* owner_;
};
