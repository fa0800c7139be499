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
// person has scrolled away from it. A line is kept in its pieces (see LineStore.h): painting,
// selecting, copying, finding and saving take the columns they need from them, so a line
// indented by a hundred thousand spaces costs no more than any other.

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QRawFont>
#include <QString>
#include <QTimer>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "outputbox/LineStore.h"

class TMemo;
class QLabel;
class QMenu;
class QPainter;

class TMemoLines {
 public:
  explicit TMemoLines(TMemo& memo) : memo_(memo) {}
  // Adds a line; false, and the box as it was, when there is no memory for it.
  bool Add(const LinePieces& line);
  bool Add(std::string_view line) { return Add(LinePieces{{}, 0, line}); }
  // Adds a line from memory kept in reserve, where Add failed: for the line that says so.
  bool AddFromReserve(const LinePieces& line);
  void Clear();
  size_t Count() const { return store_.Count(); }
  // The line as it was appended, bytes after a zero included.
  StoredLine operator[](size_t index) const { return store_[index]; }
  const LineStore& Store() const { return store_; }
  // What the lines may take at most, in bytes; past it a line is refused as when memory runs out.
  void SetByteBudget(size_t bytes) { store_.SetByteBudget(bytes); }

 private:
  friend class TMemo;
  TMemo& memo_;
  LineStore store_;
};

enum class TFindResult { NotFound, Found, FoundAfterWrapping };

class TMemo : public QAbstractScrollArea {
 public:
  TMemo();
  TMemoLines Lines{*this};

  // Brings the view up to date with every line appended so far.
  void Flush();
  // Lines were appended that the view has not caught up with yet.
  bool CatchUpPending() const { return flushQueued_; }

  // The lines joined by "\n", each cut at its first zero: what the box shows.
  QString Text() const;
  QString SelectedText() const;
  // The shown text from one place to a later one, both within the text.
  QString TextBetween(TTextPos from, TTextPos to) const;
  // How many characters that text has, line ends included; once the count passes `limit` it
  // stops there, at some count above it, so that a check against a limit reads no further.
  size_t LengthBetween(TTextPos from, TTextPos to, size_t limit = SIZE_MAX) const;
  TTextPos SelectionStart() const { return Clamped(std::min(anchor_, caret_)); }
  TTextPos SelectionEnd() const { return Clamped(std::max(anchor_, caret_)); }
  TTextPos EndOfText() const;
  // How many times the lines were cleared: text between places is theirs only while it holds.
  uint64_t Clears() const { return clears_; }
  bool HasSelection() const { return anchor_ != caret_; }
  void Select(TTextPos anchor, TTextPos caret);
  void SelectAll();
  // Copies the selection, unless it is longer than CopyLimit: then it says so, and offers to
  // save it to a file instead where OnSaveSelection is set.
  void CopyToClipboard();
  size_t CopyLimit = size_t{256} << 20;  // characters
  std::function<void()> OnSaveSelection;
  // Lets the owner add its commands to the context menu, below the box's own.
  std::function<void(QMenu& menu)> OnContextMenu;
  // Called after a double click has selected a word, with the line clicked.
  std::function<void(size_t line)> OnLineDoubleClicked;

  // Selects the next match of the text after the selection or the caret (or, backwards, the
  // one before), going on from the other end of the text when there is none before it, and
  // brings it into view.
  TFindResult Find(const QString& text, bool forward);
  // Selects a whole line and shows it in the middle of the view.
  void GoToLine(size_t line);

  // Painted in grey in the middle of the box while it holds no line.
  void SetHint(const QString& hint);
  // Shown at the right of a band of its own along the bottom of the box, below the lines and
  // above the horizontal scroll bar, so that it hides no text; none, and no band, when empty.
  void SetCornerNote(const QString& note);
  QString CornerNote() const { return cornerNote_; }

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
  void PaintHint(QPainter& painter);
  void PlaceNoteBand();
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
  // The flush timer's being active, kept apart: every line added asks it.
  bool flushQueued_ = false;
  // How often the view catches up with lines that keep coming: about 30 frames a second.
  static constexpr qint64 kCatchUpIntervalMs = 33;
  QTimer flushTimer_;
  QElapsedTimer sinceFlush_;

  TTextPos anchor_;
  TTextPos caret_;
  bool selectingWithMouse_ = false;
  QPoint lastMousePoint_;
  QTimer autoScroll_;

  QString hint_;
  QString cornerNote_;
  QLabel* noteBand_ = nullptr;  // made when a note is first shown
};
