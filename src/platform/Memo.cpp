#include "platform/Memo.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/Charset1252.h"

namespace {
// The blank space between the frame and the text, as text boxes leave it.
constexpr int kMargin = 4;
// How often a drag held past an edge of the view scrolls it.
constexpr int kAutoScrollIntervalMs = 40;

// Scroll bars count in int, so a larger line number is held at INT_MAX instead of turning
// negative.
int ClampToInt(size_t value) {
  return static_cast<int>(std::min<size_t>(value, INT_MAX));
}

bool IsWordCharacter(char byte) {
  return byte == '_' || QChar(Cp1252ToUnicode(static_cast<unsigned char>(byte))).isLetterOrNumber();
}

// The selection as other programs see it: its text is made only when one of them asks for
// it, so selecting a million lines costs nothing until they are pasted; once the box is
// cleared it has none.
class OfferedSelection : public QMimeData {
 public:
  // The count of clears is noted with the two places. Lines are appended between clears, so the
  // places keep naming the same text for as long as that count stands.
  OfferedSelection(TMemo* memo, TTextPos from, TTextPos to)
      : memo_(memo), from_(from), to_(to), clears_(memo->Clears()) {}
  QStringList formats() const override { return {QStringLiteral("text/plain")}; }
  bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType) const override {
    // The request may come long after the selection was made: the box may be gone by then, which
    // leaves the QPointer null, or may hold other lines under the same numbers.
    if (!hasFormat(mimeType) || memo_.isNull() || memo_->Clears() != clears_) return {};
    return memo_->TextBetween(from_, to_);
  }

 private:
  QPointer<TMemo> memo_;
  TTextPos from_;
  TTextPos to_;
  uint64_t clears_;
};
}  // namespace

void TMemoLines::Add(std::string_view line) {
  store_.Add(line);
  memo_.LinesAdded();
}

void TMemoLines::Clear() {
  // The store is emptied first, because LinesCleared works out the scroll ranges from the store's
  // longest line.
  store_.Clear();
  memo_.LinesCleared();
}

TMemo::TMemo() {
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  viewport()->setCursor(Qt::IBeamCursor);
  autoScroll_.setInterval(kAutoScrollIntervalMs);
  connect(&autoScroll_, &QTimer::timeout, this, [this] { AutoScroll(); });
  MeasureFont();
  UpdateScrollRanges();
}

// --- the lines and the view ------------------------------------------------------------------

void TMemo::LinesAdded() {
  if (flushQueued_) return;
  flushQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (flushQueued_) Flush();
      },
      Qt::QueuedConnection);
}

void TMemo::LinesCleared() {
  // Once a scan, so the view empties at once: the next lines are followed from the top.
  ++clears_;
  anchor_ = caret_ = {};
  // With no lines the vertical range becomes 0 to 0. The bar then stands at its maximum, which
  // UpdateScrollRanges takes for being at the end, and so the view follows the next lines.
  shownLines_ = 0;
  UpdateScrollRanges();
  viewport()->update();
}

void TMemo::Flush() {
  flushQueued_ = false;
  shownLines_ = Lines.Count();
  UpdateScrollRanges();
  viewport()->update();
}

void TMemo::MeasureFont() {
  const QFontMetricsF metrics(font());
  // Measured over many characters: a single advance may be rounded where a run is not.
  constexpr int kSample = 64;
  charWidth_ =
      std::max<qreal>(1, metrics.horizontalAdvance(QString(kSample, QLatin1Char('M'))) / kSample);
  rawFont_ = QRawFont::fromFont(font());
  // A 0 in the table marks a byte that cannot be drawn as a single glyph of this font. Fonts keep
  // index 0 for a missing character, so those bytes are covered as well, and paintEvent hands any
  // run that holds one to the text layout.
  for (int byte = 0; byte < 256; ++byte) {
    const char16_t c = Cp1252ToUnicode(static_cast<unsigned char>(byte));
    const QList<quint32> glyphs = rawFont_.glyphIndexesForString(QString(QChar(c)));
    // Control characters are left to the text layout, which knows how to show them.
    glyphOf_[static_cast<size_t>(byte)] = QChar(c).isPrint() && glyphs.size() == 1 ? glyphs[0] : 0;
  }
  const QFontMetrics whole(font());
  // VisibleLines and PosAt divide by the line height, so it must not be 0.
  lineHeight_ = std::max(1, whole.lineSpacing());
  ascent_ = whole.ascent();
}

size_t TMemo::VisibleLines() const {
  return static_cast<size_t>(std::max(1, (viewport()->height() - kMargin) / lineHeight_));
}

// The vertical bar moves in lines, not pixels, so its value is the number of the first line in
// view.
size_t TMemo::TopLine() const {
  return static_cast<size_t>(verticalScrollBar()->value());
}

void TMemo::UpdateScrollRanges() {
  QScrollBar* const vertical = verticalScrollBar();
  // At the end it stays at the end: a listing being written is followed as it grows.
  const bool atEnd = vertical->value() >= vertical->maximum();
  const size_t visible = VisibleLines();
  const int lastTop = ClampToInt(shownLines_ > visible ? shownLines_ - visible : 0);
  // atEnd had to be read before this call, as a new range moves the maximum it is compared with.
  vertical->setRange(0, lastTop);
  vertical->setSingleStep(1);
  vertical->setPageStep(ClampToInt(visible));
  if (atEnd) vertical->setValue(lastTop);

  QScrollBar* const horizontal = horizontalScrollBar();
  const double textWidth =
      std::ceil(static_cast<double>(Lines.store_.LongestShownLength()) * charWidth_);
  const int width = viewport()->width();
  // A very long line times the character width can exceed an int, so the width is kept in double
  // and cut to INT_MAX before the cast, which is undefined for a value out of range. Text narrower
  // than the view gives a negative number, raised to 0.
  horizontal->setRange(
      0, std::max(0, static_cast<int>(std::min<double>(textWidth + 2 * kMargin - width, INT_MAX))));
  horizontal->setSingleStep(static_cast<int>(std::ceil(charWidth_)));
  horizontal->setPageStep(std::max(1, width));
}

size_t TMemo::ShownLength(size_t line) const {
  return ShownPart(Lines[line]).size();
}

void TMemo::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A taller view lowers the last top line and a wider one shortens the horizontal range, so both
  // are worked out again.
  UpdateScrollRanges();
}

bool TMemo::event(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    MeasureFont();
    UpdateScrollRanges();
    viewport()->update();
  }
  return QAbstractScrollArea::event(event);
}

void TMemo::scrollContentsBy(int, int) {
  // The whole view is painted anew rather than its pixels shifted, as the corner note keeps its
  // place while the text moves beneath it.
  viewport()->update();
}

void TMemo::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(font());
  const QPalette& colours = palette();
  const QColor text = colours.color(QPalette::Text);
  const QColor selectedText = colours.color(QPalette::HighlightedText);
  const QColor selection = colours.color(QPalette::Highlight);

  const int scrolledX = horizontalScrollBar()->value();
  const int height = viewport()->height();
  // Only the columns in view are turned into characters.
  const size_t firstColumn =
      static_cast<size_t>(std::max(0.0, std::floor((scrolledX - kMargin) / charWidth_)));
  const size_t columnsInView = static_cast<size_t>(std::ceil(viewport()->width() / charWidth_)) + 2;
  const auto xOf = [&](size_t column) {
    return kMargin - scrolledX + static_cast<qreal>(column) * charWidth_;
  };

  const TTextPos from = std::min(anchor_, caret_);
  const TTextPos to = std::max(anchor_, caret_);
  const size_t count = Lines.Count();
  QList<quint32> glyphs;
  QList<QPointF> positions;
  int y = kMargin;
  for (size_t line = TopLine(); line < count && y < height; ++line, y += lineHeight_) {
    const std::string_view shown = ShownPart(Lines[line]);
    const size_t begin = std::min(firstColumn, shown.size());
    const size_t end = std::min(firstColumn + columnsInView, shown.size());
    // The selected columns of this line; a selected line end shows as half a character.
    size_t selBegin = 0, selEnd = 0;
    bool lineEndSelected = false;
    if (HasSelection() && line >= from.line && line <= to.line) {
      selBegin = line == from.line ? std::min(from.column, shown.size()) : 0;
      selEnd = line == to.line ? std::min(to.column, shown.size()) : shown.size();
      lineEndSelected = line < to.line;
      const qreal right = xOf(selEnd) + (lineEndSelected ? charWidth_ / 2 : 0);
      painter.fillRect(QRectF(xOf(selBegin), y, right - xOf(selBegin), lineHeight_), selection);
    }
    const auto drawRun = [&](size_t runBegin, size_t runEnd, const QColor& colour) {
      runBegin = std::max(runBegin, begin);
      runEnd = std::min(runEnd, end);
      if (runBegin >= runEnd) return;
      painter.setPen(colour);
      const std::string_view run = shown.substr(runBegin, runEnd - runBegin);
      glyphs.clear();
      positions.clear();
      for (size_t i = 0; i < run.size(); ++i) {
        const quint32 glyph = glyphOf_[static_cast<unsigned char>(run[i])];
        if (glyph == 0) break;
        glyphs.push_back(glyph);
        positions.push_back(QPointF(static_cast<qreal>(i) * charWidth_, 0));
      }
      if (glyphs.size() == static_cast<qsizetype>(run.size())) {
        QGlyphRun glyphRun;
        glyphRun.setRawFont(rawFont_);
        glyphRun.setGlyphIndexes(glyphs);
        glyphRun.setPositions(positions);
        painter.drawGlyphRun(QPointF(xOf(runBegin), y + ascent_), glyphRun);
      } else {
        painter.drawText(QPointF(xOf(runBegin), y + ascent_), LineToQString(run));
      }
    };
    if (selBegin < selEnd) {
      drawRun(begin, selBegin, text);
      drawRun(selBegin, selEnd, selectedText);
      drawRun(selEnd, end, text);
    } else {
      drawRun(begin, end, text);
    }
  }
}

// --- selection and copying --------------------------------------------------------------------

TTextPos TMemo::Clamped(TTextPos pos) const {
  const size_t count = Lines.Count();
  if (count == 0) return {};
  // The line is brought into range first, since ShownLength reads that very line from the store.
  pos.line = std::min(pos.line, count - 1);
  pos.column = std::min(pos.column, ShownLength(pos.line));
  return pos;
}

TTextPos TMemo::EndOfText() const {
  const size_t count = Lines.Count();
  return count == 0 ? TTextPos{} : TTextPos{count - 1, ShownLength(count - 1)};
}

// Only sets and repaints the selection: scrolling to it and offering it to other programs are left
// to the callers.
void TMemo::Select(TTextPos anchor, TTextPos caret) {
  anchor_ = Clamped(anchor);
  caret_ = Clamped(caret);
  viewport()->update();
}

void TMemo::OfferSelection() {
  QClipboard* const clipboard = QApplication::clipboard();
  if (!clipboard->supportsSelection() || !HasSelection()) return;
  clipboard->setMimeData(new OfferedSelection(this, Clamped(std::min(anchor_, caret_)),
                                              Clamped(std::max(anchor_, caret_))),
                         QClipboard::Selection);
}

void TMemo::SelectAll() {
  Select({}, EndOfText());
  OfferSelection();
}

QString TMemo::SelectedText() const {
  return TextBetween(Clamped(std::min(anchor_, caret_)), Clamped(std::max(anchor_, caret_)));
}

QString TMemo::Text() const {
  return TextBetween({}, EndOfText());
}

QString TMemo::TextBetween(TTextPos from, TTextPos to) const {
  if (from == to) return {};
  // Measured first so that millions of lines become one allocation.
  const auto part = [&](size_t line) {
    const std::string_view shown = ShownPart(Lines[line]);
    const size_t begin = line == from.line ? from.column : 0;
    const size_t end = line == to.line ? to.column : shown.size();
    return shown.substr(begin, end - begin);
  };
  size_t length = to.line - from.line;  // the line ends
  for (size_t line = from.line; line <= to.line; ++line) length += part(line).size();
  QString text(static_cast<qsizetype>(length), Qt::Uninitialized);
  QChar* out = text.data();
  for (size_t line = from.line; line <= to.line; ++line) {
    if (line > from.line) *out++ = QLatin1Char('\n');
    out = WriteAsQChars(out, part(line));
  }
  return text;
}

void TMemo::CopyToClipboard() const {
  if (HasSelection()) QApplication::clipboard()->setText(SelectedText());
}

// --- keys -------------------------------------------------------------------------------------

TTextPos TMemo::KeyboardCaret() const {
  const size_t top = TopLine();
  const bool caretInView = caret_.line >= top && caret_.line < top + VisibleLines();
  // With nothing selected and the caret scrolled out of sight, keys start from the top line in
  // view, so that they do not pull the view back to a forgotten place.
  return HasSelection() || caretInView ? caret_ : Clamped({top, 0});
}

void TMemo::MoveCaret(TTextPos to, bool extend) {
  const size_t count = Lines.Count();
  // Callers may pass a line past the end, as Shift with Down does on the last line; it is held at
  // the last one.
  to.line = count == 0 ? 0 : std::min(to.line, count - 1);
  caret_ = to;  // the column is kept past a short line, as a caret going up and down keeps it
  if (!extend) anchor_ = caret_;
  EnsureVisible(caret_);
  viewport()->update();
}

void TMemo::EnsureVisible(TTextPos pos) {
  QScrollBar* const vertical = verticalScrollBar();
  const size_t top = TopLine();
  const size_t visible = VisibleLines();
  if (pos.line < top)
    vertical->setValue(ClampToInt(pos.line));
  else if (pos.line >= top + visible)
    vertical->setValue(ClampToInt(pos.line - visible + 1));

  QScrollBar* const horizontal = horizontalScrollBar();
  const int x = static_cast<int>(static_cast<qreal>(Clamped(pos).column) * charWidth_);
  const int room = viewport()->width() - 2 * kMargin;
  // On the right, one more column is left free. In a view 400 wide with characters of 8 the room
  // is 392, so x = 800 scrolls to 416 and appears at pixel 388.
  if (x < horizontal->value())
    horizontal->setValue(x);
  else if (x > horizontal->value() + room)
    horizontal->setValue(x - room + static_cast<int>(std::ceil(charWidth_)));
}

// Without Shift the arrow and page keys scroll and leave the caret alone; with Shift they move the
// caret and extend the selection.
void TMemo::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Copy) return CopyToClipboard();
  if (event == QKeySequence::SelectAll) return SelectAll();

  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const bool control = event->modifiers() & Qt::ControlModifier;
  QScrollBar* const vertical = verticalScrollBar();
  QScrollBar* const horizontal = horizontalScrollBar();
  const TTextPos caret = KeyboardCaret();
  const auto extendTo = [&](TTextPos to) {
    // When KeyboardCaret has chosen the top line instead of the old caret, the selection has to
    // begin there, so both ends are moved before it is extended.
    if (caret != caret_) anchor_ = caret_ = caret;
    MoveCaret(to, true);
    OfferSelection();
  };
  const size_t page = VisibleLines();
  switch (event->key()) {
    case Qt::Key_Up:
      if (shift) return extendTo({caret.line > 0 ? caret.line - 1 : 0, caret.column});
      return vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
    case Qt::Key_Down:
      if (shift) return extendTo({caret.line + 1, caret.column});
      return vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    case Qt::Key_PageUp:
      if (shift) return extendTo({caret.line > page ? caret.line - page : 0, caret.column});
      return vertical->triggerAction(QAbstractSlider::SliderPageStepSub);
    case Qt::Key_PageDown:
      if (shift) return extendTo({caret.line + page, caret.column});
      return vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
    case Qt::Key_Left: {
      if (!shift) return horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub);
      // The column may lie past the end of a short line. It is clamped before the step, so that
      // Left from column 30 on a line of 12 goes to 11 and not to 29.
      const TTextPos at = Clamped(caret);
      if (at.column > 0) return extendTo({at.line, at.column - 1});
      if (at.line > 0) return extendTo({at.line - 1, ShownLength(at.line - 1)});
      return;
    }
    case Qt::Key_Right: {
      if (!shift) return horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      // An empty store has no line for ShownLength to read below.
      if (Lines.Count() == 0) return;
      const TTextPos at = Clamped(caret);
      if (at.column < ShownLength(at.line)) return extendTo({at.line, at.column + 1});
      if (at.line + 1 < Lines.Count()) return extendTo({at.line + 1, 0});
      return;
    }
    case Qt::Key_Home:
      // With Control and without Shift the caret itself moves and the selection is dropped; plain
      // Home only scrolls sideways.
      if (control) return shift ? extendTo({}) : MoveCaret({}, false);
      if (shift) return extendTo({caret.line, 0});
      return horizontal->setValue(0);
    case Qt::Key_End:
      if (control) return shift ? extendTo(EndOfText()) : MoveCaret(EndOfText(), false);
      if (shift)
        return extendTo({caret.line, Lines.Count() ? ShownLength(Clamped(caret).line) : 0});
      return horizontal->setValue(horizontal->maximum());
    default:
      // Keys the box has no use for go on to the form (F5 among them).
      event->ignore();
  }
}

// --- the mouse --------------------------------------------------------------------------------

TTextPos TMemo::PosAt(QPoint point) const {
  const size_t count = Lines.Count();
  if (count == 0) return {};
  const long long offset =
      static_cast<long long>(std::floor(static_cast<double>(point.y() - kMargin) / lineHeight_));
  const long long line = std::clamp<long long>(static_cast<long long>(TopLine()) + offset, 0,
                                               static_cast<long long>(count - 1));
  // Rounds to the nearest gap between characters. With a width of 8 and no scrolling, x = 17 gives
  // 13 / 8 = 1.625 and so column 2.
  const double column =
      std::round((point.x() - kMargin + horizontalScrollBar()->value()) / charWidth_);
  TTextPos pos{static_cast<size_t>(line), static_cast<size_t>(std::max(0.0, column))};
  return Clamped(pos);
}

// Gives the middle of the line's height, so that PosAt turns the point back into the same line.
// The difference is signed because the line may lie above the view.
QPoint TMemo::ViewportPointOf(TTextPos pos) const {
  const long long lines = static_cast<long long>(pos.line) - static_cast<long long>(TopLine());
  return {static_cast<int>(std::lround(kMargin - horizontalScrollBar()->value() +
                                       static_cast<qreal>(pos.column) * charWidth_)),
          static_cast<int>(kMargin + lines * lineHeight_ + lineHeight_ / 2)};
}

void TMemo::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  const TTextPos pos = PosAt(event->position().toPoint());
  caret_ = pos;
  // With Shift the old anchor stays, and the click extends the selection to the new place.
  if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = pos;
  selectingWithMouse_ = true;
  lastMousePoint_ = event->position().toPoint();
  viewport()->update();
}

void TMemo::mouseMoveEvent(QMouseEvent* event) {
  if (!selectingWithMouse_ || !(event->buttons() & Qt::LeftButton))
    return QAbstractScrollArea::mouseMoveEvent(event);
  // Kept for AutoScroll, which must find the caret's place again while the mouse stands still and
  // sends no events.
  lastMousePoint_ = event->position().toPoint();
  caret_ = PosAt(lastMousePoint_);
  // Held past an edge, the view scrolls on its own until the mouse comes back.
  if (viewport()->rect().contains(lastMousePoint_))
    autoScroll_.stop();
  else if (!autoScroll_.isActive())
    autoScroll_.start();
  viewport()->update();
}

void TMemo::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
  autoScroll_.stop();
  // The selection is offered once, when the drag ends, and not at each move.
  if (selectingWithMouse_) OfferSelection();
  selectingWithMouse_ = false;
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || Lines.Count() == 0)
    return QAbstractScrollArea::mouseDoubleClickEvent(event);
  const TTextPos at = PosAt(event->position().toPoint());
  const std::string_view shown = ShownPart(Lines[at.line]);
  size_t begin = at.column, end = at.column;
  while (begin > 0 && IsWordCharacter(shown[begin - 1])) --begin;
  while (end < shown.size() && IsWordCharacter(shown[end])) ++end;
  Select({at.line, begin}, {at.line, end});
  OfferSelection();
}

void TMemo::AutoScroll() {
  const QRect view = viewport()->rect();
  if (lastMousePoint_.y() < view.top())
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  else if (lastMousePoint_.y() > view.bottom())
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  if (lastMousePoint_.x() < view.left())
    horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  else if (lastMousePoint_.x() > view.right())
    horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // Found after the bars have moved, since PosAt depends on their values; the selection thus takes
  // in what has just come into view.
  caret_ = PosAt(lastMousePoint_);
  viewport()->update();
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* const copy = menu.addAction(QStringLiteral("&Copy"), [this] { CopyToClipboard(); });
  copy->setShortcut(QKeySequence::Copy);
  copy->setEnabled(HasSelection());
  menu.addSeparator();
  QAction* const selectAll = menu.addAction(QStringLiteral("Select &All"), [this] { SelectAll(); });
  selectAll->setShortcut(QKeySequence::SelectAll);
  selectAll->setEnabled(Lines.Count() > 0);
  menu.exec(event->globalPos());
}
