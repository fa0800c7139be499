// Brisquen: shows the chunk structure of an AVI file.

#include <QGuiApplication>

#include "Unit1.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  Application->Initialize();
  Application->Title = "Brisquen";
  // Wayland desktops find the menu entry, and with it the icon, by this name.
  QGuiApplication::setDesktopFileName("brisquen");
  Application->CreateForm(brisquen::Form1);
  return Application->Run();
}
