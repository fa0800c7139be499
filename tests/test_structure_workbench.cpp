// The structure window as a workbench, headless: it fits a small screen and remembers its
// layout, one set of find keys, its menus and help, copying from each pane, exporting what the
// command line writes, and whole texts of cut cells as tooltips.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QTest>
#include <fstream>
#include <sstream>

#include "ProgramRun.h"
#include "RiffBuilder.h"
#include "StructureWindowFixture.h"
#include "platform/Screen.h"
#include "shell/CutTextTips.h"
#include "shell/FindingsList.h"
#include "shell/HexPane.h"

using namespace brisquen;

namespace {

std::string Clipboard() {
  return QApplication::clipboard()->text().toStdString();
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Two index entries of the file's stream that point at chunks of another id: two findings.
const std::string kTwoFindings = avi::Patched(avi::Patched(kSound, 256, "00wb"), 272, "00wb");

TEST_F(StructureWindowTest, OpensInsideASmallWorkAreaAndRemembersItsLayoutBetweenRuns) {
  const TRect small{0, 0, 800, 500};
  OverrideWorkArea(small);
  Scan(files.Write("sound.avi", kSound));
  form->ShowStructure();
  StructureWindow* window = &ReadWindow();
  EXPECT_TRUE(QRect(0, 0, 800, 500).contains(window->frameGeometry()))
      << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
      << window->frameGeometry().width() << "x" << window->frameGeometry().height();
  // The tree keeps room for its values beside the bytes.
  EXPECT_GT(window->Tree->width(), window->Bytes->width());

  window->setGeometry(30, 40, 700, 420);
  window->Tree->setColumnWidth(ColumnOf(NamedColumn::Id), 123);
  auto* const sides = window->findChild<QSplitter*>("TreeAndBytes");
  ASSERT_NE(sides, nullptr);
  sides->setSizes({300, 380});
  const QList<int> sizes = sides->sizes();
  window->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->Structure() == nullptr; }));

  form->ShowStructure();
  window = &ReadWindow();
  EXPECT_EQ(window->geometry(), QRect(30, 40, 700, 420));
  EXPECT_EQ(window->Tree->columnWidth(ColumnOf(NamedColumn::Id)), 123);
  EXPECT_EQ(window->findChild<QSplitter*>("TreeAndBytes")->sizes(), sizes);
  window->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->Structure() == nullptr; }));

  // Remembered on a larger screen, the window comes back inside a smaller one.
  OverrideWorkArea(TRect{0, 0, 640, 400});
  form->ShowStructure();
  window = &ReadWindow();
  EXPECT_TRUE(QRect(0, 0, 640, 400).contains(window->frameGeometry()));
  OverrideWorkArea(std::nullopt);
}

// Enter and F3 go on, Shift+Enter and Shift+F3 go back, from the search box or the tree; Esc
// in the search box empties it and goes back to the tree.
TEST_F(StructureWindowTest, OneSetOfFindKeys) {
  struct KeyCase {
    const char* keys;
    bool inTree;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* selected;
    const char* status;
  };
  const KeyCase cases[] = {
      {"F3", false, Qt::Key_F3, Qt::NoModifier, "00dc@000000EC", "2 of 2"},
      {"F3 again", false, Qt::Key_F3, Qt::NoModifier, "00dc@000000E0", "1 of 2"},
      {"Shift+F3", false, Qt::Key_F3, Qt::ShiftModifier, "00dc@000000EC", "2 of 2"},
      {"Shift+Enter", false, Qt::Key_Return, Qt::ShiftModifier, "00dc@000000E0", "1 of 2"},
      {"Enter", false, Qt::Key_Return, Qt::NoModifier, "00dc@000000EC", "2 of 2"},
      {"F3 in the tree", true, Qt::Key_F3, Qt::NoModifier, "00dc@000000E0", "1 of 2"},
      {"Shift+F3 in the tree", true, Qt::Key_F3, Qt::ShiftModifier, "00dc@000000EC", "2 of 2"},
  };
  Scan(files.Write("sound.avi", kSound));
  form->ShowStructure();
  StructureWindow& window = ReadWindow();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(window.Tree, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(window.SearchBox->hasFocus());
  QTest::keyClicks(window.SearchBox, "00dc");
  ASSERT_EQ(Selected(window), "00dc@000000E0");
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.keys);
    QWidget* const target = c.inTree ? static_cast<QWidget*>(window.Tree) : window.SearchBox;
    target->setFocus();
    QTest::keyClick(target, c.key, c.modifiers);
    EXPECT_EQ(Selected(window), c.selected);
    EXPECT_EQ(window.SearchStatus->text().toStdString(), c.status);
  }
  window.SearchBox->setFocus();
  QTest::keyClick(window.SearchBox, Qt::Key_Escape);
  EXPECT_EQ(window.SearchBox->text(), "");
  EXPECT_TRUE(window.Tree->hasFocus());
  EXPECT_TRUE(window.isVisible());
}

TEST_F(StructureWindowTest, MenusShowEachCommandWithItsKeysAndHelpShowsTheKeysAndVersion) {
  Scan(files.Write("sound.avi", kSound));
  form->ShowStructure();
  StructureWindow& window = ReadWindow();
  QStringList shown;
  for (QAction* menu : window.Menus->actions()) {
    for (QAction* item : menu->menu()->actions())
      shown << menu->text() + " > " + item->text() + " " + item->shortcut().toString();
  }
  EXPECT_EQ(shown, (QStringList{
                       "&File > &Open... Ctrl+O",
                       "&File > Open &Recent ",
                       "&File > Save &Mended Copy... Ctrl+Shift+S",
                       "&File > Export &Findings... Ctrl+E",
                       "&File > Export &JSON... Ctrl+Shift+E",
                       "&File > Export &Tree as CSV... ",
                       "&File > Export Findings as C&SV... ",
                       "&File > &Close Ctrl+W",
                       "&Edit > &Find Ctrl+F",
                       "&Edit > &Go to Offset... Ctrl+G",
                       "&Edit > Find &Next F3",
                       "&Edit > Find &Previous Shift+F3",
                       "&Edit > &Copy Ctrl+C",
                       "F&rames > &Check Frames Ctrl+Shift+F",
                       "&Help > &Keys F1",
                       "&Help > &About Brisquen ",
                   }));

  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(window.Tree, Qt::Key_F1);
  auto* const keys = window.findChild<QMessageBox*>("StructureKeys");
  ASSERT_NE(keys, nullptr);
  EXPECT_TRUE(keys->isVisible());
  EXPECT_TRUE(keys->text().contains("F3\tFind Next\n"));
  EXPECT_TRUE(keys->text().contains("Shift+Enter\t"));
  keys->close();

  for (QAction* menu : window.Menus->actions())
    for (QAction* item : menu->menu()->actions())
      if (item->text() == "&About Brisquen") item->trigger();
  auto* const about = window.findChild<QMessageBox*>("StructureAbout");
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->text().startsWith("Brisquen " BRISQUEN_VERSION "\n"));
  about->close();

  QTest::keyClick(window.Tree, Qt::Key_W, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->Structure() == nullptr; }));
}

// Runs the item of a context menu with that text.
void RunItem(QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions()) {
    if (action->text() != text) continue;
    ASSERT_TRUE(action->isEnabled()) << text.toStdString();
    return action->trigger();
  }
  FAIL() << "no item " << text.toStdString();
}

TEST_F(StructureWindowTest, CopiesCellsRowsSubtreesFindingsAndBytes) {
  const std::string path = files.Write("damaged.avi", kTwoFindings);
  Scan(path);
  form->ShowStructureAt(100);
  StructureWindow& window = ReadWindow();
  ASSERT_EQ(Selected(window), "strh@00000064");
  const QModelIndex strh = window.Tree->currentIndex();
  const std::string value =
      strh.siblingAtColumn(ColumnOf(NamedColumn::Value)).data().toString().toStdString();

  QMenu menu;
  window.FillTreeMenu(menu, strh);
  RunItem(menu, "Copy &Value");
  EXPECT_EQ(Clipboard(), value);
  RunItem(menu, "Copy &Offset");
  EXPECT_EQ(Clipboard(), "00000064");
  RunItem(menu, "Copy &Row");
  EXPECT_EQ(Clipboard(), "strh\t\t00000064\t56 (0x38)" + (value.empty() ? "" : "\t" + value));
  const std::string row = Clipboard();
  RunItem(menu, "Copy &Subtree as Text");
  const QStringList lines = QApplication::clipboard()->text().split('\n');
  const int fields = window.Model().rowCount(strh);
  ASSERT_EQ(lines.size(), 1 + fields + 1);  // and the last line's end
  EXPECT_EQ(lines[0].toStdString(), row);
  EXPECT_TRUE(lines[1].startsWith("  " + window.Model().index(0, 0, strh).data().toString()));
  // Ctrl+C in the tree copies the row as well.
  QApplication::clipboard()->clear();
  window.Tree->setFocus();
  QTest::keyClick(window.Tree, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), row);

  // Findings, as brisquen-list --check writes them, without the line that sums them up.
  window.Findings->setFocus();
  window.Findings->selectAll();
  QTest::keyClick(window.Findings, Qt::Key_C, Qt::ControlModifier);
  std::string check = ListWith({"--check", Q(path)}).out;
  check.erase(check.rfind('\n', check.size() - 2) + 1);
  EXPECT_EQ(Clipboard(), check);
  ASSERT_EQ(window.Findings->topLevelItemCount(), 2);
  window.Findings->clearSelection();
  window.Findings->topLevelItem(1)->setSelected(true);
  QMenu findingsMenu;
  window.FillFindingsMenu(findingsMenu);
  RunItem(findingsMenu, "&Copy Findings");
  EXPECT_EQ(Clipboard(), check.substr(check.find('\n') + 1));

  // The hex pane: the chunk's bytes, or those marked (strh's dwLength). Choosing a finding
  // selected its chunk; strh again.
  window.SelectOffset(100);
  ASSERT_EQ(Selected(window), "strh@00000064");
  window.Bytes->CopySelectedBytes(HexPane::BytesForm::Text);
  EXPECT_EQ(Clipboard().substr(0, 16), "strh8...vidsMJPG");
  EXPECT_EQ(QApplication::clipboard()->text().size(), 64);
  window.Tree->setCurrentIndex(window.Model().index(9, 0, window.Tree->currentIndex()));
  window.Bytes->CopySelectedBytes(HexPane::BytesForm::Hex);
  EXPECT_EQ(Clipboard(), "02 00 00 00");
}

TEST_F(StructureWindowTest, ExportsWhatTheCommandLineWrites) {
  const std::string path = files.Write("damaged.avi", kTwoFindings);
  Scan(path);
  form->ShowStructure();
  StructureWindow& window = ReadWindow();
  struct ExportCase {
    const char* what;
    std::function<void()> run;
    const char* option;
  };
  const ExportCase cases[] = {
      {"findings", [&] { window.ExportFindings(); }, "--check"},
      {"JSON", [&] { window.ExportJson(); }, "--json"},
  };
  for (const ExportCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = files.PathOf(std::string("export-") + c.what);
    AnswerFileDialog(target);
    c.run();
    const ProgramRun run = ListWith({c.option, Q(path)});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(ReadWhole(target), run.out);
  }
  // The file shown is only read: an export onto it is refused and it stays as it was.
  AnswerFileDialog(path);
  window.ExportJson();
  EXPECT_EQ(ReadWhole(path), kTwoFindings);
  ASSERT_EQ(errorBoxes.size(), 1u);
  EXPECT_NE(errorBoxes[0].find("Could not export the JSON document to " + path), std::string::npos);
}

TEST_F(StructureWindowTest, ACutCellShowsItsWholeTextAsATooltip) {
  Scan(files.Write("sound.avi", kSound));
  form->ShowStructure();
  StructureWindow& window = ReadWindow();
  const auto* tips = dynamic_cast<const CutTextTips*>(window.Tree->itemDelegate());
  ASSERT_NE(tips, nullptr);
  const QModelIndex riff = window.Model().index(0, ColumnOf(NamedColumn::Offset));
  window.Tree->setColumnWidth(ColumnOf(NamedColumn::Offset), 12);
  EXPECT_EQ(tips->TipOf(*window.Tree, riff), "00000000");
  window.Tree->setColumnWidth(ColumnOf(NamedColumn::Offset), 300);
  EXPECT_EQ(tips->TipOf(*window.Tree, riff), "");
  EXPECT_NE(dynamic_cast<const CutTextTips*>(window.Findings->itemDelegate()), nullptr);
}

// Each kind of finding of the damaged copies: clicked, it selects the deepest row at its place
// and the hex pane marks the bytes it concerns.
TEST_F(StructureWindowTest, AFindingSelectsItsRowAndMarksItsBytes) {
  struct PlaceCase {
    const char* kind;
    std::string file;
    uint64_t offset;  // of the finding clicked
    const char* selected;
    uint64_t markBegin, markEnd;
  };
  const avi::Pieces pieces = avi::SoundAviPieces();
  avi::Parts frames;
  frames.totalFrames = 5;
  avi::Parts streams;
  streams.streams = 2;
  avi::Parts unindexed;
  unindexed.idx1 = false;
  const PlaceCase cases[] = {
      {"index-entry", avi::Patched(kSound, 272, "00wb"), 272, "[1]@00000110", 272, 288},
      {"skipped-bytes",
       riff::Chunk("RIFF", "AVI " + pieces.hdrl + "\x01\x02garbage" + pieces.movi + pieces.idx1),
       212, "RIFF@00000000", 212, 221},
      {"bad-size",
       riff::Chunk("RIFF", "AVI " + pieces.hdrl + "garbage!" + pieces.movi + pieces.idx1), 212,
       "garb@000000D4", 216, 220},
      {"past-end-of-file", kSound.substr(0, 280), 248, "idx1@000000F8", 252, 256},
      {"not-riff", avi::Patched(kSound, 0, "RIFX"), 0, "RIFX@00000000", 0, 4},
      {"frame-count", avi::SoundAvi(frames), 24, "dwTotalFrames@00000030", 48, 52},
      {"stream-count", avi::SoundAvi(streams), 24, "dwStreams@00000038", 56, 60},
      {"missing-index", avi::SoundAvi(unindexed), 24, "dwFlags@0000002C", 44, 48},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.kind);
    Scan(files.Write(std::string(c.kind) + ".avi", c.file));
    form->ShowStructure();
    StructureWindow& window = ReadWindow();
    QTreeWidgetItem* clicked = nullptr;
    std::string listed;
    for (int i = 0; i < window.Findings->topLevelItemCount(); ++i) {
      QTreeWidgetItem* const item = window.Findings->topLevelItem(i);
      listed += (item->text(FindingsList::OffsetColumn) + " " +
                 item->text(FindingsList::KindColumn) + "\n")
                    .toStdString();
      if (item->text(FindingsList::KindColumn) == c.kind &&
          item->text(FindingsList::OffsetColumn).toULongLong(nullptr, 16) == c.offset)
        clicked = item;
    }
    ASSERT_NE(clicked, nullptr) << listed;
    window.Findings->scrollToItem(clicked);
    QTest::mouseClick(window.Findings->viewport(), Qt::LeftButton, Qt::NoModifier,
                      window.Findings->visualItemRect(clicked).center());
    EXPECT_EQ(Selected(window), c.selected);
    // An index entry that a finding concerns carries its mark, as its chunk does.
    if (std::string_view(c.kind) == "index-entry") {
      EXPECT_TRUE(window.Tree->currentIndex()
                      .siblingAtColumn(ColumnOf(NamedColumn::Id))
                      .data(ChunkTreeModel::MarkRole)
                      .toBool());
    }
    const HexPane::Range& shown = window.Bytes->Shown();
    EXPECT_EQ(std::make_pair(shown.markBegin, shown.markEnd),
              std::make_pair(c.markBegin, c.markEnd));
    // The first marked byte is in view.
    const uint64_t row = (c.markBegin - shown.begin) / HexPane::kBytesPerRow;
    EXPECT_GE(row, window.Bytes->TopRow());
    EXPECT_LT(row, window.Bytes->TopRow() + std::max<uint64_t>(1, window.Bytes->VisibleRows()));
    window.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Structure() == nullptr; }));
  }
}

// An offset searched selects its row as a finding does, and marks the byte there.
TEST_F(StructureWindowTest, AnOffsetSearchedIsMarkedInTheBytes) {
  Scan(files.Write("sound.avi", kSound));
  form->ShowStructure();
  StructureWindow& window = ReadWindow();
  QTest::keyClicks(window.SearchBox, "0xE6");
  EXPECT_EQ(Selected(window), "00dc@000000E0");
  EXPECT_EQ(std::make_pair(window.Bytes->Shown().markBegin, window.Bytes->Shown().markEnd),
            std::make_pair(uint64_t{0xE6}, uint64_t{0xE7}));
}

// After each scan the main window checks the file beside it; a damaged one gets a note in the
// corner of the output box, which is no line of the listing; a sound one gets none, and a new
// scan takes the note away.
TEST_F(StructureWindowTest, TheMainWindowSaysInACornerWhenTheFileScannedIsDamaged) {
  struct DamageCase {
    const char* what;
    std::string file;
    const char* note;
  };
  const DamageCase cases[] = {
      {"truncated", kSound.substr(0, 280), "1 error: Ctrl+T shows it"},
      {"sound", kSound, ""},
      {"wrong index", kTwoFindings, "2 errors: Ctrl+T shows them"},
      {"not an AVI form", riff::Riff("WAVE", riff::Chunk("data", "ab")),
       "1 warning: Ctrl+T shows it"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    Scan(files.Write(std::string(c.what) + ".avi", c.file));
    EXPECT_EQ(form->Memo1->CornerNote(), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->CheckingForDamage(); }));
    EXPECT_EQ(form->Memo1->CornerNote().toStdString(), c.note);
    for (const std::string& line : Listing()) EXPECT_EQ(line.find("Ctrl+T"), std::string::npos);
  }
}

}  // namespace

// A list type holding a tab and an ESC reads the same in the tree, the findings list and
// --check: the file's controls shown as escapes, one way everywhere.
TEST_F(StructureWindowTest, TheTreeTheFindingsAndCheckShowAFilesControlsAlike) {
  const std::string path = files.Write("controls.avi", avi::Patched(kSound, 8, "A\t\x1B "));
  const std::string shown = "A\\x09\\x1B ";
  const std::string message = "the RIFF form is '" + shown + "', not 'AVI '";

  const ProgramRun run = ListWith({"--check", Q(path)});
  EXPECT_NE(run.out.find("00000008 not-avi: " + message + "\n"), std::string::npos) << run.out;

  Scan(path);
  form->ShowStructure();
  StructureWindow& window = ReadWindow();
  QStringList messages;
  for (int row = 0; row < window.Findings->topLevelItemCount(); ++row)
    messages << window.Findings->topLevelItem(row)->text(FindingsList::MessageColumn);
  EXPECT_TRUE(messages.contains(QString::fromStdString(message)))
      << messages.join('\n').toStdString();

  const QModelIndex riff = window.Tree->model()->index(0, ColumnOf(NamedColumn::Type));
  EXPECT_EQ(riff.data().toString().toStdString(), shown);
}
