#pragma once
// Runs a scan of some bytes and hands back what it wrote.

#include <string>
#include <string_view>
#include <vector>

#include "RecordingHost.h"
#include "TestFiles.h"
#include "scanner/ChunkScanner.h"

struct ScanRun {
  TestFiles files;
  RecordingHost host;
  ChunkScanner scanner{host};

  // Scans the bytes as a file; returns its listing.
  const std::vector<std::string>& List(std::string_view bytes, std::string_view name = "f.avi") {
    scanner.ScanFile(files.Write(name, bytes));
    return host.lines;
  }
};

// The lines of a listing joined with line feeds, for a readable diff when a test fails.
std::string Joined(const std::vector<std::string>& lines);
// The listing as brisquen-list prints it: UTF-8, each line cut at its first zero byte.
std::string RenderedAsText(const std::vector<std::string>& lines);
