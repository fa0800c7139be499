// Where the two windows open and what they remember, headless: the main window's size and
// place as the structure window keeps its own, the bytes' whole row on a laptop's screen at
// 150 %, and no pane ever shut by a splitter.

#include <gtest/gtest.h>

#include <QSplitter>
#include <QTest>

#include "StructureWindowFixture.h"
#include "platform/Screen.h"
#include "shell/HexPane.h"

using namespace brisquen;

namespace {

class WindowPlacesTest : public StructureWindowTest {
 protected:
  void TearDown() override {
    OverrideWorkArea(std::nullopt);
    StructureWindowTest::TearDown();
  }
  StructureWindow& OpenStructure() {
    form->ShowStructure();
    return ReadWindow();
  }
  void CloseStructure(StructureWindow& window) {
    window.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Structure() == nullptr; }));
  }
};

TEST_F(WindowPlacesTest, TheMainWindowOpensAsDesignedFirstAndWhereItWasLeftAfter) {
  const QRect designed = form->geometry();
  EXPECT_EQ(designed.size(), QSize(565, 715));
  form->setGeometry(30, 40, 500, 400);
  form->close();
  form = std::make_unique<TForm1>();
  form->show();
  EXPECT_EQ(form->geometry(), QRect(30, 40, 500, 400));
  // Closed at the place it opened at, it opens there again.
  form->setGeometry(designed);
  form->close();
  form = std::make_unique<TForm1>();
  EXPECT_EQ(form->geometry(), designed);
}

// 1280 by 800 pixels at 150 %: 853 by 533 device-independent ones.
TEST_F(WindowPlacesTest, OnALaptopAtHalfAgainTheBytesShowTheirWholeRow) {
  OverrideWorkArea(TRect{0, 0, 853, 533});
  Scan(files.Write("sound.avi", kSound));
  StructureWindow& window = OpenStructure();
  EXPECT_TRUE(QRect(0, 0, 853, 533).contains(window.frameGeometry()));
  EXPECT_GE(window.Bytes->width(), window.Bytes->sizeHint().width());
  EXPECT_GE(window.Tree->width(), 200);
}

// A pane dragged shut would leave a handle of a few pixels as its only way back.
TEST_F(WindowPlacesTest, NoPaneIsShutAndOneRememberedShutOpensAtItsLeastSize) {
  Scan(files.Write("sound.avi", kSound));
  StructureWindow* window = &OpenStructure();
  for (const char* name : {"TreeAndBytes", "TreeAndFindings"}) {
    auto* const splitter = window->findChild<QSplitter*>(name);
    ASSERT_NE(splitter, nullptr);
    EXPECT_FALSE(splitter->childrenCollapsible()) << name;
    // As a version that let them be shut left them.
    splitter->setChildrenCollapsible(true);
    splitter->setSizes({0, 1000});
    ASSERT_EQ(splitter->sizes().front(), 0) << name;
  }
  CloseStructure(*window);
  window = &OpenStructure();
  for (const char* name : {"TreeAndBytes", "TreeAndFindings"}) {
    auto* const splitter = window->findChild<QSplitter*>(name);
    const QSize least = splitter->widget(0)->minimumSizeHint();
    const int leastSize =
        splitter->orientation() == Qt::Horizontal ? least.width() : least.height();
    EXPECT_GE(splitter->sizes().front(), leastSize) << name;
    EXPECT_GT(splitter->sizes().back(), 0) << name;
    EXPECT_FALSE(splitter->childrenCollapsible()) << name;
  }
}

}  // namespace
