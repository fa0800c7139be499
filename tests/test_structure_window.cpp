// The structure window, headless: the three ways of opening it from the main window, a new
// scan shown in it, its reading stopped by closing it or by a new scan, its search box, its hex
// pane and its findings list.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <functional>

#include "AviFixtures.h"
#include "RiffBuilder.h"
#include "WindowFixture.h"
#include "shell/BackgroundReading.h"
#include "shell/FindingsList.h"
#include "shell/HexPane.h"

using namespace brisquen;

namespace {

const std::string kSound = avi::SoundAvi();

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
  StructureWindow& ReadWindow() {
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return form->Structure() && !form->Structure()->Reading(); }));
    if (form->Structure() == nullptr) throw std::runtime_error("no structure window");
    return *form->Structure();
  }
  // The selected row as "id@offset" (its chunk or field name, its offset in hexadecimal).
  static std::string Selected(StructureWindow& window) {
    const QModelIndex current = window.Tree->currentIndex();
    if (!current.isValid()) return "nothing";
    return current.siblingAtColumn(ChunkTreeModel::IdColumn).data().toString().toStdString() + "@" +
           current.siblingAtColumn(ChunkTreeModel::OffsetColumn).data().toString().toStdString();
  }
};

struct OpeningCase {
  const char* how;
  std::function<void(TForm1& form)> open;
  const char* selected;  // once it has read the file
};

TEST_F(StructureWindowTest, OpensFromTheMainWindowInThreeWays) {
  const OpeningCase cases[] = {
      {"Ctrl+T", [](TForm1& f) { QTest::keyClick(f.Memo1, Qt::Key_T, Qt::ControlModifier); },
       "RIFF@00000000"},
      {"the output box's context menu",
       [](TForm1& f) {
         QMenu menu;
         f.Memo1->OnContextMenu(menu);
         for (QAction* action : menu.actions())
           if (action->text() == "Show S&tructure") action->trigger();
       },
       "RIFF@00000000"},
      // The line of strh (00000064) and, under it, one of its fields, which has no offset.
      {"a double click on a chunk's line",
       [](TForm1& f) {
         for (size_t line = 0; line < f.Memo1->Lines.Count(); ++line) {
           if (f.Memo1->Lines[line].ToString().find("strh") == std::string::npos) continue;
           f.Memo1->GoToLine(line);
           QTest::mouseDClick(f.Memo1->viewport(), Qt::LeftButton, Qt::NoModifier,
                              f.Memo1->ViewportPointOf({line + 1, 20}));
           EXPECT_EQ(f.Structure(), nullptr);
           QTest::mouseDClick(f.Memo1->viewport(), Qt::LeftButton, Qt::NoModifier,
                              f.Memo1->ViewportPointOf({line, 20}));
           return;
         }
       },
       "strh@00000064"},
  };
  const std::string path = files.Write("sound.avi", kSound);
  for (const OpeningCase& c : cases) {
    SCOPED_TRACE(c.how);
    Scan(path);
    ASSERT_EQ(form->Structure(), nullptr);
    c.open(*form);
    StructureWindow& window = ReadWindow();
    EXPECT_EQ(window.Path(), path);
    EXPECT_EQ(window.windowTitle(), "Structure - sound.avi");
    EXPECT_EQ(Selected(window), c.selected);
    // The main window keeps its caption and its controls where they were.
    EXPECT_EQ(form->Memo1->geometry(), QRect(0, 63, 565, 652));
    EXPECT_EQ(form->windowTitle().left(12), "Brisquen .. ");
    window.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Structure() == nullptr; }));
  }
}

TEST_F(StructureWindowTest, ShowsEachNewScanAndKeepsTheChunkSelectedInTheSameFile) {
  const std::string first = files.Write("first.avi", kSound);
  const std::string second = files.Write("second.avi", riff::Chunk("JUNK", "abcd") + kSound);
  Scan(first);
  form->ShowStructureAt(100);
  EXPECT_EQ(Selected(ReadWindow()), "strh@00000064");
  Scan(first);
  EXPECT_EQ(Selected(ReadWindow()), "strh@00000064");
  Scan(second);
  StructureWindow& window = ReadWindow();
  EXPECT_EQ(window.Path(), second);
  EXPECT_EQ(window.windowTitle(), "Structure - second.avi");
  EXPECT_EQ(window.Model().rowCount(), 2);  // JUNK, RIFF
  EXPECT_EQ(Selected(window), "JUNK@00000000");
  // A scan of a file that does not exist leaves the window as it was.
  Scan(files.PathOf("missing.avi"));
  EXPECT_EQ(window.Path(), second);
  EXPECT_FALSE(window.Reading());
}

TEST_F(StructureWindowTest, ClosingTheWindowOrANewScanStopsTheReadingAtOnce) {
  // A terabyte of nothing, which the reading steps over block by block for minutes. The main
  // window's walk would step over it byte by byte for longer still, so the structure window is
  // told to read it directly, as a scan tells it.
  const std::string endless = files.WriteSparse("endless.avi", int64_t{1} << 40, 0, "RIFF");
  const std::string sound = files.Write("sound.avi", kSound);
  for (const bool byClosing : {true, false}) {
    SCOPED_TRACE(byClosing ? "closing" : "a new scan");
    Scan(sound);
    form->ShowStructure();
    StructureWindow* const window = form->Structure();
    ASSERT_TRUE(window != nullptr);
    window->ShowFile(endless);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Status->text().startsWith("Reading: "); }));
    ASSERT_TRUE(window->Reading());
    ASSERT_EQ(BackgroundReading::Running(), 1);
    if (byClosing) {
      window->close();
      EXPECT_EQ(BackgroundReading::Running(), 0);
      EXPECT_TRUE(QTest::qWaitFor([&] { return form->Structure() == nullptr; }));
    } else {
      Scan(sound);
      EXPECT_EQ(window->Path(), sound);
      EXPECT_EQ(ReadWindow().Model().Tree().Size(), 10u);
      EXPECT_EQ(BackgroundReading::Running(), 0);
      window->close();
    }
  }
}

struct SearchCase {
  const char* typed;
  int enters;
  const char* selected;
  const char* status;
};

TEST_F(StructureWindowTest, TheSearchBoxFindsChunksByIdOrTypeAndByOffset) {
  const SearchCase cases[] = {
      {"movi", 0, "LIST@000000D4", "1 of 1"},
      {"MOVI", 0, "LIST@000000D4", "1 of 1"},
      {"AVI", 0, "RIFF@00000000", "1 of 1"},
      {"00dc", 0, "00dc@000000E0", "1 of 2"},
      {"00dc", 1, "00dc@000000EC", "2 of 2"},
      {"00dc", 2, "00dc@000000E0", "1 of 2"},
      {"0xEC", 0, "00dc@000000EC", "Holds offset 000000EC"},
      {"EEh", 1, "00dc@000000EC", "Holds offset 000000EE"},
      // Inside the entries of idx1: the entry that holds it. A short text that no id matches
      // is an offset.
      {"0x104", 0, "[0]@00000100", "Holds offset 00000104"},
      {"116", 0, "[1]@00000110", "Holds offset 00000116"},
      {"zzzz", 0, "RIFF@00000000", "No chunk has that id"},
      {"0x1000", 0, "idx1@000000F8", "Last chunk before offset 00001000"},
  };
  Scan(files.Write("sound.avi", kSound));
  form->ShowStructure();
  StructureWindow& window = ReadWindow();
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.typed);
    window.Tree->setCurrentIndex(window.Model().index(0, 0));
    window.SearchBox->clear();
    QTest::keyClicks(window.SearchBox, c.typed);
    for (int i = 0; i < c.enters; ++i) QTest::keyClick(window.SearchBox, Qt::Key_Return);
    EXPECT_EQ(Selected(window), c.selected);
    EXPECT_EQ(window.SearchStatus->text().toStdString(), c.status);
  }
}

TEST_F(StructureWindowTest, TheHexPaneShowsTheSelectedChunkHeaderShadedApartAndMarksAField) {
  Scan(files.Write("sound.avi", kSound));
  form->ShowStructureAt(100);
  StructureWindow& window = ReadWindow();
  HexPane& bytes = *window.Bytes;
  EXPECT_EQ(bytes.RowText(0).toStdString(),
            "00000064  73 74 72 68 38 00 00 00  76 69 64 73 4D 4A 50 47  strh8...vidsMJPG");
  EXPECT_EQ(bytes.RowCount(), 4u);  // 8 + 56 bytes
  const HexPane::Range& range = bytes.Shown();
  EXPECT_EQ(std::vector<uint64_t>({range.begin, range.bodyBegin, range.bodyEnd, range.end}),
            std::vector<uint64_t>({100, 108, 164, 164}));
  // strh's dwLength, its tenth field: its four bytes marked.
  window.Tree->setCurrentIndex(window.Model().index(9, 0, window.Tree->currentIndex()));
  EXPECT_EQ(std::vector<uint64_t>({bytes.Shown().markBegin, bytes.Shown().markEnd}),
            std::vector<uint64_t>({140, 144}));
  // A chunk of odd size ends with its pad byte.
  window.SelectOffset(236);
  EXPECT_EQ(bytes.RowText(0).toStdString(), "000000EC  30 30 64 63 03 00 00 00  78 79 7A 00" +
                                                std::string(14, ' ') + "00dc....xyz.");
  EXPECT_EQ(bytes.Shown().end - bytes.Shown().bodyEnd, 1u);
}

TEST_F(StructureWindowTest, TheHexPaneScrollsAGigabyteBodyReadingOnlyTheRowsInView) {
  // A RIFF form holding one chunk of a gigabyte, all of it a hole but its last bytes.
  const uint32_t size = 1u << 30;
  const std::string path = files.WriteSparse(
      "large.avi", 12 + 8 + int64_t{size},
      {{0, riff::Header("RIFF", 4 + 8 + size) + "AVI " + riff::Header("00dc", size)},
       {12 + 8 + size - 4, "tail"}});
  Scan(path);
  form->ShowStructureAt(12);
  StructureWindow& window = ReadWindow();
  HexPane& bytes = *window.Bytes;
  window.resize(900, 600);
  QApplication::processEvents();
  ASSERT_EQ(bytes.RowCount(), (8 + uint64_t{size} + 15) / 16);
  const uint64_t before = bytes.BytesRead();
  bytes.setFocus();
  QTest::keyClick(&bytes, Qt::Key_End);
  bytes.viewport()->repaint();
  EXPECT_EQ(bytes.TopRow() + bytes.VisibleRows(), bytes.RowCount());
  const QStringList rows = bytes.RowsInView();
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_EQ(rows.last().toStdString(),
            "4000000C  00 00 00 00 74 61 69 6C" + std::string(27, ' ') + "....tail");
  // A screen of rows or two, not the gigabyte.
  EXPECT_LE(bytes.BytesRead() - before, 4 * (bytes.VisibleRows() + 1) * HexPane::kBytesPerRow);
}

TEST_F(StructureWindowTest, ChoosingAFindingSelectsItsChunk) {
  Scan(files.Write("damaged.avi", avi::Patched(kSound, 256, "00wb")));
  form->ShowStructure();
  StructureWindow& window = ReadWindow();
  EXPECT_EQ(window.FindingsSummary->text(), "Findings: 1 finding (1 error, 0 warnings)");
  ASSERT_EQ(window.Findings->topLevelItemCount(), 1);
  QTreeWidgetItem* const finding = window.Findings->topLevelItem(0);
  EXPECT_EQ(finding->text(FindingsList::KindColumn), "index-entry");
  EXPECT_EQ(finding->text(FindingsList::OffsetColumn), "00000100");
  ASSERT_EQ(Selected(window), "RIFF@00000000");
  const QRect place = window.Findings->visualItemRect(finding);
  QTest::mouseClick(window.Findings->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
  EXPECT_EQ(Selected(window), "idx1@000000F8");
}

}  // namespace
