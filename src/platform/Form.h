#pragma once
// A top-level window laid out like a designed form: controls placed at designed positions in
// the client area, kept at their distances from the anchored edges as the window is resized,
// key events previewed by the form before the focused control, and a minimum outer size.

#include <QMargins>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum TAnchor : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = unsigned;

// A proposed place of the window's outer frame: a handler may correct x and y.
struct TWindowPos {
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
};

// Virtual-key codes of the keys the program looks at.
constexpr uint16_t VK_F5 = 116;

class TForm : public QWidget {
 public:
  TForm();

  // The form description: the client size the positions were designed for, and the controls.
  void SetDesignClientSize(int width, int height);
  void Place(QWidget* control, int left, int top, int width, int height, unsigned anchors);
  // Takes pixels off the bottom of a placed control, for something shown below it; 0 gives
  // them back.
  void SetBottomInset(QWidget* control, int pixels);

  void SetCaption(const std::string& caption);
  std::string Caption() const;

  bool KeyPreview = false;
  struct {
    int MinWidth = 0;
    int MinHeight = 0;
  } Constraints;

  // The outer size (window with border and title bar) as the form holds it: while a change is
  // being proposed, the size before that change.
  int Width() const;
  int Height() const;
  // What the window manager's frame adds around the client area, as far as it is known: until
  // the window is first framed (and always without a window manager), nothing.
  QMargins FrameMargins() const;

  std::function<void()> OnCreate;
  std::function<void(uint16_t& key, TShiftState shift)> OnKeyUp;
  // Asked whenever the window's outer frame takes a new place or size (where the system tells
  // of it only afterwards, right after); the frame then goes to the x and y the handler leaves.
  std::function<void(TWindowPos& pos)> OnWindowPosChanging;

 protected:
  // Runs OnCreate; the form's constructor calls it once every control exists.
  void Created();
  // Called once, when the window manager's frame around the window is first known.
  virtual void FrameMarginsKnown() {}
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Placement {
    QWidget* control;
    QRect designed;
    unsigned anchors;
    int bottomInset = 0;
  };
  void KeyUp(QKeyEvent* event);
  void ApplyAnchors();
  void ApplyConstraints();
  void FramePlaceChanged();

  // The outer frame as last accepted, after any correction.
  QRect settledFrame_;
  bool correcting_ = false;
  bool frameKnown_ = false;

  QSize designClient_;
  std::vector<Placement> placements_;
};

// The virtual-key code of a Qt key, for the keys the program looks at; 0 for the rest.
uint16_t VirtualKeyOf(int qtKey);
