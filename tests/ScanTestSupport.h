#pragma once
// Runs a scan of some bytes and hands back what it wrote.

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "RecordingHost.h"
#include "TestFiles.h"
#include "platform/FileFaults.h"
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
// The parts' lines one after another: listings built from blocks of lines that recur.
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts);

// The window's "Show JUNK" and "Show Index Table".
struct ListingOptions {
  bool showJunk = false;
  bool showIndexTable = false;
};
inline constexpr ListingOptions kShowJunkAndIndex{true, true};

// Bytes that list as exactly these lines, with the options ticked and the file failing where
// the plan says.
struct ListingCase {
  const char* name;
  friend void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  std::vector<std::string> expected;
  ListingOptions options = {};
  brisquen::FileFaults faults = {};
  // Where set, the error line that ends the scan; None where the walk goes on to its closing
  // line.
  std::optional<brisquen::ErrorLineCause> cause = std::nullopt;
};
// The listing is the expected one, the file is closed after it, and every fault planned failed
// its call: a fault that the walk never reaches would test nothing.
void ExpectListing(const ListingCase& c);
inline std::string ListingCaseName(const testing::TestParamInfo<ListingCase>& info) {
  return info.param.name;
}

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
