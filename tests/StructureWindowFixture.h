#pragma once
// The main window with its structure window, headless, for the structure window's tests: a
// file scanned as F5 does, the structure window once it has read its file, and the row
// selected in its tree.

#include <QSettings>
#include <QTest>
#include <QTreeView>
#include <stdexcept>
#include <string>

#include "AviFixtures.h"
#include "WindowFixture.h"

inline const std::string kSound = avi::SoundAvi();

class StructureWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Activate();
  }
  void Scan(const std::string& path) {
    form->Edit1->SetText(path);
    PressF5(form->Edit1);
  }
  // The structure window once it has read its whole file.
  brisquen::StructureWindow& ReadWindow() {
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return form->Structure() && !form->Structure()->Reading(); }));
    if (form->Structure() == nullptr) throw std::runtime_error("no structure window");
    return *form->Structure();
  }
  // The selected row as "id@offset" (its chunk or field name, its offset in hexadecimal).
  static std::string Selected(brisquen::StructureWindow& window) {
    const QModelIndex current = window.Tree->currentIndex();
    if (!current.isValid()) return "nothing";
    return current.siblingAtColumn(brisquen::ColumnOf(brisquen::NamedColumn::Id))
               .data()
               .toString()
               .toStdString() +
           "@" +
           current.siblingAtColumn(brisquen::ColumnOf(brisquen::NamedColumn::Offset))
               .data()
               .toString()
               .toStdString();
  }
};
