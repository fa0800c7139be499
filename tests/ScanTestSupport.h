#pragma once
// Runs a scan of some bytes and hands back what it wrote.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "RecordingHost.h"
#include "TestFiles.h"
#include "scanner/ChunkScanner.h"

struct ScanRun {
  TestFiles files;
  RecordingHost host;
  brisquen::ChunkScanner scanner{host};

  // Scans the bytes as a file; returns its listing.
  const std::vector<std::string>& List(std::string_view bytes, std::string_view name = "f.avi") {
    scanner.ScanFile(files.Write(name, bytes));
    return host.lines;
  }
};

// A small file of two chunks, and its listing.
extern const std::string kTwoChunks;
extern const std::vector<std::string> kTwoChunksListing;

// The lines of a listing joined with line feeds, for a readable diff when a test fails.
std::string Joined(const std::vector<std::string>& lines);
// The listing as brisquen-list prints it: UTF-8, each line cut at its first zero byte.
std::string RenderedAsText(const std::vector<std::string>& lines);

// A scan that the platform's range or overflow error ends.
struct ArithmeticCase {
  const char* name;
  friend void PrintTo(const ArithmeticCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  std::string message;
  std::vector<std::string> expected;
  bool showOptions = false;  // "Show JUNK" and "Show Index Table"
};
// The error escapes with its message; the lines so far stay, no closing line follows and the
// file is closed.
void ExpectArithmeticError(const ArithmeticCase& c);

// A scan whose file layer fails at a chosen call.
struct FaultCase {
  const char* name;
  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
  FileFaults faults;
  std::string bytes;
  std::vector<std::string> expected;
  bool showOptions = false;
  // The error line that ends the scan; None where the walk goes on to its closing line.
  brisquen::ErrorLineCause cause = brisquen::ErrorLineCause::None;
};
// The listing is the expected one, the scan ends as the case says and the file is closed.
void ExpectFaultListing(const FaultCase& c);
