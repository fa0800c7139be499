#pragma once
// How a scan ended, as a value: callers never read it from the text of the last line.

#include <string>
#include <utility>

namespace brisquen {

enum class ScanEnd {
  NoName,     // the name was blank: nothing happened
  Finished,   // the walk reached the end of the file: closing line
  Stopped,    // "Stop" ended the walk after the chunk in hand: closing line
  ErrorLine,  // an error line of the listing ended it ("Read error", "File does not exist", ...)
  Error,      // an arithmetic error ended it: no closing line, `error` says which
  Replaced,   // a scan started from within this one took its place
};

struct ScanResult {
  ScanResult() = default;
  ScanResult(ScanEnd end, std::string error = {}) : end(end), error(std::move(error)) {}

  ScanEnd end = ScanEnd::NoName;
  std::string error;  // the error's message, for ScanEnd::Error

  // The listing ends with its closing line.
  bool Listed() const { return end == ScanEnd::Finished || end == ScanEnd::Stopped; }
};

}  // namespace brisquen
