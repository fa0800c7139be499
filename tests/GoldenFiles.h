#pragma once
// Small files written by ffmpeg (data/make-fixtures.sh) and their golden listings, checked by
// hand against the published record layouts; each listing as brisquen-list prints it.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct GoldenCase {
  const char* file;
  const char* golden;
  bool showJunk;
  bool showIndexTable;
  friend void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.golden; }
};

extern const std::vector<GoldenCase> kGoldenCases;

// The golden file's name as a test name.
std::string TestNameOf(const GoldenCase& golden);
std::string DataPath(std::string_view name);
std::string ReadWhole(const std::string& path);
