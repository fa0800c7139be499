#include "platform/Form.h"

#include <QKeyEvent>

#include "platform/Application.h"

uint16_t VirtualKeyOf(int qtKey) {
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
    return static_cast<uint16_t>(112 + (qtKey - Qt::Key_F1));
  return 0;
}

TForm::TForm() {}

void TForm::SetDesignClientSize(int width, int height) {
  designClient_ = QSize(width, height);
  resize(designClient_);
}

void TForm::Place(QWidget* control, int left, int top, int width, int height, unsigned anchors) {
  control->setParent(this);
  control->setGeometry(left, top, width, height);
  control->installEventFilter(this);
  placements_.push_back({control, QRect(left, top, width, height), anchors});
}

void TForm::SetBottomInset(QWidget* control, int pixels) {
  for (Placement& p : placements_)
    if (p.control == control) p.bottomInset = pixels;
  ApplyAnchors();
}

void TForm::SetCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

std::string TForm::Caption() const {
  return windowTitle().toStdString();
}

void TForm::Created() {
  ApplyConstraints();
  if (OnCreate) Application->CallHandler(OnCreate);
}

void TForm::ApplyAnchors() {
  const int dw = width() - designClient_.width();
  const int dh = height() - designClient_.height();
  for (const Placement& p : placements_) {
    QRect r = p.designed;
    r.setHeight(std::max(0, r.height() - p.bottomInset));
    if (p.anchors & akRight) {
      if (p.anchors & akLeft)
        r.setWidth(std::max(0, r.width() + dw));
      else
        r.moveLeft(r.left() + dw);
    }
    if (p.anchors & akBottom) {
      if (p.anchors & akTop)
        r.setHeight(std::max(0, r.height() + dh));
      else
        r.moveTop(r.top() + dh);
    }
    p.control->setGeometry(r);
  }
}

// The constraints bound the outer size; Qt bounds the client area, so the frame the window
// manager adds is taken off. Without a window manager the frame is the window itself.
void TForm::ApplyConstraints() {
  const QSize frame = frameGeometry().size() - size();
  setMinimumSize(std::max(0, Constraints.MinWidth - frame.width()),
                 std::max(0, Constraints.MinHeight - frame.height()));
}

QMargins TForm::FrameMargins() const {
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

int TForm::Width() const {
  return settledFrame_.isValid() ? settledFrame_.width() : frameGeometry().width();
}

int TForm::Height() const {
  return settledFrame_.isValid() ? settledFrame_.height() : frameGeometry().height();
}

// Qt tells a window of a move or resize only after it happened (X11 has no way to ask first),
// so the handler is asked then and the window goes where it says. The form's own move comes
// back, if at all, as an event at the frame it has just settled on, which asks nothing.
void TForm::FramePlaceChanged() {
  if (correcting_ || !isVisible()) return;
  if (!frameKnown_ && frameGeometry() != geometry()) {
    frameKnown_ = true;
    FrameMarginsKnown();
  }
  const QRect frame = frameGeometry();  // without a window manager, the window itself
  if (frame == settledFrame_) return;

  TWindowPos pos{frame.x(), frame.y(), frame.width(), frame.height()};
  if (OnWindowPosChanging) {
    correcting_ = true;
    Application->CallHandler([&] { OnWindowPosChanging(pos); });
    correcting_ = false;
  }
  settledFrame_ = QRect(pos.x, pos.y, frame.width(), frame.height());
  if (settledFrame_ == frame) return;
  correcting_ = true;
  move(pos.x, pos.y);
  correcting_ = false;
}

void TForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ApplyAnchors();
  FramePlaceChanged();
}

void TForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ApplyConstraints();
  FramePlaceChanged();
}

void TForm::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  ApplyConstraints();  // the frame is known only once the window manager has framed the window
  FramePlaceChanged();
}

void TForm::KeyUp(QKeyEvent* event) {
  // Holding a key down repeats presses and releases: only the real release counts.
  if (event->isAutoRepeat() || !OnKeyUp) return;
  uint16_t key = VirtualKeyOf(event->key());
  TShiftState shift = 0;
  if (event->modifiers() & Qt::ShiftModifier) shift |= ssShift;
  if (event->modifiers() & Qt::AltModifier) shift |= ssAlt;
  if (event->modifiers() & Qt::ControlModifier) shift |= ssCtrl;
  Application->CallHandler([&] { OnKeyUp(key, shift); });
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
  // Key preview: the form sees a key released in any of its controls before the control does.
  if (KeyPreview && event->type() == QEvent::KeyRelease && watched != this)
    KeyUp(static_cast<QKeyEvent*>(event));
  return QWidget::eventFilter(watched, event);
}

void TForm::keyReleaseEvent(QKeyEvent* event) {
  // A release that a control let pass reaches the form too; the preview has handled it then.
  QWidget* focused = focusWidget();
  if (focused == nullptr || focused == this) KeyUp(event);
  QWidget::keyReleaseEvent(event);
}
