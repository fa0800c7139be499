#include "ScanInput.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "InputFile.h"
#include "platform/Errors.h"
#include "platform/FileFaults.h"
#include "scanner/ChunkScanner.h"

using namespace brisquen;

namespace {

[[noreturn]] void Broken(const char* what, size_t size) {
  std::fprintf(stderr, "brisquen fuzz: %s (input of %zu bytes)\n", what, size);
  std::abort();
}

// Keeps only what the checks need, so that a scan costs no more than the walk itself.
class CheckingHost : public ScanHost {
 public:
  bool options = false;
  size_t fileSize = 0;
  size_t lines = 0;
  size_t passes = 0;
  std::string lastLine;
  // Set to start a new scan from the events of that pass, as F5 pressed during a scan does.
  size_t replaceAtPass = 0;
  std::function<void()> replace;
  bool replaced = false;

  bool AppendLine(const LinePieces& line) override {
    // The walk that a new scan replaced stops at once and writes nothing more.
    if (replaced) Broken("a replaced walk wrote a line", 0);
    ++lines;
    lastLine = line.ToString();
    return true;
  }
  void ClearLines() override {
    lines = 0;
    passes = 0;
    lastLine.clear();
  }
  void ShowFileName(std::string_view) override {}
  bool ShowJunk() override { return options; }
  bool ShowIndexTable() override { return options; }
  void ProcessMessages() override {
    // Every pass that does not end the walk moves it on by at least one byte of the file: a
    // walk that has made more passes would never end.
    if (++passes > fileSize) Broken("more passes than bytes", fileSize);
    if (replaceAtPass != 0 && passes == replaceAtPass) {
      replaceAtPass = 0;
      replace();
      replaced = true;
    }
  }
};

void CheckedScan(ChunkScanner& scanner, CheckingHost& host, const std::string& name, size_t size,
                 bool nested = false) {
  const ScanResult result = scanner.ScanFile(name);
  const bool raised = result.end == ScanEnd::Error;
  if (scanner.FileOpen()) Broken("the file stayed open after the scan", size);
  // A scan started from the events of a walk returns into that walk, which ends right after.
  if (scanner.Scanning() != nested) Broken("the scan did not end", size);
  // The listing is the replacing scan's, checked when that scan returned.
  if (host.replaced) return;
  // A line stands for at least a few bytes of the file; anything more is a runaway listing.
  if (host.lines > size + 2) Broken("more lines than bytes", size);
  if (raised) return;
  if (host.lines == 0) Broken("the scan wrote no line", size);
  const bool closingLine = host.lastLine.empty();
  if (result.Listed() != closingLine) Broken("the scan's outcome and its last line disagree", size);
  if (closingLine) return;
  // The error line that the result names, as the listing shows it.
  const std::string_view message = ErrorLineText(result.cause);
  if (message.empty() || !host.lastLine.ends_with(message))
    Broken("the listing ends in neither the closing line nor the error line its result names",
           size);
}

}  // namespace

void ScanInput(const uint8_t* data, size_t size) {
  static InputFile file;
  const std::string& name = file.Write(data, size);
  CheckingHost host;
  host.fileSize = size;
  ChunkScanner scanner(host);
  for (const bool options : {false, true}) {
    host.options = options;
    CheckedScan(scanner, host, name, size);
  }
  // A third scan is replaced by a new one at a pass that the input's last byte picks; the
  // new scan runs with the options off and is checked like any other.
  if (size == 0) return;
  host.replaceAtPass = 1 + data[size - 1] % 16u;
  host.replace = [&] {
    host.options = false;
    CheckedScan(scanner, host, name, size, true);
  };
  CheckedScan(scanner, host, name, size);

  // A fourth scan meets a failing read, seek or position query at an offset that a byte from
  // the middle of the input picks, as a failing disk would.
  host.replaceAtPass = 0;
  host.replaced = false;
  const uint8_t pick = data[size / 2];
  static constexpr int64_t FileFaults::*kFaults[] = {
      &FileFaults::readCovering, &FileFaults::seekFrom, &FileFaults::positionFrom};
  FileFaults faults;
  // pick / 3 runs from 0 to 85: the offsets it stands for spread over the whole input.
  faults.*kFaults[pick % 3] = static_cast<int64_t>(size * (pick / 3) / 86);
  scanner.PlanFileFaults(&faults);
  CheckedScan(scanner, host, name, size);
  scanner.PlanFileFaults(nullptr);
}
