#pragma once
// Everything the scanner asks of whoever shows its listing: the window, the command-line
// companion or a test.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/PackedText.h"

namespace brisquen {

// A listing line in three pieces: what stands before its run of spaces (an offset and its
// colon, or nothing), how many spaces follow, and the rest. Indentation is only ever spaces,
// and a hostile file can make it hundreds of kilobytes wide, so a line carries the width
// rather than the spaces. The pieces are bytes in the 8-bit character set; the text may
// hold a zero byte, after which nothing of the line is shown.
struct ListingLine {
  std::string_view lead;
  uint64_t spaces = 0;
  std::string_view text;
  // The text packed, for the lines a listing has by the million (hex dumps, index entries):
  // a host that keeps lines may keep these bytes instead of the text.
  PackedText packed = {};

  // The line spelt out, as a listing written to a file has it.
  std::string ToString() const {
    std::string line(lead);
    line.append(spaces, ' ');
    line += text;
    return line;
  }
};

class ScanHost {
 public:
  virtual ~ScanHost() = default;
  // False when the line could not be taken (the host is out of memory): the walk then ends
  // at once, and the host says why in its own way.
  virtual bool AppendLine(const ListingLine& line) = 0;
  virtual void ClearLines() = 0;
  // The trimmed name of the file a scan begins on.
  virtual void ShowFileName(std::string_view name) = 0;
  // The two options, read at the moment the walk needs them.
  virtual bool ShowJunk() = 0;
  virtual bool ShowIndexTable() = 0;
  // Lets pending window events run between two passes of the walk.
  virtual void ProcessMessages() = 0;
};

}  // namespace brisquen
