#pragma once
// The command line of the Brisquen window: [FILE], or --help, or --version. Qt's own options
// (-platform, -display, ...) are taken out before what is left is read here.

#include <string>
#include <vector>

namespace brisquen {

struct WindowCommandLine {
  enum class Action { Open, Help, Version, Usage };
  Action action = Action::Open;
  std::vector<std::string> files;  // the FILEs named, in order: the window opens the first
  std::string problem;             // why the usage is wrong, for Action::Usage
};

WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& arguments);
const char* WindowUsageText();

}  // namespace brisquen
