#pragma once
// Everything the scanner asks of whoever shows its listing: the window, the command-line
// companion or a test.

#include <cstdint>
#include <string_view>

#include "scanner/LinePieces.h"

namespace brisquen {

class LineForms;

class ScanHost {
 public:
  virtual ~ScanHost() = default;
  // False when the line could not be taken (the host is out of memory): the walk then ends
  // at once, and the host says why in its own way.
  virtual bool AppendLine(const LinePieces& line) = 0;
  // The lines of the fields of an idx1 entry of 16 bytes after the one that heads its line (see
  // LineForms::IndexFieldLines), made with `forms`: false as AppendLine is. A host that writes
  // text may write them straight from the entry's fields; the lines are the same.
  virtual bool AppendIndexFields(uint64_t indent, const unsigned char* entry, LineForms& forms);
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
