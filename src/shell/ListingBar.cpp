/*
 * Runs one input box for two modes and reports what the user asks for through OnFind, OnGoToOffset
 * and OnClose. Input holds the text of the current mode and otherModeText_ that of the other; Open
 * swaps them when the mode changes. User actions reach the callbacks through
 * Application->CallHandler, and a callback that is not set is skipped.
 */
#include "shell/ListingBar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "platform/Application.h"

namespace brisquen {

namespace {
QToolButton* Button(const QString& text, const QString& tip) {
  auto* button = new QToolButton();
  button->setText(text);
  button->setToolTip(tip);
  button->setAutoRaise(true);
  // A click leaves the focus in the input box, so typing can go on.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}
}  // namespace

ListingBar::ListingBar() {
  setObjectName("ListingBar");
  label_ = new QLabel();
  Input = new QLineEdit();
  Input->setObjectName("ListingBarInput");
  Input->setClearButtonEnabled(true);
  previous_ =
      Button(QStringLiteral("Previous"), QStringLiteral("Find the previous match (Shift+F3)"));
  next_ = Button(QStringLiteral("Next"), QStringLiteral("Find the next match (F3)"));
  status_ = new QLabel();
  QToolButton* const close = Button(QStringLiteral("\u2715"), QStringLiteral("Close (Esc)"));

  // Installed on the bar at once, the layout makes the bar the parent of each widget added, which
  // then is deleted with it.
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(4);
  layout->addWidget(label_);
  layout->addWidget(Input, 1);
  layout->addWidget(previous_);
  layout->addWidget(next_);
  layout->addWidget(status_, 1);
  layout->addWidget(close);

  const auto act = [](const std::function<void()>& handler) {
    if (handler) Application->CallHandler(handler);
  };
  connect(Input, &QLineEdit::returnPressed, this, [this, act] { act([this] { Enter(); }); });
  connect(previous_, &QToolButton::clicked, this, [this, act] {
    act([this] {
      if (OnFind) OnFind(false);
    });
  });
  connect(next_, &QToolButton::clicked, this, [this, act] {
    act([this] {
      if (OnFind) OnFind(true);
    });
  });
  connect(close, &QToolButton::clicked, this, [this, act] { act(OnClose); });
  // textEdited fires only for the user's changes, not for setText, so Open clears the status
  // itself when it swaps texts.
  connect(Input, &QLineEdit::textEdited, this, [this] { status_->clear(); });
  // Stays hidden until Open, even when the parent window is shown.
  hide();
}

void ListingBar::Open(Mode mode) {
  // With "movi" typed for finding, a switch to GoToOffset stores "movi" in otherModeText_ and
  // brings back the last offset. Reopening in the same mode keeps both the text and the status.
  if (mode != mode_) {
    const QString typed = Input->text();
    Input->setText(otherModeText_);
    otherModeText_ = typed;
    mode_ = mode;
    status_->clear();
  }
  const bool finding = mode == Mode::Find;
  label_->setText(finding ? QStringLiteral("Find:") : QStringLiteral("Go to offset (hex):"));
  Input->setPlaceholderText(finding ? QString() : QStringLiteral("e.g. 1A2B0"));
  previous_->setVisible(finding);
  next_->setVisible(finding);
  show();
  Input->setFocus(Qt::ShortcutFocusReason);
  Input->selectAll();
}

QString ListingBar::FindText() const {
  return mode_ == Mode::Find ? Input->text() : otherModeText_;
}

QString ListingBar::OffsetText() const {
  return mode_ == Mode::GoToOffset ? Input->text() : otherModeText_;
}

void ListingBar::SetStatus(const QString& status) {
  status_->setText(status);
}

QString ListingBar::Status() const {
  return status_->text();
}

void ListingBar::Enter() {
  if (mode_ == Mode::GoToOffset) {
    if (OnGoToOffset) OnGoToOffset();
    return;
  }
  // Shift is read from the keyboard state here because returnPressed carries no modifiers.
  if (OnFind) OnFind(!(QApplication::keyboardModifiers() & Qt::ShiftModifier));
}

}  // namespace brisquen
