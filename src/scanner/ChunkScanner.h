#pragma once
// The scanner: one serves a whole program run. Each scan opens one file and walks it (ChunkWalk),
// writing its chunk structure to the host; the last stream header read carries over from one
// scan to the next, as the listing's rules expect. A scan may begin from an event handled
// during another's walk: it replaces that walk.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/ByteFile.h"
#include "scanner/ChunkWalk.h"
#include "scanner/ScanHost.h"
#include "scanner/ScanResult.h"

namespace brisquen {

class ChunkReader;

class ChunkScanner {
 public:
  explicit ChunkScanner(ScanHost& host) : host_(host) {}
  ChunkScanner(const ChunkScanner&) = delete;
  ChunkScanner& operator=(const ChunkScanner&) = delete;

  // Scans the named file, its name trimmed of blanks and control characters at both ends as a
  // name typed in a box is; everything it reports goes to the host. A scan started while
  // another runs (from an event handled during that walk) replaces it: the running walk stops
  // at once and writes nothing more. The platform's range and overflow errors end the walk
  // with the file closed, and come back in the result.
  ScanResult ScanFile(std::string_view name);
  // The same for a name taken exactly as given, as a shell passes it.
  ScanResult ScanFileAsNamed(const std::string& name);
  // Asks the running walk to finish after the chunk in hand.
  void RequestStop() { carried_.stop = true; }
  bool Scanning() const { return runningScans_ > 0; }
  // How far the running walk has got, for a host that shows it.
  struct Progress {
    int64_t position;
    int64_t fileSize;  // -1 when it cannot be had
  };
  Progress WalkProgress();

  // For tests and the fuzzer: the walked file is open only while a walk runs; file faults
  // planned here meet the scans that follow; the last stream header read.
  bool FileOpen() const { return file_.IsOpen(); }
  void PlanFileFaults(FileFaults* faults) { file_.SetFaults(faults); }
  std::span<const unsigned char> LastStreamHeader() const { return carried_.streamHeader; }

 private:
  ScanHost& host_;
  TByteFile file_;  // open only while a walk runs
  WalkCarryOver carried_;
  unsigned newestScan_ = 0;
  int runningScans_ = 0;
  // The reader of the innermost walk running, for its progress.
  const ChunkReader* walking_ = nullptr;
};

}  // namespace brisquen
