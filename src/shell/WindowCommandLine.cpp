/*
 * Takes the arguments in one pass: files pile up until an option before "--" sets the action and
 * ends the reading, so the first option wins and whatever follows it goes unread.
 */
#include "shell/WindowCommandLine.h"

namespace brisquen {

WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& arguments) {
  WindowCommandLine line;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    // A lone "-" or an empty argument counts as a file.
    if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      if (argument == "--") {
        // Only the first "--" is dropped: "-- -- -a" gives the files "--" and "-a".
        optionsEnded = true;
        continue;
      }
      if (argument == "--help" || argument == "-h") {
        line.action = WindowCommandLine::Action::Help;
      } else if (argument == "--version") {
        line.action = WindowCommandLine::Action::Version;
      } else {
        line.action = WindowCommandLine::Action::Usage;
        line.problem = "unknown option " + argument;
      }
      return line;
    }
    line.files.push_back(argument);
  }
  return line;
}

const char* WindowUsageText() {
  return "Usage: Brisquen [FILE]\n"
         "Shows the chunk listing of an AVI file in a window, and its real chunk tree with\n"
         "what is wrong with it in a second window (Ctrl+T). FILE is listed as soon as the\n"
         "window is shown, exactly as given; \"--\" before it lets it start with \"-\".\n"
         "\n"
         "  --help     show this text\n"
         "  --version  show the version\n";
}

}  // namespace brisquen
