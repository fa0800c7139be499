#pragma once
// The listing written to an output stream as it is made, one UTF-8 line per listing line,
// through one buffer: memory stays constant however long the listing grows, however wide its
// lines.

#include <cstdio>
#include <memory>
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
  static constexpr size_t kBufferBytes = size_t{1} << 20;
  // Room for `count` more bytes (at most a quarter of the buffer), flushing first if needed.
  char* Room(size_t count) {
    if (used_ + count > kBufferBytes) Flush();
    return buffer_.get() + used_;
  }
  void WriteSpaces(uint64_t count);
  void WriteText(std::string_view text);

  std::FILE* out_;
  bool showJunk_;
  bool showIndexTable_;
  std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(kBufferBytes);
  size_t used_ = 0;
};

}  // namespace brisquen
