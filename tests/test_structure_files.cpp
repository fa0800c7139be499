// The structure window's own files, headless: Ctrl+O, Open Recent and a drop each show a file
// there while the main window keeps its own; Ctrl+G readies the search for an offset; the tree
// and the findings export as CSV.

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "GoldenFiles.h"
#include "StructureWindowFixture.h"
#include "shell/FindingsList.h"

using namespace brisquen;

namespace {

class StructureFilesTest : public StructureWindowTest {
 protected:
  StructureWindow& OpenStructure() {
    form->ShowStructure();
    return ReadWindow();
  }
  static QStringList RecentNames(StructureWindow& window) {
    auto* const recent = window.findChild<QMenu*>("RecentFiles");
    if (recent == nullptr) return {};
    emit recent->aboutToShow();
    QStringList names;
    for (QAction* action : recent->actions()) names << action->text();
    return names;
  }
  static void Reach(StructureWindow& window, const std::string& path) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.Path() == path && !window.Reading(); }));
  }
};

TEST_F(StructureFilesTest, OpensFilesOfItsOwnByDialogRecentListAndDrop) {
  const std::string scanned = files.Write("scanned.avi", kSound);
  const std::string other = files.Write("other.avi", kSound.substr(0, 280));
  const std::string dropped = files.Write("dropped.avi", kSound);
  Scan(scanned);
  StructureWindow& window = OpenStructure();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  AnswerFileDialog(other);
  QTest::keyClick(window.Tree, Qt::Key_O, Qt::ControlModifier);
  Reach(window, other);
  EXPECT_EQ(form->Edit1->Text(), scanned);  // the main window keeps its own
  EXPECT_EQ(RecentNames(window), (QStringList{"&1 other.avi", "&2 scanned.avi"}));

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped))});
  // Through the window, as the system delivers a drag: onto the tree, which passes it on.
  const QPoint at = window.Tree->mapTo(&window, window.Tree->rect().center());
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.windowHandle(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.windowHandle(), &drop);
  Reach(window, dropped);

  auto* const recent = window.findChild<QMenu*>("RecentFiles");
  emit recent->aboutToShow();
  for (QAction* action : recent->actions())
    if (action->text() == "&3 scanned.avi") action->trigger();
  Reach(window, scanned);
  EXPECT_EQ(RecentNames(window), (QStringList{"&1 scanned.avi", "&2 dropped.avi", "&3 other.avi"}));
}

// What follows Ctrl+G is an offset: "E6" would be found as the id "E6" otherwise.
TEST_F(StructureFilesTest, CtrlGTakesTheDigitsTypedAfterItAsAnOffset) {
  Scan(files.Write("sound.avi", kSound));
  StructureWindow& window = OpenStructure();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(window.Tree, Qt::Key_G, Qt::ControlModifier);
  EXPECT_TRUE(window.SearchBox->hasFocus());
  QTest::keyClicks(QApplication::focusWidget(), "E6");
  EXPECT_EQ(window.SearchBox->text(), "0xE6");
  EXPECT_EQ(Selected(window), "00dc@000000E0");
}

TEST_F(StructureFilesTest, TheTreeAndTheFindingsExportAsCsv) {
  // An index entry that points at a chunk of another id: a finding whose message holds commas
  // and quotes.
  const std::string path = files.Write("damaged.avi", avi::Patched(kSound, 256, "00wb"));
  Scan(path);
  StructureWindow& window = OpenStructure();

  const std::string tree = files.PathOf("tree.csv");
  AnswerFileDialog(tree);
  window.ExportTreeCsv();
  const std::string csv = ReadWhole(tree);
  EXPECT_EQ(csv.substr(0, csv.find("\r\n", csv.find("\r\n") + 2) + 2),
            "depth,id,type,offset,offset (decimal),size,size (hex),finding\r\n"
            "0,RIFF,AVI ,0x00000000,0," +
                std::to_string(kSound.size() - 8) + ",0x" +
                QStringLiteral("%1")
                    .arg(kSound.size() - 8, 8, 16, QLatin1Char('0'))
                    .toUpper()
                    .toStdString() +
                ",\r\n");
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'),
            static_cast<std::ptrdiff_t>(window.Model().Tree().Size()) + 1);

  const std::string findings = files.PathOf("findings.csv");
  AnswerFileDialog(findings);
  window.ExportFindingsCsv();
  const std::string rows = ReadWhole(findings);
  EXPECT_EQ(rows.substr(0, rows.find("\r\n") + 2),
            "severity,kind,offset,offset (decimal),message\r\n");
  ASSERT_FALSE(window.Findings->Shown().empty());
  const Finding& first = window.Findings->Shown().front();
  std::string quoted = "\"";
  for (const char c : first.message) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  quoted += '"';
  const bool needsQuotes = first.message.find_first_of(",\"") != std::string::npos;
  EXPECT_NE(rows.find(std::string(SeverityName(first.severity)) + "," +
                      std::string(KindName(first.kind)) + ",0x"),
            std::string::npos);
  EXPECT_NE(rows.find(needsQuotes ? quoted : first.message), std::string::npos) << rows;
  // Onto the file shown, refused as every export is.
  AnswerFileDialog(path);
  window.ExportTreeCsv();
  ASSERT_EQ(errorBoxes.size(), 1u);
  EXPECT_EQ(errorBoxes[0].rfind("Brisquen: Could not export the tree to " + path, 0), 0u);
}

}  // namespace
