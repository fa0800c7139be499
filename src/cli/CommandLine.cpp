#include "cli/CommandLine.h"

#include "platform/Format.h"

namespace brisquen {

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool optionsEnded = false;
  bool check = false;
  bool json = false;
  for (const std::string& argument : arguments) {
    if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      if (argument == "--") {
        optionsEnded = true;
      } else if (argument == "--junk") {
        line.showJunk = true;
      } else if (argument == "--index") {
        line.showIndexTable = true;
      } else if (argument == "--check") {
        check = true;
      } else if (argument == "--json") {
        json = true;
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
    line.files.push_back(argument);
  }
  if (check && json) {
    line.problem = "--check and --json cannot be given together";
    return line;
  }
  if ((check || json) && (line.showJunk || line.showIndexTable)) {
    line.problem = "--junk and --index go with the listing, not with --check or --json";
    return line;
  }
  if (line.files.empty()) {
    line.problem = "no FILE given";
    return line;
  }
  if (!check && line.files.size() > 1) {
    line.problem = json ? "--json takes one FILE" : "only one FILE can be listed";
    return line;
  }
  for (const std::string& file : line.files) {
    if (TrimControl(file).empty()) {
      line.problem = "no FILE given";
      return line;
    }
  }
  line.file = line.files.front();
  line.action = check  ? CommandLine::Action::Check
                : json ? CommandLine::Action::Json
                       : CommandLine::Action::List;
  return line;
}

const char* UsageText() {
  return "Usage: brisquen-list [--junk] [--index] FILE\n"
         "       brisquen-list --check FILE...\n"
         "       brisquen-list --json FILE\n"
         "Writes the chunk listing of an AVI file, as the Brisquen window shows it; or reads\n"
         "the real chunk tree of files and reports what is wrong with them (--check), or\n"
         "writes it as JSON (--json).\n"
         "\n"
         "  --junk     show the bodies of JUNK chunks in hex (\"Show JUNK\")\n"
         "  --index    show the entries of idx1 index tables (\"Show Index Table\")\n"
         "  --check    one line a finding: offset, kind and message; then a line that sums\n"
         "             them up (\"no findings\" or \"N findings (E errors, W warnings)\"),\n"
         "             each file's lines after a line with its name when there are several\n"
         "  --json     the chunk tree with the fields of its headers, its index entries and\n"
         "             its findings, as one JSON document\n"
         "  --help     show this text\n"
         "  --version  show the version\n"
         "\n"
         "Exit status of the listing: 0 when it reached its closing line, 1 when it ended at\n"
         "an error line, 2 when an arithmetic error ended it (message on standard error).\n"
         "Of --check and --json: 0 when no file has an error, 3 when one has, 2 when a file\n"
         "cannot be read (message on standard error). 64 for wrong usage.\n";
}

}  // namespace brisquen
