#include "cli/CommandLine.h"

#include "platform/Format.h"

namespace brisquen {

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool optionsEnded = false;
  bool haveFile = false;
  for (const std::string& argument : arguments) {
    if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      if (argument == "--") {
        optionsEnded = true;
      } else if (argument == "--junk") {
        line.showJunk = true;
      } else if (argument == "--index") {
        line.showIndexTable = true;
      } else if (argument == "--help" || argument == "-h") {
        line.action = CommandLine::Action::Help;
        return line;
      } else if (argument == "--version") {
        line.action = CommandLine::Action::Version;
        return line;
      } else {
        line.problem = "unknown option " + argument;
        return line;
      }
      continue;
    }
    if (haveFile) {
      line.problem = "only one FILE can be listed";
      return line;
    }
    line.file = argument;
    haveFile = true;
  }
  if (!haveFile || TrimControl(line.file).empty()) {
    line.problem = "no FILE given";
    return line;
  }
  line.action = CommandLine::Action::List;
  return line;
}

const char* UsageText() {
  return "Usage: brisquen-list [--junk] [--index] FILE\n"
         "Writes the chunk listing of an AVI file, as the Brisquen window shows it.\n"
         "\n"
         "  --junk     show the bodies of JUNK chunks in hex (\"Show JUNK\")\n"
         "  --index    show the entries of idx1 index tables (\"Show Index Table\")\n"
         "  --help     show this text\n"
         "  --version  show the version\n"
         "\n"
         "Exit status: 0 when the listing reached its closing line, 1 when it ended at an\n"
         "error line, 2 when an arithmetic error ended it (message on standard error),\n"
         "64 for wrong usage.\n";
}

}  // namespace brisquen
