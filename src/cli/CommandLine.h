#pragma once
// The command line of brisquen-list: [--junk] [--index] FILE, --check [--all] [-H|-h] FILE...,
// --json [-H] FILE..., --mend [--force] FILE [OUT], or --help, or --version; --frames with
// --check or --json, or alone for --check --frames.

#include <string>
#include <vector>

#include "cli/StructureCommands.h"

namespace brisquen {

struct CommandLine {
  enum class Action { List, Check, Json, Mend, Help, Version, Usage };
  Action action = Action::Usage;
  bool showJunk = false;
  bool showIndexTable = false;
  bool allFindings = false;                      // --all: --check lists every finding one by one
  bool force = false;                            // --mend may replace an existing OUT
  bool frames = false;                           // --check and --json decode every frame too
  FileNames fileNames = FileNames::WhenSeveral;  // the last of -H and -h given
  std::string file;                              // the first FILE: the one listed
  std::vector<std::string> files;  // every FILE, in order: those checked or written as JSON;
                                   // FILE and OUT of --mend
  std::string problem;             // why the usage is wrong, for Action::Usage
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
const char* UsageText();

}  // namespace brisquen
