#pragma once
// Everything the scanner asks of whoever shows its listing: the window, the command-line
// companion or a test.

#include <string_view>

namespace brisquen {

class ScanHost {
 public:
  virtual ~ScanHost() = default;
  // Lines are bytes in the 8-bit character set and may hold a zero byte, after which nothing
  // of that line is shown.
  virtual void AppendLine(std::string_view line) = 0;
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
