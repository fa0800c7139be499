#pragma once
// The listing written to an output stream as it is made, one UTF-8 line per listing line.
// Memory stays constant however long the listing grows. Every write is checked: the first one
// that fails ends the walk, and the owner learns why.

#include <cstdio>
#include <string>

#include "scanner/ScanHost.h"

namespace brisquen {

class StdoutListing : public ScanHost {
 public:
  struct Options {
    bool showJunk = false;
    bool showIndexTable = false;
    // For a terminal: its controls are shown as escapes (see VisibleText.h), and each line is
    // written as soon as it is made.
    bool forTerminal = false;
  };

  StdoutListing(std::FILE* out, Options options) : out_(out), options_(options) {}

  // False once a write has failed: the walk then ends.
  bool AppendLine(const ListingLine& line) override;
  // The one clearing happens before the first line: nothing was written yet.
  void ClearLines() override {}
  void ShowFileName(std::string_view) override { fileFound_ = true; }
  bool ShowJunk() override { return options_.showJunk; }
  bool ShowIndexTable() override { return options_.showIndexTable; }
  void ProcessMessages() override {}

  // Writes what is buffered and flushes the stream; false when this or an earlier write failed.
  bool Flush();
  // The errno of the first write that failed, 0 while none has.
  int WriteError() const { return writeError_; }
  // The scan got past the existence test: the name was shown, as the window shows it.
  bool FileFound() const { return fileFound_; }

 private:
  std::FILE* out_;
  Options options_;
  std::string buffer_;
  std::string utf8_;  // a line before its controls are escaped
  int writeError_ = 0;
  bool fileFound_ = false;
};

}  // namespace brisquen
