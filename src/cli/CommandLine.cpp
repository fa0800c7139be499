#include "cli/CommandLine.h"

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
  if (!haveFile) {
    line.problem = "no FILE given";
    return line;
  }
  // A name is taken exactly as the shell passes it, blanks and all; only an empty one names
  // nothing.
  if (line.file.empty()) {
    line.problem = "the FILE name is empty";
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
         "FILE is used exactly as given: blanks at its ends are part of the name.\n"
         "On a terminal, every control character of the listing but tab is shown as a\n"
         "backslash, x and two hex digits (ESC as \\x1B, DEL as \\x7F, U+0081 as \\x81);\n"
         "into a pipe or a file the listing is written unchanged.\n"
         "\n"
         "Exit status: 0 when the listing reached its closing line; 1 when it ended at an\n"
         "error line (when the file could not be opened, the reason is on standard\n"
         "error); 2 when an arithmetic error ended it or the output could not be written\n"
         "(message on standard error); 64 for wrong usage.\n";
}

}  // namespace brisquen
