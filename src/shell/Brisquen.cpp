// Brisquen: shows the chunk structure of an AVI file.

#include "Unit1.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  Application->Initialize();
  Application->Title = "Brisquen";
  Application->CreateForm(Form1);
  return Application->Run();
}
