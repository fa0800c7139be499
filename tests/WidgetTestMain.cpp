// The main of the window tests: one application object for all of them, headless unless a
// platform is chosen.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

#include "platform/Application.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QTemporaryDir runtimeDir;
  setenv("XDG_RUNTIME_DIR", QDir::toNativeSeparators(runtimeDir.path()).toLocal8Bit().constData(),
         0);
  // Each test process starts with no settings and leaves nothing behind: what the windows
  // remember, and the file dialogs' history, go to a folder of its own.
  QTemporaryDir configDir;
  setenv("XDG_CONFIG_HOME", QDir::toNativeSeparators(configDir.path()).toLocal8Bit().constData(),
         1);
  testing::InitGoogleTest(&argc, argv);
  TApplication application(argc, argv);
  application.Title = "Brisquen";
  return RUN_ALL_TESTS();
}
