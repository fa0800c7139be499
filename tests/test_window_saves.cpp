// Every save and export of both windows, headless, onto the files the two windows show: the
// main window's scan, and the structure window's file once it shows another (as after Open
// Copy); each under its own name, a symbolic link and a second hard link. Each is refused in
// the window's own words before any question is asked, and no file changes by a byte. A file
// that holds an AVI is replaced only once its name is typed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "GoldenFiles.h"
#include "StructureWindowFixture.h"
#include "shell/MendDialog.h"

using namespace brisquen;

namespace {

// video-pcm.avi cut inside its third frame: a file with errors that can be mended.
constexpr size_t kCut = 12608;

class WindowSavesTest : public StructureWindowTest {
 protected:
  // The file dialog that opens next gets the name typed and is confirmed.
  static void ChooseInFileDialog(const std::string& name) {
    WhenModal(
        [name](QWidget* modal) {
          auto* const dialog = static_cast<QFileDialog*>(modal);
          dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(name));
          QMetaObject::invokeMethod(dialog, "accept");
        },
        [](QWidget* modal) { return qobject_cast<QFileDialog*>(modal) != nullptr; });
  }
  // The file dialog answered with `name`, and the name of any other window that asked
  // something after it (a question it was then given No to).
  std::string RunChoosing(const std::string& name, const std::function<void()>& save) {
    std::string asked;
    ChooseInFileDialog(name);
    QTimer* const watch = WhenModal(
        [&asked](QWidget* modal) {
          asked = modal->objectName().toStdString();
          QMetaObject::invokeMethod(modal, "reject");
        },
        [](QWidget* modal) { return qobject_cast<QFileDialog*>(modal) == nullptr; });
    save();
    delete watch;
    return asked;
  }
  const std::string video = ReadWhole(DataPath("video-pcm.avi"));
};

TEST_F(WindowSavesTest, NoSaveOfEitherWindowWritesOverAFileEitherWindowShows) {
  const std::string scanned = files.Write("scanned.avi", video.substr(0, kCut));
  const std::string shown = files.Write("shown.avi", video.substr(0, kCut - 500));
  Scan(scanned);
  form->ShowStructure();
  StructureWindow& window = ReadWindow();
  window.ShowFile(shown);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Reading(); }));
  auto* const mendButton = window.findChild<QPushButton*>("SaveMendedCopy");
  ASSERT_TRUE(mendButton->isVisible());
  mendButton->click();
  auto* const mend = window.findChild<MendDialog*>();
  ASSERT_NE(mend, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return mend->SaveButton->isEnabled(); }));

  std::vector<std::string> targets;
  for (const std::string& file : {scanned, shown}) {
    const std::string symbolic = file + ".symlink", hard = file + ".hardlink";
    ASSERT_EQ(::symlink(file.c_str(), symbolic.c_str()), 0);
    ASSERT_EQ(::link(file.c_str(), hard.c_str()), 0);
    targets.insert(targets.end(), {file, symbolic, hard});
  }
  const std::string scannedBytes = ReadWhole(scanned), shownBytes = ReadWhole(shown);

  struct SavePath {
    const char* name;
    std::function<void()> save;
    // What the window says of the target refused.
    std::function<std::string(const std::string& target)> refusal;
  };
  const auto errorBox = [this](const char* what) {
    return [this, what](const std::string& target) {
      EXPECT_EQ(errorBoxes.size(), 1u);
      const std::string said = errorBoxes.empty() ? std::string() : errorBoxes.front();
      errorBoxes.clear();
      return said.find(std::string(what) + target + ": it is the file being examined") == 0
                 ? std::string("refused")
                 : said;
    };
  };
  const SavePath paths[] = {
      {"listing", [&] { form->SaveListingAs(); },
       errorBox("Brisquen: Could not save the listing to ")},
      {"findings", [&] { window.ExportFindings(); },
       errorBox("Brisquen: Could not export the findings to ")},
      {"JSON", [&] { window.ExportJson(); },
       errorBox("Brisquen: Could not export the JSON document to ")},
      {"mended copy", [&] { mend->SaveButton->click(); },
       [&](const std::string&) {
         const QString said = mend->Status->text();
         return said.startsWith(QStringLiteral("Will not write ")) ? std::string("refused")
                                                                   : said.toStdString();
       }},
  };
  for (const SavePath& path : paths) {
    for (const std::string& target : targets) {
      SCOPED_TRACE(std::string(path.name) + " onto " + target);
      EXPECT_EQ(RunChoosing(target, path.save), "");
      EXPECT_EQ(path.refusal(target), "refused");
      EXPECT_EQ(ReadWhole(scanned), scannedBytes);
      EXPECT_EQ(ReadWhole(shown), shownBytes);
    }
  }
  EXPECT_FALSE(mend->Progress->isVisible());
  // The structure window still reads its file.
  EXPECT_EQ(window.Path(), shown);
}

// A joined file's further copies are named after the first: each is refused or asked about
// as the first is, before anything is written.
TEST_F(WindowSavesTest, AJoinedFilesFurtherCopyIsRefusedOrAskedAboutLikeTheFirst) {
  const std::string joined = files.Write("joined.avi", video + video.substr(0, kCut));
  Scan(joined);
  form->ShowStructure();
  StructureWindow& window = ReadWindow();
  window.findChild<QPushButton*>("SaveMendedCopy")->click();
  auto* const mend = window.findChild<MendDialog*>();
  ASSERT_NE(mend, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return mend->SaveButton->isEnabled(); }));

  const std::string second = files.PathOf("copy-2.avi");
  ASSERT_EQ(::link(joined.c_str(), second.c_str()), 0);
  EXPECT_EQ(RunChoosing(files.PathOf("copy.avi"), [&] { mend->SaveButton->click(); }), "");
  EXPECT_TRUE(
      mend->Status->text().startsWith("Will not write copy-2.avi: it is the file being "
                                      "mended"))
      << mend->Status->text().toStdString();

  ASSERT_EQ(::unlink(second.c_str()), 0);
  files.Write("copy-2.avi", kSound);
  EXPECT_EQ(RunChoosing(files.PathOf("copy.avi"), [&] { mend->SaveButton->click(); }),
            kReplaceAviBoxName);
  EXPECT_FALSE(mend->Progress->isVisible());
  EXPECT_EQ(ReadWhole(second), kSound);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(files.PathOf("copy.avi"))));
}

TEST_F(WindowSavesTest, AFileThatHoldsAnAviIsReplacedOnlyOnceItsNameIsTyped) {
  Scan(files.Write("scanned.avi", kSound));
  const std::string other = files.Write("other.avi", kSound);
  const std::string text = files.Write("notes.txt", "notes\n");

  // Another file asks the plain question; No keeps it.
  EXPECT_EQ(RunChoosing(text, [&] { form->SaveListingAs(); }), kReplaceQuestionName);
  EXPECT_EQ(ReadWhole(text), "notes\n");

  // The AVI file asks for its name; anything but the exact name leaves Replace disabled.
  struct Typing {
    const char* typed;
    bool replaced;
  };
  for (const Typing typing : {Typing{"other", false}, Typing{"OTHER.AVI", false},
                              Typing{"other.avi ", false}, Typing{"other.avi", true}}) {
    SCOPED_TRACE(typing.typed);
    bool asked = false;
    ChooseInFileDialog(other);
    WhenModal(
        [&](QWidget* box) {
          asked = true;
          EXPECT_NE(box->findChild<QLabel*>()->text().indexOf("other.avi is an AVI file"), -1);
          box->findChild<QLineEdit*>()->setText(QString::fromLatin1(typing.typed));
          QPushButton* replace = nullptr;
          for (QAbstractButton* button : box->findChild<QDialogButtonBox*>()->buttons())
            if (button->text() == "&Replace") replace = static_cast<QPushButton*>(button);
          ASSERT_NE(replace, nullptr);
          EXPECT_EQ(replace->isEnabled(), typing.replaced);
          if (replace->isEnabled())
            replace->click();
          else
            QMetaObject::invokeMethod(box, "reject");
        },
        [](QWidget* modal) { return modal->objectName() == kReplaceAviBoxName; });
    form->SaveListingAs();
    EXPECT_TRUE(asked);
    EXPECT_EQ(ReadWhole(other) == kSound, !typing.replaced);
  }
  EXPECT_EQ(ReadWhole(other).substr(0, 9), "00000000:");
  EXPECT_EQ(errorBoxes, std::vector<std::string>{});
}

}  // namespace
