#include "shell/FramedFit.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "shell/WindowSettings.h"

namespace brisquen {

namespace {

class FrameWatch : public QObject {
 public:
  explicit FrameWatch(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    switch (event->type()) {
      case QEvent::Show:
        // Once the show is over: the window's own first place is set by then.
        QTimer::singleShot(0, this, [this] { FitWindowIntoWorkArea(window_); });
        break;
      case QEvent::Move:
      case QEvent::Resize:
        if (window_->isVisible() && window_->frameGeometry() != window_->geometry()) {
          // The rest of the window manager's framing arrives with the events in hand.
          QTimer::singleShot(0, window_, [window = window_] { FitWindowIntoWorkArea(window); });
          deleteLater();
          window_->removeEventFilter(this);
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QWidget* window_;
};

}  // namespace

void FitWhenFramed(QWidget* window) {
  new FrameWatch(window);
}

}  // namespace brisquen
