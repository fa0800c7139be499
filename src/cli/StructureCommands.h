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

// Whether each file's report opens with its name, and each document takes one line: as grep
// names the files it searches, so that a batch of one file reads like any other batch
// (xargs -n 16 makes some).
enum class FileNames {
  WhenSeveral,  // more than one file given
  Always,       // -H, --with-filename
  Never,        // -h, --no-filename
};
constexpr bool NamesFiles(FileNames names, size_t files) {
  return names == FileNames::Always || (names == FileNames::WhenSeveral && files > 1);
}

// Checks each file in turn and writes its report (CheckReport.h) to `out` with one write (up
// to a megabyte), so that the reports of processes run side by side (xargs -P) do not
// interleave. `all` lists every finding, not the first few of each kind; `frames` adds the
// frame check's (FrameCheck.h).
CommandEnd CheckFiles(const std::vector<std::string>& names, bool all, bool frames, std::FILE* out,
                      std::FILE* err, FileNames fileNames = FileNames::WhenSeveral);
// Writes the JSON document of each file (StructureJson.h) to `out` as it is made: one document
// a line (JSON Lines) for several files or with FileNames::Always, else a member a line. Every
// document names its file; one that cannot be read says why. `version` is the program's.
// `frames` adds the frame check's findings and a record a frame (FrameJson.h).
CommandEnd WriteJson(const std::vector<std::string>& names, std::string_view version, bool frames,
                     std::FILE* out, std::FILE* err, FileNames fileNames = FileNames::WhenSeveral);

}  // namespace brisquen
