// The structure window, headless: the three ways of opening it from the main window, a new
// scan shown in it, its reading stopped by closing it or by a new scan, its search box, its hex
// pane and its findings list.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <functional>

#include "AviFixtures.h"
#include "RiffBuilder.h"
#include "StructureWindowFixture.h"
#include "WithoutHoles.h"
#include "shell/BackgroundReading.h"
#include "shell/FindingsList.h"
#include "shell/HexPane.h"
#include "shell/TreeLevels.h"

using namespace brisquen;

namespace {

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
  // A terabyte of nothing, which the reading steps over block by block for minutes on a file
  // system that keeps no holes. The main window's walk would step over it byte by byte for
  // longer still, so the structure window is told to read it directly, as a scan tells it.
  const FileSystemWithoutHoles withoutHoles;
  const std::string endless = files.WriteSparse("endless.avi", int64_t{1} << 40, 0, "RIFF");
  const std::string sound = files.Write("sound.avi", kSound);
  for (const bool byClosing : {true, false}) {
    SCOPED_TRACE(byClosing ? "closing" : "a new scan");
    Scan(sound);
    // The main window's own check of the file, on a thread too, is over in a moment.
    ASSERT_TRUE(QTest::qWaitFor([&] { return BackgroundReading::Running() == 0; }));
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
      // Beside the main window's check of the new scan, which ends in a moment; the reading of
      // the terabyte would take minutes.
      EXPECT_TRUE(QTest::qWaitFor([&] { return BackgroundReading::Running() == 0; }));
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
  // Rows lie on 16-byte boundaries of the file: the chunk at 0x64 begins four bytes in.
  EXPECT_EQ(bytes.RowText(0).toStdString(),
            "00000060              73 74 72 68  38 00 00 00 76 69 64 73      strh8...vids");
  EXPECT_EQ(bytes.RowText(1).toStdString(),
            "00000070  4D 4A 50 47 00 00 00 00  00 00 00 00 00 00 00 00  MJPG............");
  EXPECT_EQ(bytes.RowCount(), 5u);  // 8 + 56 bytes from 0x64 to 0xA4
  const HexPane::Range& range = bytes.Shown();
  EXPECT_EQ(std::vector<uint64_t>({range.begin, range.bodyBegin, range.bodyEnd, range.end}),
            std::vector<uint64_t>({100, 108, 164, 164}));
  // strh's dwLength, its tenth field: its four bytes marked.
  window.Tree->setCurrentIndex(window.Model().index(9, 0, window.Tree->currentIndex()));
  EXPECT_EQ(std::vector<uint64_t>({bytes.Shown().markBegin, bytes.Shown().markEnd}),
            std::vector<uint64_t>({140, 144}));
  // A chunk of odd size ends with its pad byte.
  window.SelectOffset(236);
  EXPECT_EQ(bytes.RowText(0).toStdString(),
            "000000E0" + std::string(39, ' ') + "30 30 64 63" + std::string(14, ' ') + "00dc");
  EXPECT_EQ(bytes.RowText(1).toStdString(),
            "000000F0  03 00 00 00 78 79 7A 00" + std::string(27, ' ') + "....xyz.");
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
  ASSERT_EQ(bytes.RowCount(), (12 + 8 + uint64_t{size} + 15) / 16);  // from offset 0
  const uint64_t before = bytes.BytesRead();
  bytes.setFocus();
  QTest::keyClick(&bytes, Qt::Key_End);
  bytes.viewport()->repaint();
  EXPECT_EQ(bytes.TopRow() + bytes.VisibleRows(), bytes.RowCount());
  const QStringList rows = bytes.RowsInView();
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_EQ(rows.last().toStdString(), "40000010  74 61 69 6C" + std::string(39, ' ') + "tail");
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
  EXPECT_EQ(Selected(window), "[0]@00000100");  // the entry, under idx1
}

TEST_F(StructureWindowTest, SaysWhyTheFileCannotBeOpenedInTheCommandLinesWords) {
  const std::string fifo = files.PathOf("fifo.avi");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Scan(fifo);
  form->ShowStructure();
  StructureWindow& window = ReadWindow();
  EXPECT_EQ(window.Status->text(),
            "0 chunks read; the file cannot be opened: Is a FIFO, not a regular file");
}

// The window opens the first list unasked while it holds a few chunks; 100,001 chunks right in
// the form close it again, unless a chunk inside it was asked for.
TEST_F(StructureWindowTest, AFirstListOfVeryManyChunksIsOpenOnlyWhereAsked) {
  std::string chunks;
  for (int i = 0; i <= 100000; ++i) chunks += riff::Chunk("JUNK", "");
  Scan(files.Write("wide.avi", riff::Riff("AVI ", chunks)));
  form->ShowStructure();
  StructureWindow& window = ReadWindow();
  const QModelIndex first = window.Model().index(0, 0);
  EXPECT_EQ(window.Model().Tree().ChildCount(window.Model().TargetOf(first).node), 100001u);
  EXPECT_FALSE(window.Tree->isExpanded(first));
  EXPECT_EQ(Selected(window), "RIFF@00000000");

  Scan(window.Path());
  form->ShowStructureAt(12 + 8 * 5000);
  StructureWindow& asked = ReadWindow();
  EXPECT_TRUE(asked.Tree->isExpanded(asked.Model().index(0, 0)));
  EXPECT_EQ(Selected(asked), "JUNK@00009C4C");
}

// Opened by hand, a list of hundreds of thousands of chunks shows its first rows at once and
// the rest as the window goes on, and a search reaches its last chunk before any is shown.
TEST_F(StructureWindowTest, AWideListOpensInBatchesAndASearchReachesItsLastChunk) {
  constexpr int kChunks = 300000;
  std::string chunks;
  for (int i = 0; i < kChunks; ++i) chunks += riff::Chunk("JUNK", "");
  Scan(files.Write("wide.avi", riff::Riff("AVI ", chunks)));
  form->ShowStructure();
  StructureWindow& window = ReadWindow();
  const QModelIndex first = window.Model().index(0, 0);
  window.Tree->expand(first);
  const int shownAtOnce = window.Model().rowCount(first);
  EXPECT_GT(shownAtOnce, 0);
  EXPECT_LT(shownAtOnce, kChunks);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.Model().rowCount(first) == kChunks; }, 60000));

  Scan(window.Path());
  StructureWindow& again = ReadWindow();
  const uint64_t last = 12 + 8 * uint64_t{kChunks - 1};
  again.SearchBox->setText(QString::number(last, 16));
  QTest::keyClick(again.SearchBox, Qt::Key_Return);
  EXPECT_EQ(Selected(again),
            "JUNK@" + QString::number(last, 16).toUpper().rightJustified(8, '0').toStdString());
}

// A RIFF form holding `levels` lists, each inside the one before, around one JUNK chunk; its
// offset, 12 bytes a level in, in `deepest`.
std::string NestedLists(uint32_t levels, uint64_t& deepest) {
  const std::string junk = riff::Chunk("JUNK", "abcd");
  std::string file = riff::Header("RIFF", 4 + 12 * levels + static_cast<uint32_t>(junk.size()));
  file += "AVI ";
  for (uint32_t level = levels; level > 0; --level)
    file +=
        riff::Header("LIST", 4 + 12 * (level - 1) + static_cast<uint32_t>(junk.size())) + "deep";
  deepest = file.size();
  return file + junk;
}

// A tree view lays out what it has opened one recursion per level: a chunk 30,000 lists deep,
// opened to the bottom, overflows the stack. However it is asked for, the window opens at most
// its level limit and says so.
TEST_F(StructureWindowTest, AChunkThirtyThousandListsDeepIsShownAtTheLevelLimitWithoutACrash) {
  uint64_t deepest = 0;
  Scan(files.Write("deep.avi", NestedLists(30000, deepest)));
  form->ShowStructure();
  StructureWindow& window = ReadWindow();
  const auto levelOfSelection = [&] {
    int level = 0;
    for (QModelIndex at = window.Tree->currentIndex().parent(); at.isValid(); at = at.parent())
      ++level;
    return level;
  };
  const QString limitNote = StructureWindow::LevelLimitNote();
  const struct {
    const char* how;
    std::function<void()> ask;
    QString status;
  } cases[] = {
      {"the search box",
       [&] {
         window.SearchBox->setText(QString::number(deepest, 16));
         QTest::keyClick(window.SearchBox, Qt::Key_Return);
       },
       QStringLiteral("Holds offset ") +
           QString::number(deepest, 16).toUpper().rightJustified(8, '0') + QStringLiteral(" - ") +
           limitNote},
      {"a double click in the listing", [&] { form->ShowStructureAt(deepest); }, limitNote},
      {"the * key on the top",
       [&] {
         window.Tree->setCurrentIndex(window.Model().index(0, 0));
         QTest::keyClick(window.Tree, Qt::Key_Asterisk);
         window.Tree->setCurrentIndex(window.Model().IndexOfNode(kMostOpenLevels));
       },
       QStringLiteral("The tree opens no deeper than 1000 levels, and * opens no more than 20000 "
                      "rows")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    window.SearchStatus->clear();
    c.ask();
    EXPECT_EQ(levelOfSelection(), kMostOpenLevels);
    EXPECT_EQ(window.SearchStatus->text(), c.status);
    // Opening the row on the limit, as the Right key does, closes it again.
    QTest::keyClick(window.Tree, Qt::Key_Right);
    EXPECT_FALSE(window.Tree->isExpanded(window.Tree->currentIndex()));
    window.Tree->collapseAll();
  }
  // A chunk above the limit is selected itself.
  window.SearchBox->setText(QString::number(12 + 12 * 500, 16));
  QTest::keyClick(window.SearchBox, Qt::Key_Return);
  EXPECT_EQ(levelOfSelection(), 501);
  EXPECT_EQ(window.SearchStatus->text().left(13), "Holds offset ");
}

}  // namespace
