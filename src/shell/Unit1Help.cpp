// The main window's help: its keys and About.

#include "shell/InfoBox.h"
#include "shell/StructureMenus.h"
#include "shell/Unit1.h"

namespace brisquen {

void TForm1::ShowKeys() {
  ShowInfoBox(this, QStringLiteral("MainKeys"), QStringLiteral("Keys"), KeysText());
}

void TForm1::ShowAbout() {
  ShowInfoBox(this, QStringLiteral("MainAbout"), QStringLiteral("About Brisquen"), AboutText());
}

}  // namespace brisquen
