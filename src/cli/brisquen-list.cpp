// brisquen-list: the chunk listing of an AVI file on standard output; or the structure reading
// of files, as findings (--check) or as JSON (--json).

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/StdoutListing.h"
#include "cli/StructureCommands.h"
#include "platform/Errors.h"
#include "scanner/ChunkScanner.h"

using namespace brisquen;

namespace {
constexpr int kListed = 0;
constexpr int kEndedAtErrorLine = 1;
constexpr int kEndedByError = 2;
constexpr int kUsage = 64;
}  // namespace

int main(int argc, char** argv) {
  const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case CommandLine::Action::Help:
      std::fputs(UsageText(), stdout);
      return kListed;
    case CommandLine::Action::Version:
      std::puts("brisquen-list " BRISQUEN_VERSION);
      return kListed;
    case CommandLine::Action::Usage:
      std::fprintf(stderr, "brisquen-list: %s\n%s", line.problem.c_str(), UsageText());
      return kUsage;
    case CommandLine::Action::Check:
      return CheckFiles(line.files, stdout, stderr);
    case CommandLine::Action::Json:
      return WriteJson(line.file, stdout, stderr);
    case CommandLine::Action::List:
      break;
  }

  StdoutListing listing(stdout, line.showJunk, line.showIndexTable);
  ChunkScanner scanner(listing);
  const ScanResult result = scanner.ScanFile(line.file);
  listing.Flush();
  if (result.end == ScanEnd::Error) {
    std::fprintf(stderr, "%s\n", ErrorBoxText(result.error).c_str());
    return kEndedByError;
  }
  return result.Listed() ? kListed : kEndedAtErrorLine;
}
