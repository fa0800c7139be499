#pragma once
// The small controls of a form: a one-line edit box, push buttons and check boxes.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <string>

class TEdit : public QLineEdit {
 public:
  // The text as a file name in the system's encoding.
  std::string Text() const;
  void SetText(const std::string& text);
};

class TButton : public QPushButton {
 public:
  explicit TButton(const QString& caption);
  std::function<void()> OnClick;
};

class TCheckBox : public QCheckBox {
 public:
  explicit TCheckBox(const QString& caption) : QCheckBox(caption) {}
  bool Checked() const { return isChecked(); }
};
