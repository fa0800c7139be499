// The main window, headless: what a person does with a listing (find, go to an offset, save),
// a listing the output box has no memory for, and the progress of a long scan.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "GoldenFiles.h"
#include "RiffBuilder.h"
#include "ScanTestSupport.h"
#include "WindowFixture.h"
#include "WithoutHoles.h"

using namespace brisquen;

namespace {

std::string FirstDifference(const std::string& got, const std::string& want) {
  const auto [g, w] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  const auto lineOf = [](const std::string& text, std::string::const_iterator at) {
    const size_t begin = text.rfind('\n', static_cast<size_t>(at - text.begin()) - 1);
    const size_t start = begin == std::string::npos ? 0 : begin + 1;
    return text.substr(start, text.find('\n', start) - start);
  };
  if (g == got.end() && w == want.end()) return "no difference";
  return "got \"" + (g == got.end() ? std::string("(end)") : lineOf(got, g)) + "\", want \"" +
         (w == want.end() ? std::string("(end)") : lineOf(want, w)) + "\"";
}

class WindowListingTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Activate();
  }
  void Type(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
  }
  std::string Selected() const { return form->Memo1->SelectedText().toStdString(); }
};

TEST_F(WindowListingTest, TheFindBarOpensBelowTheBoxAndF3FindsOnwards) {
  form->Edit1->SetText(files.Write(
      "f.avi", riff::Chunk("00dc", "ab") + riff::Chunk("01wb", "cd") + riff::Chunk("02dc", "ef")));
  PressF5(form->Edit1);
  const QRect boxAlone = form->Memo1->geometry();

  Type(form->Memo1, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(form->FindBar->isVisible());
  EXPECT_TRUE(form->FindBar->Input->hasFocus());
  // The box gives up the bar's height; the bar sits where the box ended.
  EXPECT_EQ(form->Memo1->geometry(), boxAlone.adjusted(0, 0, 0, -form->FindBar->height()));
  EXPECT_EQ(form->FindBar->geometry().bottom(), boxAlone.bottom());

  QTest::keyClicks(form->FindBar->Input, "DC ");
  Type(form->FindBar->Input, Qt::Key_Return);
  EXPECT_EQ(Selected(), "dc ");
  EXPECT_EQ(form->Memo1->SelectionStart(), (TTextPos{0, 12}));
  Type(form->FindBar->Input, Qt::Key_F3);
  EXPECT_EQ(form->Memo1->SelectionStart(), (TTextPos{2, 12}));
  Type(form->FindBar->Input, Qt::Key_F3);  // on from the top
  EXPECT_EQ(form->Memo1->SelectionStart(), (TTextPos{0, 12}));
  EXPECT_EQ(form->FindBar->Status(), "Went on from the top");
  Type(form->FindBar->Input, Qt::Key_Return, Qt::ShiftModifier);  // backwards, from the bottom
  EXPECT_EQ(form->Memo1->SelectionStart(), (TTextPos{2, 12}));
  EXPECT_EQ(form->FindBar->Status(), "Went on from the bottom");

  // Esc in the bar closes it and gives the box its height back; F3 still finds.
  Type(form->FindBar->Input, Qt::Key_Escape);
  EXPECT_FALSE(form->FindBar->isVisible());
  EXPECT_EQ(form->Memo1->geometry(), boxAlone);
  EXPECT_TRUE(form->Memo1->hasFocus());
  Type(form->Memo1, Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(form->Memo1->SelectionStart(), (TTextPos{0, 12}));
  form->FindBar->Input->setText("wb");
  Type(form->Memo1, Qt::Key_F3);
  EXPECT_EQ(Selected(), "wb");
  form->FindBar->Input->setText("nowhere");
  Type(form->Memo1, Qt::Key_F3);
  EXPECT_EQ(form->FindBar->Status(), "Not found");
  EXPECT_EQ(Selected(), "wb");
  EXPECT_EQ(form->Caption(), "Brisquen .. v" BRISQUEN_VERSION);
}

TEST_F(WindowListingTest, GoesToTheLastChunkThatStartsAtOrBeforeAnOffset) {
  // A listing built in the store, as a file past 4 GiB lists it: each line with its offset.
  const LinePieces listing[] = {
      {"00000000:", 1, "RIFF 1000 AVI ", {}, 0x0},
      {"00000008:", 3, "AVI ", {}, 0x8},
      {"0000000C:", 5, "LIST 500", {}, 0xC},
      {{}, 12, "dwMicroSecPerFrame: 40000"},
      {"7FFFFFF8:", 1, "JUNK 8", {}, 0x7FFFFFF8},
      {"100000000:", 1, "RIFF 96 AVIX", {}, 0x100000000},
      {"10000000C:", 5, "LIST 84", {}, 0x10000000C},
      {"100000018:", 7, "ix00 24", {}, 0x100000018},
      {{}, 0, ""},
  };
  for (const LinePieces& line : listing) form->Memo1->Lines.Add(line);
  const struct {
    const char* typed;
    size_t line;         // where the selection lands
    const char* status;  // what the bar says
  } cases[] = {
      {"0", 0, ""},
      {"b", 1, ""},
      {" 0x10 ", 2, ""},
      {"7ffffff8", 4, ""},
      {"FFFFFFFFh", 4, ""},
      {"100000000", 5, ""},
      {"100000017", 6, ""},
      {"FFFFFFFFFFFFFFFF", 7, ""},
      {"12G4", 7, "Not a hexadecimal offset"},
      {"", 7, "Not a hexadecimal offset"},
      {"10000000000000000", 7, "Not a hexadecimal offset"},
  };
  Type(form->Memo1, Qt::Key_G, Qt::ControlModifier);
  ASSERT_TRUE(form->FindBar->isVisible());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    form->FindBar->Input->setText(c.typed);
    Type(form->FindBar->Input, Qt::Key_Return);
    EXPECT_EQ(form->FindBar->Status(), c.status);
    EXPECT_EQ(form->Memo1->SelectionStart(), (TTextPos{c.line, 0}));
    EXPECT_EQ(Selected(), listing[c.line].ToString());
    EXPECT_GE(c.line, form->Memo1->TopLine());
  }
  // Finding keeps its own text.
  Type(form->FindBar->Input, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(form->FindBar->Input->text(), "");

  form->Memo1->Lines.Clear();
  form->Memo1->Lines.Add({"00000010:", 1, "JUNK 0", {}, 0x10});
  Type(form->Memo1, Qt::Key_G, Qt::ControlModifier);
  form->FindBar->Input->setText("F");
  Type(form->FindBar->Input, Qt::Key_Return);
  EXPECT_EQ(form->FindBar->Status(), "No chunk starts at or before it");
}

class SaveAsBrisquenList : public WindowListingTest,
                           public testing::WithParamInterface<GoldenCase> {};

TEST_P(SaveAsBrisquenList, CtrlSWritesTheListingAsBrisquenListDoes) {
  const GoldenCase& golden = GetParam();
  form->ShowJunkCheckBox->setChecked(golden.showJunk);
  form->ShowIndexTableCheckBox->setChecked(golden.showIndexTable);
  form->Edit1->SetText(DataPath(golden.file));
  PressF5(form->Edit1);
  const std::string saved = files.PathOf("saved.txt");
  AnswerFileDialog(saved);
  Type(form->Memo1, Qt::Key_S, Qt::ControlModifier);
  // Compared whole; a difference is shown as the first line that differs.
  const std::string written = ReadWhole(saved), want = ReadWhole(DataPath(golden.golden));
  EXPECT_TRUE(written == want) << FirstDifference(written, want);
  EXPECT_EQ(errorBoxes, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Golden, SaveAsBrisquenList, testing::ValuesIn(kGoldenCases),
                         [](const auto& info) { return TestNameOf(info.param); });

TEST_F(WindowListingTest, SavingFromTheMenuOrInsteadOfALongCopyAndAFailureSaysWhy) {
  form->Edit1->SetText(files.Write("f.avi", kTwoChunks));
  PressF5(form->Edit1);

  // The context menu's entry.
  const std::string fromMenu = files.PathOf("menu.txt");
  AnswerFileDialog(fromMenu);
  QTimer::singleShot(0, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
      if (action->text().remove('&') == "Save Listing As...") action->trigger();
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                          form->Memo1->viewport()->mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(form->Memo1->viewport(), &event);
  EXPECT_EQ(ReadWhole(fromMenu), Joined(kTwoChunksListing));

  // A copy too long for the clipboard saves the selection instead, where the person says so.
  Activate();
  form->Memo1->CopyLimit = 10;
  form->Memo1->Select({0, 10}, {1, 8});
  const std::string selection = files.PathOf("selection.txt");
  WhenModal([&](QWidget* box) {
    AnswerFileDialog(selection);
    QMetaObject::invokeMethod(box, "done", Q_ARG(int, QMessageBox::Save));
  });
  Type(form->Memo1, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ReadWhole(selection), kTwoChunksListing[0].substr(10) + "\n0000000A\n");

  Activate();
  AnswerFileDialog("/dev/full");
  Type(form->Memo1, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(errorBoxes, std::vector<std::string>{
                            "Brisquen: Could not save the listing to /dev/full: No space left "
                            "on device."});
}

// A missing file's line goes below the listing before it; the corner then says whose listing
// that is, and Save offers the listed file's name, not the missing one's.
TEST_F(WindowListingTest, AfterAMissingFileTheCornerNamesTheListedFileAndSaveProposesIt) {
  form->Edit1->SetText(files.Write("listed.avi", kTwoChunks));
  PressF5(form->Edit1);
  EXPECT_EQ(form->Memo1->CornerNote(), "");
  form->Edit1->SetText(files.PathOf("missing.avi"));
  PressF5(form->Edit1);
  Lines expected = kTwoChunksListing;
  expected.push_back("          File does not exist");
  EXPECT_EQ(Listing(), expected);
  EXPECT_EQ(form->Memo1->CornerNote(), "The listing above is of listed.avi");
  std::string proposed;
  WhenModal([&](QWidget* modal) {
    proposed = static_cast<QFileDialog*>(modal)->selectedFiles().value(0).toStdString();
    QMetaObject::invokeMethod(modal, "reject");
  });
  Type(form->Memo1, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(proposed, files.PathOf("listed.txt"));
  // The next file listed takes the note away; a missing file in a fresh window has no listing
  // above it to name.
  Activate();
  form->Edit1->SetText(files.PathOf("listed.avi"));
  PressF5(form->Edit1);
  EXPECT_EQ(form->Memo1->CornerNote(), "");
  form = std::make_unique<TForm1>();
  form->show();
  form->Edit1->SetText(files.PathOf("missing.avi"));
  PressF5(form->Edit1);
  EXPECT_EQ(form->Memo1->CornerNote(), "");
}

TEST_F(WindowListingTest, CtrlSRefusesToWriteOverTheScannedFileWhateverNameLeadsToIt) {
  const std::string scanned = files.Write("f.avi", kTwoChunks);
  const std::string link = files.PathOf("link.avi"), hardLink = files.PathOf("hard.avi");
  ASSERT_EQ(::symlink(scanned.c_str(), link.c_str()), 0);
  ASSERT_EQ(::link(scanned.c_str(), hardLink.c_str()), 0);
  form->Edit1->SetText(scanned);
  PressF5(form->Edit1);
  for (const std::string& target : {scanned, link, hardLink}) {
    Activate();
    AnswerFileDialog(target);
    Type(form->Memo1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(errorBoxes,
              std::vector<std::string>{"Brisquen: Could not save the listing to " + target +
                                       ": it is the file being examined, which "
                                       "is only ever read."});
    errorBoxes.clear();
    EXPECT_EQ(ReadWhole(scanned), kTwoChunks);
  }
}

TEST_F(WindowListingTest, ALineTheBoxHasNoMemoryForEndsTheScanAndTheWindowGoesOn) {
  // A JUNK body of 2 MiB dumped in hex: more lines than the first block of the store holds,
  // and the budget allows that block and its index alone.
  const std::string path = files.Write("junk.avi", riff::Chunk("JUNK", riff::NoIdBytes(2 << 20)));
  form->ShowJunkCheckBox->setChecked(true);
  form->Edit1->SetText(path);
  PressF5(form->Edit1);
  const Lines whole = Listing();

  form->Memo1->Lines.SetByteBudget((2 << 20) + (2 << 20));
  PressF5(form->Edit1);
  const Lines cut = Listing();
  ASSERT_GT(cut.size(), 1000u);
  ASSERT_LT(cut.size(), whole.size());
  EXPECT_EQ(cut.back(), "          could not get memory");
  EXPECT_TRUE(std::equal(cut.begin(), cut.end() - 1, whole.begin()));  // kept as it was
  EXPECT_TRUE(errorBoxes.empty());
  EXPECT_FALSE(form->Scanner().FileOpen());

  // The window goes on: a smaller file scans whole, and the box finds in what it holds.
  form->Edit1->SetText(files.Write("small.avi", kTwoChunks));
  PressF5(form->Edit1);
  EXPECT_EQ(Listing(), kTwoChunksListing);
  EXPECT_EQ(form->Memo1->Find("01wb", true), TFindResult::Found);
}

TEST_F(WindowListingTest, ALongScanShowsItsProgressInTheCornerUntilItEnds) {
  // A gigabyte of zeros, stepped byte by byte: seconds of walking, all of it a hole, on a file
  // system that keeps no holes.
  const FileSystemWithoutHoles withoutHoles;
  const std::string path = files.WriteSparse("zeros.avi", int64_t{1} << 30, 0, "");
  QString seen;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!form->Memo1->CornerNote().isEmpty() && seen.isEmpty()) {
      seen = form->Memo1->CornerNote();
      QTest::mouseClick(form->StopButton, Qt::LeftButton);
    }
  });
  watch.start(10);
  form->Edit1->SetText(path);
  PressF5(form->Edit1);
  watch.stop();
  EXPECT_TRUE(
      QRegularExpression("^0x[0-9A-F]{8} of 0x40000000, [0-9]{1,2}%$").match(seen).hasMatch())
      << seen.toStdString();
  // Shown after the walk has stepped for a while: its position, not where it began.
  EXPECT_FALSE(seen.startsWith("0x00000000 ")) << seen.toStdString();
  EXPECT_TRUE(form->Memo1->CornerNote().isEmpty());
  EXPECT_EQ(Listing(), Lines{""});  // nothing of it in the listing
  EXPECT_EQ(form->Caption(), "Brisquen .. v" BRISQUEN_VERSION);
}

}  // namespace

namespace {

// A sparse file of 5 GiB whose chunks lie on both sides of 2^31 and 2^32: the window lists it
// to its end, as the scanner lists it for brisquen-list, offsets of nine digits included.
TEST_F(WindowListingTest, ListsAFileOfManyGigabytesToItsEnd) {
  using namespace riff;
  constexpr int64_t kFourGiB = int64_t{1} << 32;
  const std::string path =
      files.WriteSparse("capture.avi", kFourGiB + (int64_t{1} << 30),
                        {{0, Header("RIFF", 0xFFFFFFF0) + "AVI " + Header("LIST", 0xFFFFFFE0) +
                                 "movi" + Header("00dc", 0x7FFFFFF0)},
                         {0x80000018, Header("01wb", 0x7FFFFFE0)},
                         {0x100000000, Riff("AVIX", List("movi", Chunk("00dc", "abcd")))},
                         {0x100000024, Header("JUNK", 0x3FFFFFD4)}});
  ScanRun run;
  run.scanner.ScanFile(path);
  ASSERT_EQ(run.host.lines.at(run.host.lines.size() - 2), "100000024:       JUNK 1073741780");
  form->Edit1->SetText(path);
  PressF5(form->Edit1);
  form->Memo1->Flush();
  EXPECT_EQ(form->Memo1->Text().toStdString() + "\n", RenderedAsText(run.host.lines));
}

}  // namespace
