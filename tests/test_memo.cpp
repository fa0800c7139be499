// The output box, headless: what it shows and copies, scrolling with the keys, selecting with
// the mouse and the keys, following the end of a growing listing, finding, and what it paints
// over its lines.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WhenModal.h"
#include "outputbox/Memo.h"
#include "platform/Charset1252.h"

namespace {

using Lines = std::vector<std::string>;

// A box of the size and font the tests use, shown.
std::unique_ptr<TMemo> MakeMemo() {
  auto memo = std::make_unique<TMemo>();
  QFont font(QStringLiteral("Courier New"));
  font.setPixelSize(12);
  font.setStyleHint(QFont::TypeWriter);
  memo->setFont(font);
  memo->resize(400, 300);
  memo->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(memo.get()));
  return memo;
}

QImage Painted(TMemo& memo) {
  memo.Flush();
  return memo.viewport()->grab().toImage();
}

class MemoTest : public testing::Test {
 protected:
  void SetUp() override {
    memo = MakeMemo();
    QApplication::clipboard()->clear();
  }

  void Add(const Lines& lines) {
    for (const std::string& line : lines) memo->Lines.Add(line);
  }
  void AddNumbered(size_t count) {
    const size_t first = memo->Lines.Count();
    for (size_t i = first; i < first + count; ++i) memo->Lines.Add("line " + std::to_string(i));
  }
  // The view catches up when events are handled, as it does in the window.
  // Handles the pending events, and waits for the view to catch up with the lines added,
  // which it does at most every frame interval.
  void HandleEvents() {
    QApplication::processEvents();
    while (memo->CatchUpPending()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }

  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(memo.get(), static_cast<Qt::Key>(key), modifiers);
  }
  void Mouse(QEvent::Type type, TTextPos at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    MouseAt(type, memo->ViewportPointOf(at), modifiers);
  }
  void MouseAt(QEvent::Type type, QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, memo->viewport()->mapToGlobal(point), button, held, modifiers);
    QApplication::sendEvent(memo->viewport(), &event);
  }
  void Drag(TTextPos from, TTextPos to) {
    Mouse(QEvent::MouseButtonPress, from);
    Mouse(QEvent::MouseMove, to);
    Mouse(QEvent::MouseButtonRelease, to);
  }
  static std::string Clipboard() { return QApplication::clipboard()->text().toStdString(); }
  // The lines as the box shows them, in UTF-8 and joined by "\n".
  static std::string Joined(const Lines& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
  }
  size_t LastTop() const { return memo->Lines.Count() - memo->VisibleLines(); }

  std::unique_ptr<TMemo> memo;
};

TEST_F(MemoTest, AppendedLinesAreStoredAtOnceAndShownOnceEventsAreHandled) {
  memo->Lines.Add("first");
  AddNumbered(999);
  EXPECT_EQ(memo->Lines.Count(), 1000u);
  EXPECT_EQ(memo->Lines[0].ToString(), "first");
  EXPECT_EQ(memo->Lines[999].ToString(), "line 999");
  EXPECT_EQ(memo->verticalScrollBar()->maximum(), 0);  // the view has not caught up yet
  HandleEvents();
  EXPECT_EQ(memo->verticalScrollBar()->maximum(), static_cast<int>(LastTop()));
  EXPECT_GT(memo->VisibleLines(), 5u);
}

TEST_F(MemoTest, ClearingEmptiesTheBoxAndItsSelection) {
  AddNumbered(500);
  HandleEvents();
  memo->SelectAll();
  Key(Qt::Key_End, Qt::ControlModifier);
  memo->Lines.Clear();
  HandleEvents();
  EXPECT_EQ(memo->Lines.Count(), 0u);
  EXPECT_TRUE(memo->Text().isEmpty());
  EXPECT_FALSE(memo->HasSelection());
  EXPECT_EQ(memo->TopLine(), 0u);
  EXPECT_EQ(memo->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(memo->horizontalScrollBar()->maximum(), 0);
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), "");
}

TEST_F(MemoTest, ALineIsShownAndCopiedUpToItsFirstZero) {
  Add({std::string("shown\0hidden", 12), "\x80\xE9\x81", std::string("\0", 1)});
  HandleEvents();
  EXPECT_EQ(memo->Text(), QString::fromUtf8("shown\n\u20AC\u00E9\u0081\n"));
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), "shown\n\u20AC\u00E9\u0081\n");

  // What is painted is what a box holding only the shown parts paints.
  TMemo plain;
  plain.setFont(memo->font());
  plain.resize(memo->size());
  plain.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
  for (const char* line : {"shown", "\x80\xE9\x81", ""}) plain.Lines.Add(line);
  plain.Flush();
  memo->Select({}, {});
  EXPECT_EQ(memo->viewport()->grab().toImage(), plain.viewport()->grab().toImage());
  EXPECT_EQ(plain.Text(), memo->Text());
}

TEST_F(MemoTest, TheMouseSelectsAndCtrlCCopiesExactlyTheSelection) {
  const Lines lines = {"00000000: RIFF 1024 AVI ", "0000000C:   LIST 512 hdrl",
                       std::string("caf\xE9 \x80 bar\0gone", 16), "", "last line"};
  Add(lines);
  HandleEvents();
  // A drag from one place to another, then keys pressed with Shift.
  const struct {
    const char* what;
    TTextPos from;
    TTextPos to;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> shiftKeys;
    std::string copied;
  } cases[] = {
      {"within a line", {0, 10}, {0, 14}, {}, "RIFF"},
      {"backwards across lines", {1, 20}, {0, 20}, {}, "AVI \n0000000C:   LIST 512"},
      {"across an empty line, past a zero", {2, 3}, {4, 4}, {}, "\u00E9 \u20AC bar\n\nlast"},
      {"past the end of a line", {2, 7}, {2, 40}, {}, "bar"},
      {"Down, Right and End from a click",
       {0, 10},
       {0, 10},
       {{Qt::Key_Down, {}}, {Qt::Key_Right, {}}, {Qt::Key_End, {}}},
       "RIFF 1024 AVI \n0000000C:   LIST 512 hdrl"},
      {"Left steps back over a line end",
       {1, 0},
       {1, 0},
       {{Qt::Key_Left, {}}, {Qt::Key_Left, {}}},
       " \n"},
      {"Home", {1, 9}, {1, 9}, {{Qt::Key_Home, {}}}, "0000000C:"},
      {"Ctrl+End to the end of the text",
       {3, 0},
       {3, 0},
       {{Qt::Key_End, Qt::ControlModifier}},
       "\nlast line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QApplication::clipboard()->clear();
    Drag(c.from, c.to);
    for (const auto& [key, modifiers] : c.shiftKeys) Key(key, modifiers | Qt::ShiftModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), c.copied);
    EXPECT_EQ(memo->SelectedText().toStdString(), c.copied);
  }

  // A double click takes a word; Shift and a click extend what is selected.
  Mouse(QEvent::MouseButtonDblClick, {2, 1});
  Mouse(QEvent::MouseButtonRelease, {2, 1});
  EXPECT_EQ(memo->SelectedText().toStdString(), "caf\u00E9");
  Drag({4, 0}, {4, 0});
  Mouse(QEvent::MouseButtonPress, {4, 4}, Qt::ShiftModifier);
  Mouse(QEvent::MouseButtonRelease, {4, 4}, Qt::ShiftModifier);
  EXPECT_EQ(memo->SelectedText().toStdString(), "last");

  // A click without a drag selects nothing, and copying nothing leaves the clipboard be.
  QApplication::clipboard()->setText("before");
  Drag({1, 3}, {1, 3});
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), "before");
}

TEST_F(MemoTest, CtrlACtrlCCopiesTheWholeListingWithItsClosingLine) {
  // A listing ends with an empty closing line: the copy plus one line end is the listing
  // written one line a line end.
  Lines listing;
  for (int i = 0; i < 20000; ++i) listing.push_back("entry " + std::to_string(i) + " \xB5");
  listing.push_back("");
  Add(listing);
  HandleEvents();
  Drag({5, 2}, {5, 2});  // where the click lands does not matter
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  std::string written;
  for (const std::string& line : listing) written += QString::fromLatin1(line).toStdString() + "\n";
  EXPECT_EQ(Clipboard() + "\n", written);
}

TEST_F(MemoTest, KeysScrollToTheFirstAndTheLastLine) {
  AddNumbered(10000);
  HandleEvents();
  const size_t page = memo->VisibleLines();
  const size_t last = LastTop();
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    size_t top;
  } steps[] = {
      {Qt::Key_End, Qt::ControlModifier, last}, {Qt::Key_Home, Qt::ControlModifier, 0},
      {Qt::Key_Down, Qt::NoModifier, 1},        {Qt::Key_PageDown, Qt::NoModifier, 1 + page},
      {Qt::Key_Up, Qt::NoModifier, page},       {Qt::Key_PageUp, Qt::NoModifier, 0},
      {Qt::Key_Up, Qt::NoModifier, 0},          {Qt::Key_End, Qt::ControlModifier, last},
      {Qt::Key_Down, Qt::NoModifier, last},     {Qt::Key_PageDown, Qt::NoModifier, last},
      {Qt::Key_Home, Qt::ControlModifier, 0},
  };
  Key(Qt::Key_Home, Qt::ControlModifier);
  for (const auto& step : steps) {
    Key(step.key, step.modifiers);
    EXPECT_EQ(memo->TopLine(), step.top)
        << QKeySequence(step.key | step.modifiers).toString().toStdString();
  }
  // The view's lines are the lines at the top and the bottom of the listing.
  Key(Qt::Key_End, Qt::ControlModifier);
  Drag({memo->Lines.Count() - 1, 0}, {memo->Lines.Count() - 2, 0});
  EXPECT_EQ(memo->SelectedText(), "line 9998\n");

  // A click far behind the view: Shift and a key start from the first line in view instead.
  Key(Qt::Key_Home, Qt::ControlModifier);
  Drag({1, 0}, {1, 0});
  Key(Qt::Key_PageDown);
  Key(Qt::Key_PageDown);
  const size_t top = memo->TopLine();
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(memo->SelectedText().toStdString(), "line " + std::to_string(top) + "\n");
  EXPECT_EQ(memo->TopLine(), top);
}

TEST_F(MemoTest, LongLinesScrollSidewaysAndAreNotWrapped) {
  Add({std::string(2000, 'x') + "END", "short"});
  HandleEvents();
  EXPECT_EQ(memo->verticalScrollBar()->maximum(), 0);  // two lines, wrapped into none more
  QScrollBar* const sideways = memo->horizontalScrollBar();
  EXPECT_GT(sideways->maximum(), 2000 * 5);
  Key(Qt::Key_End);
  EXPECT_EQ(sideways->value(), sideways->maximum());
  Key(Qt::Key_Left);
  EXPECT_LT(sideways->value(), sideways->maximum());
  Key(Qt::Key_Home);
  EXPECT_EQ(sideways->value(), 0);
  Key(Qt::Key_Right);
  EXPECT_GT(sideways->value(), 0);
  // Selecting to the end of the long line brings its end into view.
  Key(Qt::Key_Home);
  Drag({0, 0}, {0, 0});
  Key(Qt::Key_End, Qt::ShiftModifier);
  EXPECT_GT(sideways->value(), 2000 * 5);
}

TEST_F(MemoTest, ItIsReadOnly) {
  Add({"kept"});
  HandleEvents();
  QApplication::clipboard()->setText("pasted");
  Drag({0, 2}, {0, 2});
  QTest::keyClicks(memo.get(), "typed");
  for (int key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Tab}) Key(key);
  Key(Qt::Key_V, Qt::ControlModifier);
  Key(Qt::Key_X, Qt::ControlModifier);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(memo->Lines.Count(), 1u);
  EXPECT_EQ(memo->Text(), "kept");
}

TEST_F(MemoTest, FollowsTheEndWhileLinesComeUnlessScrolledAway) {
  for (int batch = 0; batch < 5; ++batch) {
    AddNumbered(300);
    HandleEvents();
    EXPECT_EQ(memo->TopLine(), LastTop()) << "batch " << batch;
  }
  Key(Qt::Key_Up);  // the person scrolls away: the view stays where they left it
  const size_t kept = memo->TopLine();
  for (int batch = 0; batch < 3; ++batch) {
    AddNumbered(300);
    HandleEvents();
    EXPECT_EQ(memo->TopLine(), kept);
  }
  QWheelEvent wheel(QPointF(50, 50), memo->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                    QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(memo->viewport(), &wheel);
  EXPECT_LT(memo->TopLine(), kept);  // the wheel scrolls too

  Key(Qt::Key_End, Qt::ControlModifier);  // back at the end, it follows again
  AddNumbered(300);
  HandleEvents();
  EXPECT_EQ(memo->TopLine(), LastTop());

  // A scan begins: the box clears and follows the new listing from its start.
  Key(Qt::Key_Home, Qt::ControlModifier);
  memo->Lines.Clear();
  AddNumbered(1000);
  HandleEvents();
  EXPECT_EQ(memo->TopLine(), LastTop());
}

TEST_F(MemoTest, ADragPastTheBottomScrollsOnItsOwn) {
  AddNumbered(1000);
  HandleEvents();
  Key(Qt::Key_Home, Qt::ControlModifier);
  Mouse(QEvent::MouseButtonPress, {2, 0});
  MouseAt(QEvent::MouseMove, QPoint(20, memo->viewport()->height() + 30));
  EXPECT_TRUE(QTest::qWaitFor([&] { return memo->TopLine() > 5; }));
  MouseAt(QEvent::MouseButtonRelease, QPoint(20, memo->viewport()->height() + 30));
  const size_t top = memo->TopLine();
  QTest::qWait(100);
  EXPECT_EQ(memo->TopLine(), top);  // released, it stops
  EXPECT_TRUE(memo->SelectedText().startsWith("line 2\nline 3\n"));
}

TEST_F(MemoTest, TheContextMenuCopiesAndSelectsAll) {
  Add({"one", "two", ""});
  HandleEvents();
  // Runs `pick` on the menu once it is open, then closes it.
  const auto withMenu = [&](const std::function<void(QMenu*)>& pick) {
    QTimer::singleShot(0, [pick] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      pick(menu);
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            memo->viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(memo->viewport(), &event);
  };
  const auto action = [](QMenu* menu, const QString& text) -> QAction* {
    for (QAction* a : menu->actions())
      if (a->text().remove('&') == text) return a;
    return nullptr;
  };
  withMenu([&](QMenu* menu) {
    ASSERT_NE(action(menu, "Copy"), nullptr);
    EXPECT_FALSE(action(menu, "Copy")->isEnabled());  // nothing selected yet
    action(menu, "Select All")->trigger();
  });
  EXPECT_EQ(memo->SelectedText(), "one\ntwo\n");
  withMenu([&](QMenu* menu) {
    EXPECT_TRUE(action(menu, "Copy")->isEnabled());
    action(menu, "Copy")->trigger();
  });
  EXPECT_EQ(Clipboard(), "one\ntwo\n");
}

TEST_F(MemoTest, ARunOfSpacesIsPaintedSelectedAndCopiedAsIfSpeltOut) {
  // A line indented by 40,000 spaces, kept as its width, beside the same line spelt out.
  const std::string cut("strl\0gone", 9);
  const LinePieces pieces[] = {
      {"00000000:", 1, "RIFF 9 AVI "}, {"0000000C:", 40000, "hdrl"}, {{}, 40010, cut}};
  const auto spelt = MakeMemo();
  for (const LinePieces& line : pieces) {
    memo->Lines.Add(line);
    spelt->Lines.Add(line.ToString());
  }
  HandleEvents();
  const TTextPos from{1, 5}, to{2, 40012};
  memo->Select(from, to);
  spelt->Select(from, to);
  EXPECT_EQ(memo->SelectedText(), spelt->SelectedText());
  EXPECT_EQ(memo->SelectedText().size(), 9 + 40000 + 4 - 5 + 1 + 40012);
  QScrollBar* const sideways = memo->horizontalScrollBar();
  ASSERT_EQ(sideways->maximum(), spelt->horizontalScrollBar()->maximum());
  for (const int x : {0, sideways->maximum() / 2, sideways->maximum() - 10, sideways->maximum()}) {
    sideways->setValue(x);
    spelt->horizontalScrollBar()->setValue(x);
    EXPECT_EQ(Painted(*memo), Painted(*spelt)) << "scrolled to " << x;
  }
  // Shift+End from the start of the long line takes it to its end, all 40,013 characters.
  Drag({1, 0}, {1, 0});
  Key(Qt::Key_End, Qt::ShiftModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), pieces[1].ToString());
}

TEST_F(MemoTest, FindsForwardsBackwardsAndOnFromTheOtherEnd) {
  const std::vector<LinePieces> listing = {
      {"00000000:", 1, "RIFF 1000 AVI "}, {"0000000C:", 3, "LIST 500"},
      {"00000018:", 5, "hdrl"},           {{}, 12, "dwMicroSecPerFrame: 40000"},
      {"00000400:", 100000, "movi"},      {{}, 0, ""}};
  struct Step {
    const char* text;
    bool forward;
    TFindResult result;
    TTextPos at;  // where the selected match starts
  };
  const size_t moviAt = 9 + 100000;
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"forwards, then on from the top",
       {{"list", true, TFindResult::Found, {1, 12}},
        {"0000", true, TFindResult::Found, {2, 0}},
        {"riff", true, TFindResult::FoundAfterWrapping, {0, 10}},
        {"riff", true, TFindResult::FoundAfterWrapping, {0, 10}}}},
      {"backwards, then on from the bottom",
       {{"40000", false, TFindResult::FoundAfterWrapping, {3, 32}},
        {"0000", false, TFindResult::Found, {2, 2}},
        {"0000", false, TFindResult::Found, {2, 1}}}},
      {"across a wide run of spaces",
       {{"   MOVI", true, TFindResult::Found, {4, moviAt - 3}},
        {" ", false, TFindResult::Found, {4, moviAt - 4}},
        {"00000400", true, TFindResult::FoundAfterWrapping, {4, 0}}}},
      {"nothing found leaves the selection",
       {{"hdrl", true, TFindResult::Found, {2, 14}},
        {"strl", true, TFindResult::NotFound, {2, 14}},
        {"\u20AD", false, TFindResult::NotFound, {2, 14}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    memo->Lines.Clear();
    for (const LinePieces& line : listing) memo->Lines.Add(line);
    HandleEvents();
    Key(Qt::Key_Home, Qt::ControlModifier);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.text);
      EXPECT_EQ(memo->Find(QString::fromUtf8(step.text), step.forward), step.result);
      const size_t length = step.result == TFindResult::NotFound ? 4 : QString(step.text).size();
      EXPECT_EQ(memo->SelectionStart(), step.at);
      EXPECT_EQ(memo->SelectionEnd(), (TTextPos{step.at.line, step.at.column + length}));
      // The match is in view.
      EXPECT_TRUE(memo->viewport()->rect().contains(memo->ViewportPointOf(step.at)));
    }
  }
}

TEST_F(MemoTest, ACopyOverTheLimitIsRefusedWithAnOfferToSave) {
  Add({"0123456789", "abc"});
  HandleEvents();
  memo->CopyLimit = 10;
  memo->Select({0, 0}, {0, 10});
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), "0123456789");  // up to the limit, copied

  bool saveAsked = false;
  memo->OnSaveSelection = [&] { saveAsked = true; };
  for (const auto answer : {QMessageBox::Cancel, QMessageBox::Save}) {
    QApplication::clipboard()->setText("before");
    QString said;
    WhenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      said = box->text();
      box->button(answer)->click();
    });
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "before");
    EXPECT_TRUE(said.contains("14")) << said.toStdString();  // the selection's length
    EXPECT_EQ(saveAsked, answer == QMessageBox::Save);
  }
}

TEST_F(MemoTest, TheHintShowsOnlyInAnEmptyBoxAndTheCornerNoteBelowTheLines) {
  const auto plain = MakeMemo();
  const QImage empty = Painted(*plain);
  memo->SetHint("Type a file name and press F5, or drop a file here");
  const QImage hinted = Painted(*memo);
  EXPECT_NE(hinted, empty);
  // Nothing of it at the edges: it stands in the middle.
  EXPECT_EQ(hinted.copy(0, 0, hinted.width(), 40), empty.copy(0, 0, empty.width(), 40));

  Add({"a line"});
  plain->Lines.Add("a line");
  const QImage listed = Painted(*plain);
  EXPECT_EQ(Painted(*memo), listed);

  // The note takes a band of its own below the lines, so that it hides none of them: the view
  // ends above it and shows what it showed before.
  const int viewHeight = memo->viewport()->height();
  memo->SetCornerNote("0x00012000 of 0x00040000, 28%");
  const QImage noted = Painted(*memo);
  EXPECT_LT(noted.height(), viewHeight);
  EXPECT_EQ(noted, listed.copy(0, 0, listed.width(), noted.height()));
  const auto* band = memo->findChild<QLabel*>("CornerNote");
  ASSERT_NE(band, nullptr);
  EXPECT_FALSE(band->isHidden());
  EXPECT_EQ(band->text(), "0x00012000 of 0x00040000, 28%");
  EXPECT_GT(band->geometry().top(), memo->viewport()->geometry().bottom());
  memo->SetCornerNote("");
  EXPECT_EQ(Painted(*memo), listed);
}

}  // namespace
