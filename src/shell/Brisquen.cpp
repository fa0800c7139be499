// Brisquen: shows the chunk structure of an AVI file.
// Usage: Brisquen [FILE] — a file named is scanned as soon as the window is shown.

#include <QGuiApplication>
#include <cstdio>

#include "Unit1.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
  // Qt takes its own options (-platform, -display, ...) out of the arguments here.
  TApplication application(argc, argv);
  Application->Initialize();
  Application->Title = "Brisquen";
  // Wayland desktops find the menu entry, and with it the icon, by this name.
  QGuiApplication::setDesktopFileName("brisquen");
  Application->CreateForm(brisquen::Form1);
  if (argc > 1) brisquen::Form1->OpenAtStart(argv[1]);
  for (int i = 2; i < argc; ++i)
    std::fprintf(stderr, "Brisquen: one file at a time; %s is not opened\n", argv[i]);
  return Application->Run();
}
