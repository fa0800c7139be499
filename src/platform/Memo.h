#pragma once
// The read-only, multi-line output box. Its lines are kept as bytes in a compact store and
// only the lines in view are turned into characters, when they are painted, so a listing of
// millions of lines costs little more than its bytes. Appending stores a line; the view
// catches up (scroll ranges, repaint, following the end) when the window next handles its
// events, so appending stays cheap while a long task runs.
//
// A person reads it like any read-only text box: wheel, scroll bars and keys scroll it
// (Up, Down, Left, Right, Page Up, Page Down, Home and End move the view; Ctrl+Home and
// Ctrl+End go to the first and the last line); the mouse selects (a drag past an edge
// scrolls, a double click takes a word); Shift with those keys moves the selection's free
// end; Ctrl+A, Ctrl+C and the context menu select everything and copy the selection, lines
// joined by "\n". While lines are appended the view follows the last line, unless the
// person has scrolled away from it.

#include <QAbstractScrollArea>
#include <QRawFont>
#include <QString>
#include <QTimer>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/LineStore.h"

class TMemo;

class TMemoLines {
 public:
  explicit TMemoLines(TMemo& memo) : memo_(memo) {}
  void Add(std::string_view line);
  void Clear();
  size_t Count() const { return store_.Count(); }
  // The line as it was appended, bytes after a zero included.
  std::string_view operator[](size_t index) const { return store_[index]; }

 private:
  friend class TMemo;
  TMemo& memo_;
  LineStore store_;
};

// A place between two characters: a line and the number of shown characters before it.
struct TTextPos {
  size_t line = 0;
  size_t column = 0;
  auto operator<=>(const TTextPos&) const = default;
};

class TMemo : public QAbstractScrollArea {
 public:
  TMemo();
  TMemoLines Lines{*this};

  // Brings the view up to date with every line appended so far.
  void Flush();

  // The lines joined by "\n", each cut at its first zero: what the box shows.
  QString Text() const;
  QString SelectedText() const;
  // The shown text from one place to a later one, both within the text.
  QString TextBetween(TTextPos from, TTextPos to) const;
  // How many times the lines were cleared: text between places is theirs only while it holds.
  uint64_t Clears() const { return clears_; }
  bool HasSelection() const { return anchor_ != caret_; }
  void Select(TTextPos anchor, TTextPos caret);
  void SelectAll();
  void CopyToClipboard() const;

  // The line at the top of the view, and how many lines the view shows in full.
  size_t TopLine() const;
  size_t VisibleLines() const;
  // Where, in the viewport, the place before a line's character is drawn: its left edge at
  // the middle of the line's height.
  QPoint ViewportPointOf(TTextPos pos) const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  friend class TMemoLines;
  void LinesAdded();
  void LinesCleared();

  void MeasureFont();
  void UpdateScrollRanges();
  size_t ShownLength(size_t line) const;
  TTextPos Clamped(TTextPos pos) const;
  TTextPos EndOfText() const;
  // Offers the selection to other programs where the system has a selection of its own
  // (X11's primary selection, pasted with the middle button).
  void OfferSelection();
  TTextPos PosAt(QPoint viewportPoint) const;
  void MoveCaret(TTextPos to, bool extend);
  void EnsureVisible(TTextPos pos);
  // The caret, or the first line in view when the caret is out of view and nothing is
  // selected: where a selection made with the keys starts.
  TTextPos KeyboardCaret() const;
  void AutoScroll();

  // Each of the 256 characters' glyph in the font, 0 where the font has none: a run of
  // characters that all have one is drawn without laying the text out.
  QRawFont rawFont_;
  std::array<quint32, 256> glyphOf_{};

  qreal charWidth_ = 1;
  int lineHeight_ = 1;
  int ascent_ = 0;
  size_t shownLines_ = 0;
  uint64_t clears_ = 0;
  bool flushQueued_ = false;

  TTextPos anchor_;
  TTextPos caret_;
  bool selectingWithMouse_ = false;
  QPoint lastMousePoint_;
  QTimer autoScroll_;
};
