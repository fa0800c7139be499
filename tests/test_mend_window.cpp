// The structure window's "Save Mended Copy...", headless: the plan shown, the copy written on
// the job's thread where the user names it and opened in the window, the input untouched; a
// Cancel while writing and a name that is the input itself leave nothing written.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "AviFixtures.h"
#include "GoldenFiles.h"
#include "RiffBuilder.h"
#include "WindowFixture.h"
#include "checks/StructureReading.h"
#include "shell/MendDialog.h"

using namespace brisquen;

namespace {

// video-pcm.avi: its RIFF and movi size fields, its first and third data chunks, its idx1.
constexpr size_t kRiffSizeField = 4;
constexpr size_t kMoviSizeField = 9940;
constexpr uint64_t kA = 9948, kC = 12508, kIdx1 = 17392;

class MendWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Activate();
  }
  // The structure window once it has read the file scanned in the main window.
  StructureWindow& ShowRead(const std::string& path) {
    form->Edit1->SetText(path);
    PressF5(form->Edit1);
    form->ShowStructure();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->Structure()->Reading(); }));
    return *form->Structure();
  }
  static QPushButton* SaveMendedButton(StructureWindow& window) {
    return window.findChild<QPushButton*>("SaveMendedCopy");
  }
  // The dialog opened by the button, once it shows its plan.
  static MendDialog& PlanShown(StructureWindow& window) {
    SaveMendedButton(window)->click();
    auto* const dialog = window.findChild<MendDialog*>();
    if (dialog == nullptr) throw std::runtime_error("no mend dialog");
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->SaveButton->isEnabled(); }));
    return *dialog;
  }
  // The names in the test's folder.
  QStringList Folder() const {
    return QDir(QString::fromStdString(files.PathOf(""))).entryList(QDir::Files, QDir::Name);
  }
  const std::string video = ReadWhole(DataPath("video-pcm.avi"));
};

struct SaveCase {
  const char* name;
  std::string bytes;
  const char* action;  // a line of the plan
  QStringList copies;
};

TEST_F(MendWindowTest, SavesCopiesWithoutErrorsOpensTheFirstAndLeavesTheInputAsItWas) {
  const std::string cut = video.substr(0, kC + 100);
  const SaveCase cases[] = {
      {"cut inside a frame", cut, "000030DC dropped: ", {"mended.avi"}},
      {"two files joined, the second cut",
       video + cut,
       "00007534 dropped: ",
       {"mended-2.avi", "mended.avi"}},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestFiles folder;
    const std::string input = folder.Write("input.avi", c.bytes);
    StructureWindow& window = ShowRead(input);
    ASSERT_TRUE(SaveMendedButton(window)->isVisible());

    MendDialog& dialog = PlanShown(window);
    const std::string plan = dialog.Plan->toPlainText().toStdString();
    EXPECT_NE(plan.find(c.action), std::string::npos) << plan;
    EXPECT_NE(plan.find("plan: "), std::string::npos) << plan;
    // The name proposed is the input's, beside it; the test takes another.
    const std::string copy = folder.PathOf("mended.avi");
    WhenModal([&](QWidget* modal) {
      EXPECT_EQ(qobject_cast<QFileDialog*>(modal)->selectedFiles().value(0).toStdString(),
                folder.PathOf("input-mended.avi"));
    });
    AnswerFileDialog(copy);
    dialog.SaveButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.OpenButton->isVisible(); }, 20000))
        << dialog.Status->text().toStdString();
    EXPECT_NE(dialog.Status->text().indexOf("has no errors"), -1)
        << dialog.Status->text().toStdString();
    // Every copy is named, and each has a button that opens it; the plan's lines wrap.
    EXPECT_EQ(dialog.Plan->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    for (const QString& name : c.copies)
      EXPECT_NE(dialog.Status->text().indexOf(name), -1) << dialog.Status->text().toStdString();
    // Each copy says what it wrote and what it shares with the input.
    const QString shown = dialog.Plan->toPlainText();
    EXPECT_EQ(shown.count(QRegularExpression(
                  "written: [^\n]*mended(-[0-9])?\\.avi \\([0-9]+ bytes written, [0-9]+ shared "
                  "with the input\\)")),
              c.copies.size())
        << shown.toStdString();
    EXPECT_EQ(dialog.OpenButton->text(), "&Open mended.avi");
    auto* const second = dialog.findChild<QPushButton*>("OpenCopy2");
    EXPECT_EQ(second != nullptr, c.copies.size() > 1);
    if (second != nullptr) {
      EXPECT_EQ(second->text(), "Open mended-2.avi");
    }
    for (const QString& name : c.copies)
      EXPECT_EQ(ReadStructure(folder.PathOf(name.toStdString())).findings.Errors(), 0u)
          << name.toStdString();
    EXPECT_EQ(ReadWhole(input), c.bytes);

    dialog.OpenButton->click();
    EXPECT_EQ(window.Path(), copy);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Reading(); }));
    EXPECT_FALSE(SaveMendedButton(window)->isVisible());
    QStringList expected = c.copies;
    expected << "input.avi";
    expected.sort();
    EXPECT_EQ(QDir(QString::fromStdString(folder.PathOf(""))).entryList(QDir::Files, QDir::Name),
              expected);
  }
}

TEST_F(MendWindowTest, TheProposedNameIsTheInputsWithMendedBeforeAnAviExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/d/clip.avi", "/d/clip-mended.avi"},
      {"/d/clip.AVI", "/d/clip-mended.avi"},
      {"/d.x/clip", "/d.x/clip-mended.avi"},
      {"clip.part.avi", "clip.part-mended.avi"},
  };
  for (const auto& [input, proposed] : cases)
    EXPECT_EQ(MendDialog::ProposedName(input), proposed) << input;
}

TEST_F(MendWindowTest, TheInputsOwnNameIsRefusedWithTheReason) {
  const std::string cut = video.substr(0, kC + 100);
  const std::string input = files.Write("cut.avi", cut);
  // Another name of the same file is the same file.
  ASSERT_EQ(link(input.c_str(), files.PathOf("linked.avi").c_str()), 0);
  MendDialog& dialog = PlanShown(ShowRead(input));
  AnswerFileDialog(files.PathOf("linked.avi"));
  dialog.SaveButton->click();
  EXPECT_NE(dialog.Status->text().indexOf("it is the file being mended"), -1)
      << dialog.Status->text().toStdString();
  EXPECT_FALSE(dialog.Progress->isVisible());
  EXPECT_TRUE(dialog.SaveButton->isEnabled());
  EXPECT_EQ(ReadWhole(input), cut);
  EXPECT_EQ(Folder(), QStringList({"cut.avi", "linked.avi"}));
}

TEST_F(MendWindowTest, CancelWhileWritingLeavesNothingBehind) {
  // Tens of megabytes of whole chunks, the sizes left at 0xFFFFFFFF as an unfinished recording
  // leaves them, the last chunk cut: the writing is still under way when Cancel is pressed.
  std::string large =
      avi::Patched(avi::Patched(video.substr(0, kA), kRiffSizeField, riff::Le32(0xFFFFFFFF)),
                   kMoviSizeField, riff::Le32(0xFFFFFFFF));
  const std::string chunks = video.substr(kA, kIdx1 - kA);
  for (int i = 0; i < 5000; ++i) large += chunks;
  large += video.substr(kA, 100);
  const std::string input = files.Write("large.avi", large);
  MendDialog& dialog = PlanShown(ShowRead(input));
  AnswerFileDialog(files.PathOf("mended.avi"));
  dialog.SaveButton->click();
  dialog.CancelButton->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Progress->isVisible(); }, 20000));
  EXPECT_EQ(dialog.Status->text().toStdString(), "Cancelled: no copy was written.");
  EXPECT_EQ(Folder(), QStringList({"large.avi"}));
  EXPECT_TRUE(dialog.SaveButton->isEnabled());
}

TEST_F(MendWindowTest, TheButtonIsHiddenForASoundFileAndShownForADamagedOne) {
  EXPECT_FALSE(SaveMendedButton(ShowRead(files.Write("sound.avi", video)))->isVisible());
  EXPECT_TRUE(
      SaveMendedButton(ShowRead(files.Write("cut.avi", video.substr(0, kC + 100))))->isVisible());
}

}  // namespace
