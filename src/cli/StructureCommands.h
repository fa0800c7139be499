#pragma once
// brisquen-list --check FILE... and --json FILE: the structure reading on the command line.

#include <cstdio>
#include <string>
#include <vector>

namespace brisquen {

// How a command ended: the status to exit with, and the errno of the first write to standard
// output that failed (0 when none did), which the caller reports and ends with.
struct CommandEnd {
  // 0: no file has a finding of severity error; 3: a file has one; 2: a file could not be
  // opened or read (said on standard error).
  int status = 0;
  int writeError = 0;
};

constexpr int kNoErrorFound = 0;
constexpr int kCannotRead = 2;
constexpr int kErrorFound = 3;

// Checks each file in turn and writes its report (CheckReport.h) to `out` in one piece, so
// that the reports of processes run side by side (xargs -P) do not interleave line by line.
CommandEnd CheckFiles(const std::vector<std::string>& names, std::FILE* out, std::FILE* err);
// Writes the JSON document of one file (StructureJson.h) to `out` as it is made.
CommandEnd WriteJson(const std::string& name, std::FILE* out, std::FILE* err);

}  // namespace brisquen
