// The main window, headless: start-up, its layout, F5, Stop, the dialog and the error box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "RiffBuilder.h"
#include "ScanTestSupport.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "WorkedExample.h"
#include "platform/Application.h"
#include "platform/Errors.h"
#include "platform/ExeVersionInfo.h"
#include "shell/Unit1.h"

using namespace brisquen;

using namespace riff;

namespace {

TEST_F(WindowTest, StartsEmptyWithTheVersionInItsCaption) {
  EXPECT_EQ(form->Caption(), "Brisquen .. v" BRISQUEN_VERSION);
  EXPECT_TRUE(form->Edit1->text().isEmpty());
  // The lines held and the text drawn are checked separately: the tests that compare Text call
  // Flush first, after adding lines.
  EXPECT_EQ(form->Memo1->Lines.Count(), 0u);
  EXPECT_TRUE(form->Memo1->Text().isEmpty());
  EXPECT_FALSE(form->ShowJunkCheckBox->Checked());
  EXPECT_FALSE(form->ShowIndexTableCheckBox->Checked());
  // Read-only and unwrapped: the box's own tests type into it and scroll long lines.
  EXPECT_EQ(form->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(form->Memo1->font().family(), "Courier New");
  // QFont gives back the family that was asked for even where the system lacks it. QFontInfo
  // describes the font really matched, so this check fails when a proportional one stands in.
  EXPECT_TRUE(QFontInfo(form->Memo1->font()).fixedPitch());
  EXPECT_EQ(form->size(), QSize(565, 715));
  EXPECT_EQ(form->Button1->text(), "...");
  EXPECT_EQ(form->StopButton->text(), "Stop");
  EXPECT_EQ(form->ShowJunkCheckBox->text(), "Show JUNK");
  EXPECT_EQ(form->ShowIndexTableCheckBox->text(), "Show Index Table");
}

TEST_F(WindowTest, CarriesTheProgramIconInEveryDrawnSize) {
  const QIcon icon = form->windowIcon();
  ASSERT_FALSE(icon.isNull());
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    // A PNG rendered at the wrong size would be scaled silently: the resource must match.
    const QImage drawn(QStringLiteral(":/icons/%1x%1/apps/brisquen.png").arg(size));
    EXPECT_EQ(drawn.size(), QSize(size, size));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
    // QIcon scales a larger picture down but does not enlarge a smaller one, so a size with
    // nothing large enough behind it would come back smaller than asked.
    EXPECT_EQ(icon.pixmap(QSize(size, size)).size(), QSize(size, size));
  }
}

TEST(ExeVersion, AnExecutableWithoutVersionInformationHasNone) {
  FixedFileInfo info;
  EXPECT_TRUE(ReadExeFileVersion(Application->ExeName(), info));
  EXPECT_EQ(info.dwFileVersionMS, (BRISQUEN_VERSION_MAJOR << 16u) | BRISQUEN_VERSION_MINOR);
  EXPECT_EQ(info.dwFileVersionLS, (BRISQUEN_VERSION_PATCH << 16u) | BRISQUEN_VERSION_TWEAK);
  EXPECT_FALSE(ReadExeFileVersion("/bin/sh", info));
  TestFiles files;
  // The file has the four magic bytes of an ELF file and then nonsense, so reading has to fail
  // after the magic matched. The literal is split because E is a hex digit: joined, the escape
  // would swallow it.
  EXPECT_FALSE(ReadExeFileVersion(files.Write("not-elf",
                                              "\x7F"
                                              "ELF garbage"),
                                  info));
  EXPECT_FALSE(ReadExeFileVersion(files.PathOf("missing"), info));
}

// Checks the design positions first, then a larger window, then one asked to be smaller than its
// minimum.
TEST_F(WindowTest, ControlsFollowTheirAnchorsAndTheMinimumHolds) {
  struct Expected {
    QWidget* control;
    QRect atDesignSize;
  };
  const Expected controls[] = {{form->Memo1, {0, 63, 565, 652}},
                               {form->Edit1, {3, 6, 524, 21}},
                               {form->Button1, {535, 4, 28, 25}},
                               {form->ShowJunkCheckBox, {3, 36, 88, 17}},
                               {form->ShowIndexTableCheckBox, {108, 36, 115, 17}},
                               {form->StopButton, {488, 33, 75, 25}}};
  for (const Expected& e : controls) EXPECT_EQ(e.control->geometry(), e.atDesignSize);

  // The output box grows both ways (565 + 300 = 865, 652 + 100 = 752) and the name box only in
  // width (524 + 300 = 824). The two buttons keep their size and move right by 300, and the check
  // box stays where it was.
  form->resize(865, 815);  // 300 wider, 100 taller
  QApplication::processEvents();
  EXPECT_EQ(form->Memo1->geometry(), QRect(0, 63, 865, 752));
  EXPECT_EQ(form->Edit1->geometry(), QRect(3, 6, 824, 21));
  EXPECT_EQ(form->Button1->geometry(), QRect(835, 4, 28, 25));
  EXPECT_EQ(form->StopButton->geometry(), QRect(788, 33, 75, 25));
  EXPECT_EQ(form->ShowIndexTableCheckBox->geometry(), QRect(108, 36, 115, 17));

  // resize() sets the size without the window frame, while the minimum counts the frame, hence
  // frameGeometry below.
  form->resize(50, 50);
  QApplication::processEvents();
  EXPECT_EQ(form->frameGeometry().size(), QSize(200, 200));  // the outer size
}

TEST_F(WindowTest, F5ScansWithAnyModifierFromAnyControl) {
  const std::string path = files.Write("f.avi", kTwoChunks);
  // The blanks around the name must not reach the file system. The first scan already writes the
  // trimmed name back, so the later rounds start from that.
  form->Edit1->SetText("  " + path + " ");
  QWidget* const targets[] = {form->Edit1,
                              form->Memo1,
                              form->Button1,
                              form->ShowJunkCheckBox,
                              form->ShowIndexTableCheckBox,
                              form->StopButton};
  const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                             Qt::AltModifier};
  for (QWidget* target : targets) {
    for (const Qt::KeyboardModifiers modifier : modifiers) {
      // Without this, a key press that did nothing would leave the previous round's listing in
      // place and still pass.
      form->Memo1->Lines.Clear();
      PressF5(target, modifier);
      EXPECT_EQ(Listing(), kTwoChunksListing) << target->objectName().toStdString();
    }
  }
  EXPECT_EQ(form->Edit1->Text(), path);  // the name is shown trimmed
}

TEST_F(WindowTest, ShowsTheWorkedExampleWithEveryField) {
  form->Edit1->SetText(files.Write("example.avi", WorkedExampleFile()));
  QTest::mouseClick(form->ShowIndexTableCheckBox, Qt::LeftButton);
  PressF5(form->Edit1);
  EXPECT_EQ(Joined(Listing()), Joined(WorkedExampleListing(true)));
  form->Memo1->Flush();
  // The view's text has no line end after its last line and the rendered listing has one, so it is
  // added before comparing.
  EXPECT_EQ(form->Memo1->Text().toStdString() + "\n", RenderedAsText(WorkedExampleListing(true)));
}

TEST_F(WindowTest, AnOptionTickedDuringAScanAppliesToTheChunksAfter) {
  const std::string junk = Chunk("JUNK", "AB");
  // The long run between the two chunks keeps the scan busy enough for the timer to fire before
  // the second JUNK is reached.
  form->Edit1->SetText(files.Write("f.avi", junk + NoIdBytes(2 << 20) + junk));
  // Ticked while the scan walks the bytes after the first chunk, once that one is listed.
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    // The timer fires again on each pass of the event loop until the first chunk is listed. It
    // then stops itself before clicking, since a second click would untick the box.
    if (form->Memo1->Lines.Count() == 0) return;
    tick.stop();
    QTest::mouseClick(form->ShowJunkCheckBox, Qt::LeftButton);
  });
  tick.start(0);
  PressF5(form->Edit1);
  const Lines listing = Listing();
  // The first JUNK gives only its header line, as the box was not ticked yet. The second gives a
  // header line and a row of bytes, and an empty line closes the listing.
  ASSERT_EQ(listing.size(), 4u);
  EXPECT_EQ(listing[0], "00000000:       JUNK 2");
  // A byte takes three characters in the row, a blank and two hex digits. With 2 of 16 bytes
  // present, the other 14 leave 14 * 3 = 42 blanks before the text column.
  EXPECT_EQ(listing[2], std::string(18, ' ') + " 41 42" + std::string(42, ' ') + "   AB");
  EXPECT_EQ(listing[3], "");
}

TEST_F(WindowTest, OtherKeysAndRepeatsAndBlankNamesDoNothing) {
  const std::string path = files.Write("f.avi", kTwoChunks);
  form->Edit1->SetText(path);
  QTest::keyRelease(form->Edit1, Qt::Key_F4);
  // The last argument marks the event as an auto-repeat, such as a key held down can send. Only
  // the flag sets it apart from a release that scans.
  QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(form->Edit1, &repeated);
  EXPECT_EQ(form->Memo1->Lines.Count(), 0u);

  form->Memo1->Lines.Add("kept");
  form->Edit1->SetText(" \t ");
  PressF5(form->Edit1);
  EXPECT_EQ(Listing(), Lines{"kept"});
}

TEST_F(WindowTest, TheViewShowsTheListingCutAtZero) {
  // The length is given because the constructor would otherwise stop at the zero: 5 + 1 + 6 = 12
  // characters. The list takes them all, and the view shows those before the zero.
  form->Memo1->Lines.Add(std::string("shown\0hidden", 12));
  // Bytes above 0x7F are shown as Windows-1252, where 0x80 is the euro sign; in Latin-1 it would
  // be a control character.
  form->Memo1->Lines.Add("\x80\xE9");
  form->Memo1->Flush();
  EXPECT_EQ(form->Memo1->Text(), QString::fromUtf8("shown\n\u20AC\u00E9"));
}

TEST_F(WindowTest, StopEndsARunningScan) {
  form->Edit1->SetText(files.Write("noise.avi", NoIdBytes(4 << 20)));
  // At the scan's first hand-over to the event loop, a few milliseconds into the bytes.
  QTimer::singleShot(0, form->StopButton,
                     [this] { QTest::mouseClick(form->StopButton, Qt::LeftButton); });
  PressF5(form->Edit1);
  // The same bytes scanned to their end give "Read error" instead, as in
  // ClosingDuringAScanWaitsForItsEnd, so this line shows that the click took effect.
  EXPECT_EQ(Listing(), Lines{""});  // the closing line, long before the end of the bytes
}

TEST_F(WindowTest, OptionsAndStopDoNothingWithoutAScan) {
  // A click made while idle must not be remembered, or it would end the scan started below.
  QTest::mouseClick(form->StopButton, Qt::LeftButton);
  QTest::mouseClick(form->ShowJunkCheckBox, Qt::LeftButton);
  EXPECT_TRUE(form->ShowJunkCheckBox->Checked());
  form->Edit1->SetText(files.Write("f.avi", kTwoChunks));
  PressF5(form->Edit1);
  EXPECT_EQ(Listing(), kTwoChunksListing);
}

// Help, About and the tooltips, in the keys and the output box's context menu: the layout
// has no room for more controls. "Stop" looks disabled while nothing runs, yet stays enabled.
TEST_F(WindowTest, HelpAboutAndTooltipsAndAStopThatLooksIdleWhileNothingRuns) {
  EXPECT_EQ(form->Button1->toolTip(), "Choose a file to list (Ctrl+O)");
  EXPECT_EQ(form->StopButton->toolTip(), "Stop the running scan (Esc)");
  const auto stopText = [this] {
    return form->StopButton->palette().color(QPalette::Active, QPalette::ButtonText);
  };
  const QColor
      idle =
          QApplication::palette(form->StopButton).color(QPalette::Disabled, QPalette::ButtonText),
      active =
          QApplication::palette(form->StopButton).color(QPalette::Active, QPalette::ButtonText);
  // If the style drew both states in one colour, the comparisons below would prove nothing.
  ASSERT_NE(idle, active);
  EXPECT_EQ(stopText(), idle);
  EXPECT_TRUE(form->StopButton->isEnabled());
  QColor duringScan;
  form->Edit1->SetText(files.Write("noise.avi", NoIdBytes(1 << 16)));
  // Runs from the event loop while PressF5 is still inside the scan, so it reads the colour in
  // mid-scan.
  QTimer::singleShot(0, form->StopButton, [&] { duringScan = stopText(); });
  PressF5(form->Edit1);
  EXPECT_EQ(duringScan, active);
  EXPECT_EQ(stopText(), idle);

  QMenu menu;
  form->Memo1->OnContextMenu(menu);
  QStringList entries;
  for (QAction* action : menu.actions())
    if (!action->isSeparator()) entries << action->text() + "|" + action->shortcut().toString();
  EXPECT_TRUE(entries.contains("&Keys|F1")) << entries.join(", ").toStdString();
  EXPECT_TRUE(entries.contains("&About Brisquen|")) << entries.join(", ").toStdString();

  // Qt shortcuts fire only in an active window.
  Activate();
  QTest::keyClick(form->Memo1, Qt::Key_F1);
  auto* const keys = form->findChild<QMessageBox*>("MainKeys");
  ASSERT_NE(keys, nullptr);
  EXPECT_FALSE(keys->isModal());
  for (const char* key :
       {"F5", "Ctrl+O", "Esc", "Ctrl+F", "F3", "Shift+F3", "Ctrl+G", "Ctrl+S", "Ctrl+T", "F1"})
    EXPECT_NE(keys->text().indexOf(QString::fromLatin1(key) + "\t"), -1) << key;
  for (QAction* action : menu.actions())
    if (action->text() == "&About Brisquen") action->trigger();
  auto* const about = form->findChild<QMessageBox*>("MainAbout");
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->text().startsWith("Brisquen " BRISQUEN_VERSION));
}

TEST_F(WindowTest, ClosingDuringAScanWaitsForItsEnd) {
  form->Edit1->SetText(files.Write("noise.avi", NoIdBytes(4 << 20)));
  bool visibleAfterClose = false;
  // At the scan's first hand-over to the event loop, a few milliseconds into the bytes.
  QTimer::singleShot(0, form.get(), [&] {
    form->close();
    visibleAfterClose = form->isVisible();
  });
  // Returns only when the scan is over, with the timer's close() handled in between. The window
  // therefore stays visible right after close() and is hidden by the time this call is done.
  PressF5(form->Edit1);
  EXPECT_TRUE(visibleAfterClose);
  EXPECT_EQ(Listing(), Lines{"          Read error"});  // the scan ran to its end
  EXPECT_FALSE(form->isVisible());
}

TEST_F(WindowTest, ACancelledDialogChangesNothing) {
  form->Memo1->Lines.Add("kept");
  form->Edit1->SetText("name");
  // Has to be set up before the click, which does not return until the modal dialog is closed.
  WhenModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  EXPECT_EQ(Listing(), Lines{"kept"});
  EXPECT_EQ(form->Edit1->Text(), "name");
}

TEST_F(WindowTest, TheDialogScansTheChosenFile) {
  const std::string path = files.Write("chosen.avi", kTwoChunks);
  // The answer is prepared before the click opens the dialog. Accepting it fills in the name and
  // scans at once, with no F5.
  AnswerFileDialog(path);
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  EXPECT_EQ(Listing(), kTwoChunksListing);
  EXPECT_EQ(form->Edit1->Text(), path);
  EXPECT_EQ(form->OpenDialog1->FileName, path);
}

TEST_F(WindowTest, ArithmeticErrorsGoToTheErrorBoxAndTheListingStays) {
  // The empty JUNK takes 8 bytes, so the second header stands at offset 8. It claims 4294967295
  // bytes, the largest 32-bit size, so stepping past it overflows.
  form->Edit1->SetText(files.Write("f.avi", Chunk("JUNK", "") + Header("hdrx", 0xFFFFFFFF)));
  PressF5(form->Edit1);
  EXPECT_EQ(errorBoxes, std::vector<std::string>{"Brisquen: Integer overflow."});
  // The oversized chunk is listed before the error arises, and no closing line follows. The file
  // must be closed all the same.
  EXPECT_EQ(Listing(), (Lines{"00000000:       JUNK 0", "00000008:       hdrx 4294967295"}));
  EXPECT_FALSE(form->Scanner().FileOpen());
}

TEST_F(WindowTest, TheRealErrorBoxIsCaptionedWithTheTitle) {
  // With the hook gone a real message box opens, which the function given to WhenModal reads and
  // then closes so that CallHandler can return.
  Application->ErrorBoxHook = nullptr;
  QString caption, text;
  WhenModal([&](QWidget* modal) {
    auto* box = static_cast<QMessageBox*>(modal);
    caption = box->windowTitle();
    text = box->text();
    box->done(QMessageBox::Ok);
  });
  Application->CallHandler([] { throw ERangeError(); });
  EXPECT_EQ(caption, "Brisquen");
  EXPECT_EQ(text, "Range check error.");
}

}  // namespace
