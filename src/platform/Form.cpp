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

void TForm::Place(QWidget* control, int left, int top, int width, int height,
                  unsigned anchors) {
  control->setParent(this);
  control->setGeometry(left, top, width, height);
  control->installEventFilter(this);
  placements_.push_back({control, QRect(left, top, width, height), anchors});
}

void TForm::SetCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

std::string TForm::Caption() const { return windowTitle().toStdString(); }

void TForm::Created() {
  ApplyConstraints();
  if (OnCreate) Application->CallHandler(OnCreate);
}

void TForm::ApplyAnchors() {
  const int dw = width() - designClient_.width();
  const int dh = height() - designClient_.height();
  for (const Placement& p : placements_) {
    QRect r = p.designed;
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

void TForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ApplyAnchors();
}

void TForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ApplyConstraints();
}

void TForm::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  ApplyConstraints();  // the frame is known only once the window manager has framed the window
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
