#pragma once
// brisquen-list --check FILE... and --json FILE...: the structure reading on the command line.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace brisquen {

// How a command ended: the status to exit with, and the errno of the first write to standard
// output that failed (0 when none did), which the caller reports and ends with.
struct CommandEnd {
  // 0: no file has a finding of severity error; 3: a file has one; 2: a file could not be
  // opened or read, or memory ran out while reading it (said on standard error).
  int status = 0;
  int writeError = 0;
};

constexpr int kNoErrorFound = 0;
constexpr int kCannotRead = 2;
constexpr int kErrorFound = 3;

// Checks each file in turn and writes its report (CheckReport.h) to `out` with one write (up
// to a megabyte), so that the reports of processes run side by side (xargs -P) do not
// interleave. `all` lists every finding, not the first few of each kind; `frames` adds the
// frame check's (FrameCheck.h).
CommandEnd CheckFiles(const std::vector<std::string>& names, bool all, bool frames, std::FILE* out,
                      std::FILE* err);
// Writes the JSON document of each file (StructureJson.h) to `out` as it is made: of one file
// a member a line, of several one document a line (JSON Lines). A file that cannot be read
// gets a document that says why. `version` is the program's. `frames` adds the frame check's
// findings and a record a frame (FrameJson.h).
CommandEnd WriteJson(const std::vector<std::string>& names, std::string_view version, bool frames,
                     std::FILE* out, std::FILE* err);

}  // namespace brisquen
