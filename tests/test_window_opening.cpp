// The main window, headless: the ways a person opens a file beside F5 and "..." (the command
// line, drag and drop, Enter, Ctrl+O), Esc, the file dialog's filter, and the window on a small
// screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>

#include "RiffBuilder.h"
#include "ScanTestSupport.h"
#include "WindowFixture.h"
#include "platform/Screen.h"

using namespace brisquen;

namespace {

TEST_F(WindowTest, TheFileNamedOnTheCommandLineIsScannedOnceTheWindowIsShown) {
  // A shell's argument is taken exactly as given, blanks and all.
  for (const char* name : {"start.avi", " blanks .avi "}) {
    SCOPED_TRACE(name);
    const std::string path = files.Write(name, kTwoChunks);
    TForm1 started;
    started.OpenAtStart(path);
    EXPECT_EQ(started.Edit1->Text(), path);
    QApplication::processEvents();
    EXPECT_EQ(started.Memo1->Lines.Count(), 0u);  // not before the window is shown
    started.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return started.Memo1->Lines.Count() == 3; }));
    EXPECT_EQ(started.Memo1->Lines[0].ToString(), kTwoChunksListing[0]);
    EXPECT_EQ(started.Edit1->Text(), path);
  }
}

struct DropCase {
  const char* what;
  QUrl url;  // empty: plain text is dragged
  bool accepted;
  bool onTheNameBox;  // where it is dropped; elsewhere, on the output box
};

TEST_F(WindowTest, ALocalFileDroppedAnywhereIsScannedAndOtherDropsAreRefused) {
  const std::string path = files.Write("dropped.avi", kTwoChunks);
  const QUrl local = QUrl::fromLocalFile(QString::fromStdString(path));
  const DropCase cases[] = {
      {"a local file on the output box", local, true, false},
      {"a local file on the name box", local, true, true},
      {"an address of the web", QUrl("https://example.com/clip.avi"), false, true},
      {"a file of another machine", QUrl("sftp://host/clip.avi"), false, false},
      {"plain text", QUrl(), false, true},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.what);
    form->Memo1->Lines.Clear();
    form->Edit1->SetText("typed");
    QMimeData data;
    if (c.url.isEmpty())
      data.setText(QStringLiteral("hello"));
    else
      data.setUrls({c.url});
    // Through the window, as the system delivers a drag: the widget under the point that
    // takes drops gets it.
    QWidget* const target = c.onTheNameBox ? static_cast<QWidget*>(form->Edit1) : form->Memo1;
    const QPointF at = target->mapTo(form.get(), QPointF(target->rect().center()));
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->windowHandle(), &enter);
    EXPECT_EQ(enter.isAccepted(), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(form->Edit1->Text(), "typed");
      continue;
    }
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->windowHandle(), &drop);
    EXPECT_EQ(form->Edit1->Text(), path);  // replaced, not added to
    EXPECT_TRUE(QTest::qWaitFor([&] { return Listing() == kTwoChunksListing; }));
  }

  // Dropped while a scan runs, the file replaces it, as F5 would.
  QMimeData data;
  data.setUrls({local});
  QTimer::singleShot(0, form.get(), [&] {
    const QPoint at = form->Memo1->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->windowHandle(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->windowHandle(), &drop);
  });
  form->Edit1->SetText(files.Write("noise.avi", riff::NoIdBytes(4 << 20)));
  PressF5(form->Edit1);
  EXPECT_EQ(Listing(), kTwoChunksListing);
  EXPECT_FALSE(form->Scanner().Scanning());
}

TEST_F(WindowTest, EnterScansCtrlOOpensTheDialogAndEscStopsAScan) {
  Activate();
  form->Edit1->SetText(" " + files.Write("f.avi", kTwoChunks));
  QTest::keyClick(form->Edit1, Qt::Key_Return);
  EXPECT_EQ(Listing(), kTwoChunksListing);

  bool dialogOpened = false;
  WhenModal([&](QWidget* modal) {
    dialogOpened = qobject_cast<QFileDialog*>(modal) != nullptr;
    static_cast<QDialog*>(modal)->reject();
  });
  QTest::keyClick(form->Memo1, Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(dialogOpened);
  Activate();

  // Esc at the scan's first hand-over to the event loop, with the focus in the output box.
  form->Edit1->SetText(files.Write("noise.avi", riff::NoIdBytes(4 << 20)));
  form->Memo1->setFocus();
  QTimer::singleShot(0, form->Memo1, [this] { QTest::keyClick(form->Memo1, Qt::Key_Escape); });
  PressF5(form->Edit1);
  EXPECT_EQ(Listing(), Lines{""});  // stopped: the closing line alone
}

TEST_F(WindowTest, TheDialogShowsAviFilesWhateverTheCaseOfTheirNames) {
  for (const char* name : {"CLIP.AVI", "low.avi", "Mixed.Avi", "notes.txt", "clip.avi.txt"})
    files.Write(name, "");
  const QString folder = QFileInfo(QString::fromStdString(files.PathOf("low.avi"))).path();
  QStringList shown;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    auto* model = dialog->findChild<QFileSystemModel*>();
    auto* list = dialog->findChild<QListView*>("listView");
    ASSERT_TRUE(model != nullptr && list != nullptr);
    // The folder is read in the background.
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog->setDirectory(folder);
    ASSERT_TRUE(QTest::qWaitFor([&] {
      return std::any_of(loaded.begin(), loaded.end(),
                         [&](const QList<QVariant>& args) { return args[0].toString() == folder; });
    }));
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
      shown << list->model()->index(row, 0, list->rootIndex()).data().toString();
    dialog->reject();
  });
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  shown.sort();
  EXPECT_EQ(shown, (QStringList{"CLIP.AVI", "Mixed.Avi", "low.avi"}));
}

struct FitCase {
  const char* what;
  TRect workArea;
  QRect frame;  // where the window's frame opens; the offscreen frame is 2 pixels wide
  friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.what; }
};

class WindowOnAScreen : public testing::TestWithParam<FitCase> {
 protected:
  void TearDown() override { OverrideWorkArea(std::nullopt); }
};

TEST_P(WindowOnAScreen, OpensWithinTheWorkAreaWhereTheDesignedSizeDoesNotFit) {
  const FitCase& c = GetParam();
  OverrideWorkArea(c.workArea);
  TForm1 form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.frameGeometry(), c.frame);
  // The output box still fills the rest of the window.
  EXPECT_EQ(form.Memo1->geometry().bottom(), form.height() - 1);
  EXPECT_EQ(form.Memo1->width(), form.width());
}

INSTANTIATE_TEST_SUITE_P(
    Window, WindowOnAScreen,
    testing::Values(FitCase{"Large", {0, 0, 1280, 1024}, {218, 197, 569, 719}},
                    FitCase{"Low", {0, 0, 1280, 666}, {218, 0, 569, 666}},
                    FitCase{"FitsButOpensBelowTheArea", {0, 0, 1280, 800}, {218, 81, 569, 719}},
                    FitCase{"LowAndNarrowWithABarOnTop", {0, 30, 500, 530}, {0, 30, 500, 500}},
                    FitCase{"BelowTheMinimum", {10, 10, 160, 160}, {10, 10, 200, 200}}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
