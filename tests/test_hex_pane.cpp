// The structure window's hex pane as a person works it, headless: a byte cursor moved with the
// keys and the mouse, a selection, a click that selects the row holding the byte (and a row
// chosen that puts the cursor on its bytes), what the bytes at the cursor read as, and the
// focus marks of the pane and the findings list.

#include <gtest/gtest.h>

#include <QTest>

#include "StructureWindowFixture.h"
#include "shell/CursorValues.h"
#include "shell/FindingsList.h"
#include "shell/HexPane.h"

using namespace brisquen;

namespace {

TEST(CursorValues, ReadsTheBytesAtTheCursorAsFarAsTheyReach) {
  const unsigned char bytes[] = {0x30, 0x30, 0x64, 0x63, 0xFF, 0xFF, 0xFF, 0xFF};
  struct InspectCase {
    size_t count;
    const char* text;
  };
  const InspectCase cases[] = {
      {8,
       "0x000000E6 (230)   u8 48  i8 48   u16 12336  i16 12336   u32 1667510320  i32 "
       "1667510320   u64 18446744071082094640  i64 -2627456976   FourCC 00dc"},
      {3, "0x000000E6 (230)   u8 48  i8 48   u16 12336  i16 12336"},
      {0, "0x000000E6 (230)"},
  };
  for (const InspectCase& c : cases)
    EXPECT_EQ(InspectedValues(0xE6, std::span(bytes, c.count)).toStdString(), c.text) << c.count;
  const unsigned char negative[] = {0x80, 0xFF};
  EXPECT_EQ(InspectedValues(0, negative).toStdString(),
            "0x00000000 (0)   u8 128  i8 -128   u16 65408  i16 -128");
}

class HexPaneTest : public StructureWindowTest {
 protected:
  StructureWindow& Open(uint64_t offset) {
    Scan(files.Write("sound.avi", kSound));
    form->ShowStructureAt(offset);
    StructureWindow& window = ReadWindow();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    return window;
  }
  // The middle of a byte's hex cell in the pane's view.
  static QPoint HexCellOf(HexPane& pane, uint64_t position) {
    const QFontMetricsF metrics(pane.font());
    const uint64_t row = (position - pane.Shown().begin / 16 * 16) / 16 - pane.TopRow();
    const uint64_t column = position % 16;
    const int hex = 8 + 2 + static_cast<int>(column) * 3 + (column >= 8 ? 1 : 0);
    return {static_cast<int>((hex + 1) * metrics.horizontalAdvance(QLatin1Char('0'))),
            static_cast<int>((row + 0.5) * std::ceil(metrics.height()))};
  }
};

TEST_F(HexPaneTest, KeysMoveTheCursorShiftSelectsAndTheValuesFollow) {
  StructureWindow& window = Open(100);  // strh, 0x64
  HexPane& pane = *window.Bytes;
  EXPECT_EQ(pane.Cursor(), 100u);
  pane.setFocus();
  QTest::keyClick(&pane, Qt::Key_Down);
  for (int i = 0; i < 4; ++i) QTest::keyClick(&pane, Qt::Key_Left);
  EXPECT_EQ(pane.Cursor(), 112u);
  QTest::keyClick(&pane, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(&pane, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(std::make_pair(pane.Selection().begin, pane.Selection().end),
            std::make_pair(uint64_t{112}, uint64_t{115}));
  EXPECT_EQ(pane.SelectedBytes(HexPane::BytesForm::Text), "MJP");
  EXPECT_TRUE(window.Values->text().startsWith("0x00000072 (114)   u8 80"))
      << window.Values->text().toStdString();
  // Never out of the chunk's bytes.
  QTest::keyClick(&pane, Qt::Key_Home);
  QTest::keyClick(&pane, Qt::Key_Left);
  EXPECT_EQ(pane.Cursor(), 100u);
  QTest::keyClick(&pane, Qt::Key_End);
  EXPECT_EQ(pane.Cursor(), 163u);
}

// Both ways: a byte clicked selects the field or chunk that holds it, a row chosen puts the
// cursor on its first byte.
TEST_F(HexPaneTest, AByteClickedSelectsTheRowThatHoldsItAndARowChosenPutsTheCursorThere) {
  StructureWindow& window = Open(100);
  HexPane& pane = *window.Bytes;
  // strh's dwLength lies at 140 to 144.
  QTest::mouseClick(pane.viewport(), Qt::LeftButton, Qt::NoModifier, HexCellOf(pane, 142));
  EXPECT_EQ(pane.Cursor(), 142u);
  EXPECT_EQ(Selected(window), "dwLength@0000008C");
  EXPECT_EQ(std::make_pair(pane.Shown().markBegin, pane.Shown().markEnd),
            std::make_pair(uint64_t{140}, uint64_t{144}));
  // The header's id: the chunk itself.
  QTest::mouseClick(pane.viewport(), Qt::LeftButton, Qt::NoModifier, HexCellOf(pane, 101));
  EXPECT_EQ(Selected(window), "strh@00000064");
  EXPECT_EQ(pane.Cursor(), 101u);

  window.Tree->setCurrentIndex(window.Model().index(9, 0, window.Tree->currentIndex()));
  EXPECT_EQ(pane.Cursor(), 140u);
  // Go to an offset puts the cursor on its byte.
  window.GoToOffset();
  QTest::keyClicks(window.SearchBox, "E6");
  EXPECT_EQ(pane.Cursor(), 0xE6u);
}

TEST_F(HexPaneTest, ThePaneAndTheFindingsListMarkTheFocus) {
  StructureWindow& window = Open(100);
  for (QAbstractScrollArea* pane : {static_cast<QAbstractScrollArea*>(window.Bytes),
                                    static_cast<QAbstractScrollArea*>(window.Findings)}) {
    SCOPED_TRACE(pane->objectName().toStdString());
    window.Tree->setFocus();
    const QImage without = pane->viewport()->grab().toImage();
    pane->setFocus();
    ASSERT_TRUE(pane->hasFocus());
    const QImage with = pane->viewport()->grab().toImage();
    EXPECT_NE(with.pixelColor(1, with.height() / 2), without.pixelColor(1, without.height() / 2));
  }
}

}  // namespace
