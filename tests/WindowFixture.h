#pragma once
// The main window, shown headless, for the window's tests: its listing as text, F5 pressed as
// a person would, a dialog answered by typing a name, and the error box's messages collected.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "WhenModal.h"
#include "platform/Application.h"
#include "shell/SaveTarget.h"
#include "shell/Unit1.h"

class WindowTest : public testing::Test {
 protected:
  using Lines = std::vector<std::string>;

  void SetUp() override {
    // Each test opens the window as on a first run.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Brisquen", "Brisquen").clear();
    form = std::make_unique<brisquen::TForm1>();
    form->show();
    Application->ErrorBoxHook = [this](const std::string& caption, const std::string& text) {
      errorBoxes.push_back(caption + ": " + text);
    };
  }
  void TearDown() override { Application->ErrorBoxHook = nullptr; }

  Lines Listing() const {
    Lines lines;
    for (size_t i = 0; i < form->Memo1->Lines.Count(); ++i)
      lines.push_back(form->Memo1->Lines[i].ToString());
    return lines;
  }
  void PressF5(QWidget* target, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyPress(target, Qt::Key_F5, modifiers);
    QTest::keyRelease(target, Qt::Key_F5, modifiers);
  }
  // The window as the one the keys go to; the offscreen platform does not give it back by
  // itself once a dialog has closed, as a desktop does.
  void Activate() {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  // The next file dialog that opens gets the name typed into its name box, and is confirmed;
  // where the save then asks whether to replace the file, the answer is yes. A save refused
  // asks nothing: its answer waits no longer than the next file dialog.
  static void AnswerFileDialog(const std::string& name) {
    static QPointer<QTimer> replaceAnswer;
    delete replaceAnswer.data();
    WhenModal([name](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      auto* nameBox = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(nameBox, nullptr);
      nameBox->setText(QString::fromStdString(name));
      if (dialog->acceptMode() == QFileDialog::AcceptSave &&
          QFileInfo::exists(QString::fromStdString(name))) {
        replaceAnswer = WhenModal(
            [](QWidget* box) { static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click(); },
            [](QWidget* box) { return box->objectName() == brisquen::kReplaceQuestionName; });
      }
      QMetaObject::invokeMethod(dialog, "accept");
    });
  }

  TestFiles files;
  std::unique_ptr<brisquen::TForm1> form;
  std::vector<std::string> errorBoxes;
};
