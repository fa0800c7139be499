#pragma once
// Acts on the next modal window (a dialog, a message box) as soon as it is open, the way a
// person answering it would; the code that opened it then goes on.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// `which` picks the window to act on, where another is open before it. The watch ends once it
// has acted, or when the timer it returns is deleted.
inline QTimer* WhenModal(
    std::function<void(QWidget*)> act,
    std::function<bool(QWidget*)> which = [](QWidget*) { return true; }) {
  auto* poll = new QTimer();
  QObject::connect(poll, &QTimer::timeout, [poll, act, which] {
    QWidget* const modal = QApplication::activeModalWidget();
    if (modal == nullptr || !which(modal)) return;
    poll->stop();
    poll->deleteLater();
    act(modal);
  });
  poll->start(10);
  return poll;
}
