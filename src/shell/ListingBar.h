#pragma once
// The bar that opens below the output box to find text in the listing (Ctrl+F) or to go to an
// offset (Ctrl+G): a label, a box to type into, Previous and Next when finding, a word on how
// it went, and a button that closes it. Enter in the box finds the next match or goes to the
// offset; Shift+Enter finds the previous match. The window shows it, hides it and acts on it.

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace brisquen {

class ListingBar : public QWidget {
 public:
  enum class Mode { Find, GoToOffset };

  ListingBar();
  // Shows the bar in that mode with the text last typed for it, selected, and the focus in it.
  void Open(Mode mode);
  // The text typed for finding, even while the bar is closed or going to an offset.
  QString FindText() const;
  QString OffsetText() const;
  void SetStatus(const QString& status);
  QString Status() const;

  QLineEdit* Input;
  std::function<void(bool forward)> OnFind;
  std::function<void()> OnGoToOffset;
  std::function<void()> OnClose;

 private:
  void Enter();

  Mode mode_ = Mode::Find;
  QString otherModeText_;  // what was typed for the mode not shown
  QLabel* label_;
  QToolButton* previous_;
  QToolButton* next_;
  QLabel* status_;
};

}  // namespace brisquen
