#pragma once
// The listing written to an output stream as it is made, one UTF-8 line per listing line.
// Memory stays constant however long the listing grows.

#include <cstdio>
#include <string>

#include "scanner/ScanHost.h"

namespace brisquen {

class StdoutListing : public ScanHost {
 public:
  StdoutListing(std::FILE* out, bool showJunk, bool showIndexTable)
      : out_(out), showJunk_(showJunk), showIndexTable_(showIndexTable) {}
  ~StdoutListing() override { Flush(); }

  bool AppendLine(const ListingLine& line) override;
  // The one clearing happens before the first line: nothing was written yet.
  void ClearLines() override {}
  void ShowFileName(std::string_view) override {}
  bool ShowJunk() override { return showJunk_; }
  bool ShowIndexTable() override { return showIndexTable_; }
  void ProcessMessages() override {}

  void Flush();

 private:
  std::FILE* out_;
  bool showJunk_;
  bool showIndexTable_;
  std::string buffer_;
};

}  // namespace brisquen
