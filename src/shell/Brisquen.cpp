// Brisquen: shows the chunk structure of an AVI file.
// Usage: Brisquen [FILE] — a file named is scanned as soon as the window is shown.

#include <QGuiApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "BrisquenVersion.h"
#include "decoders/TextBytes.h"
#include "platform/Application.h"
#include "shell/Unit1.h"
#include "shell/WindowCommandLine.h"
#include "shell/WindowSystemStart.h"

using brisquen::WindowCommandLine;

namespace {
constexpr int kUsage = 64;

std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

// The text asked for, on standard output as brisquen-list writes it; nullopt when the command
// line asks for the window.
std::optional<int> Answer(const WindowCommandLine& line) {
  const auto write = [](const char* text) {
    errno = 0;
    if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return 0;
    std::fprintf(stderr, "Brisquen: cannot write the text: %s\n",
                 std::strerror(errno != 0 ? errno : EIO));
    return 2;
  };
  switch (line.action) {
    case WindowCommandLine::Action::Help:
      return write(brisquen::WindowUsageText());
    case WindowCommandLine::Action::Version:
      return write("Brisquen " BRISQUEN_VERSION "\n");
    case WindowCommandLine::Action::Usage:
      std::fprintf(stderr, "Brisquen: %s\n%s", brisquen::VisibleOnTerminal(line.problem).c_str(),
                   brisquen::WindowUsageText());
      return kUsage;
    case WindowCommandLine::Action::Open:
      break;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version need no display; an option that is not ours may still be Qt's.
  const WindowCommandLine early = brisquen::ParseWindowCommandLine(Arguments(argc, argv));
  if (early.action == WindowCommandLine::Action::Help ||
      early.action == WindowCommandLine::Action::Version)
    return *Answer(early);

  // Qt takes its own options (-platform, -display, ...) out of the arguments here, and reaches
  // the window system.
  std::optional<WindowSystemStart> starting(std::in_place);
  TApplication application(argc, argv);
  starting.reset();
  const WindowCommandLine line = brisquen::ParseWindowCommandLine(Arguments(argc, argv));
  if (const std::optional<int> status = Answer(line)) return *status;

  Application->Initialize();
  Application->Title = "Brisquen";
  // Wayland desktops find the menu entry, and with it the icon, by this name.
  QGuiApplication::setDesktopFileName("brisquen");
  Application->CreateForm(brisquen::Form1);
  if (!line.files.empty()) brisquen::Form1->OpenAtStart(line.files.front());
  for (size_t i = 1; i < line.files.size(); ++i)
    std::fprintf(stderr, "Brisquen: one file at a time; %s is not opened\n",
                 brisquen::VisibleOnTerminal(line.files[i]).c_str());
  return Application->Run();
}
