/*
 * Shows a growing list of text lines in a scrolling box where they can be selected, searched and
 * copied but not edited. Lines come in through TMemoLines, which puts them in the store and then
 * tells the box; LinesAdded queues a Flush, and Flush brings the scroll ranges and the view up to
 * date. Painting reads the lines in view straight from the store, turning only their visible
 * columns into characters. Keys, mouse, Find and GoToLine all work on one pair of places, anchor_
 * and caret_, whose order tells the direction of the selection. The column of caret_ may lie past
 * the end of its line, so code that reads it cuts it to the line's length first.
 */
#include "outputbox/Memo.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "outputbox/LineSearch.h"
#include "platform/Application.h"
#include "platform/Charset1252.h"

namespace {
// The blank space between the frame and the text, as text boxes leave it.
constexpr int kMargin = 4;
// How often a drag held past an edge of the view scrolls it.
constexpr int kAutoScrollIntervalMs = 40;

// Line counts are size_t while scroll bars take int: a larger value sticks at INT_MAX instead of
// wrapping to a negative one.
int ClampToInt(size_t value) {
  return static_cast<int>(std::min<size_t>(value, INT_MAX));
}

// The byte is turned into its Unicode character first, so accented letters of the 1252 set count
// as parts of a word, not just ASCII ones.
bool IsWordCharacter(char byte) {
  return byte == '_' || QChar(Cp1252ToUnicode(static_cast<unsigned char>(byte))).isLetterOrNumber();
}

// The selection as other programs see it: its text is made only when one of them asks for
// it, so selecting a million lines costs nothing until they are pasted; once the box is
// cleared it has none.
class OfferedSelection : public QMimeData {
 public:
  // The count of clears is noted here so that retrieveData can tell later whether from_ and to_
  // still refer to the same listing.
  OfferedSelection(TMemo* memo, TTextPos from, TTextPos to)
      : memo_(memo), from_(from), to_(to), clears_(memo->Clears()) {}
  QStringList formats() const override { return {QStringLiteral("text/plain")}; }
  bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

 protected:
  // Runs whenever another program asks, perhaps long after the selection was made. A box that is
  // gone, or one cleared since, gives an empty value; without the check of Clears() the old places
  // would be applied to the lines of a later listing.
  QVariant retrieveData(const QString& mimeType, QMetaType) const override {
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

// False means there was no memory for the line; the box is then not told, so no catch-up is queued
// for it.
bool TMemoLines::Add(const LinePieces& line) {
  try {
    store_.Add(line);
  } catch (const std::bad_alloc&) {
    return false;
  }
  memo_.LinesAdded();
  return true;
}

bool TMemoLines::AddFromReserve(const LinePieces& line) {
  if (!store_.AddFromReserve(line)) return false;
  memo_.LinesAdded();
  return true;
}

// The store is emptied before the box is told, because LinesCleared works out the horizontal range
// from the store's longest line.
void TMemoLines::Clear() {
  store_.Clear();
  memo_.LinesCleared();
}

TMemo::TMemo() {
  setFocusPolicy(Qt::StrongFocus);
  // Bars that came and went would change the size of the viewport, from which UpdateScrollRanges
  // derives the ranges themselves.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  viewport()->setCursor(Qt::IBeamCursor);
  autoScroll_.setInterval(kAutoScrollIntervalMs);
  connect(&autoScroll_, &QTimer::timeout, this, [this] { AutoScroll(); });
  flushTimer_.setSingleShot(true);
  connect(&flushTimer_, &QTimer::timeout, this, [this] {
    if (flushQueued_) Flush();
  });
  // The font must be measured first: the ranges are worked out by dividing by lineHeight_ and
  // multiplying by charWidth_.
  MeasureFont();
  UpdateScrollRanges();
}

// --- the lines and the view ------------------------------------------------------------------

void TMemo::LinesAdded() {
  // One catch-up takes in every line added before it runs, so further lines cost no more than this
  // test.
  if (flushQueued_) return;
  // A scan hands the window its events every few milliseconds; repainting the view at each of
  // them would cost more than making the lines. The view catches up at most every frame
  // interval while lines stream in, at once when it has been still that long.
  const qint64 sinceCatchUp = sinceFlush_.isValid() ? sinceFlush_.elapsed() : kCatchUpIntervalMs;
  try {
    // If the last catch-up was 5 ms ago, the wait is kCatchUpIntervalMs - 5; if it was longer ago
    // than the interval, the wait is 0 and the timer fires as soon as the event loop runs again.
    flushTimer_.start(static_cast<int>(std::max<qint64>(0, kCatchUpIntervalMs - sinceCatchUp)));
    flushQueued_ = true;
  } catch (const std::bad_alloc&) {
    // No memory to ask for a later catch-up: the view catches up now.
    Flush();
  }
}

void TMemo::LinesCleared() {
  // Once a scan, so the view empties at once: the next lines are followed from the top.
  ++clears_;
  anchor_ = caret_ = {};
  // With no lines shown the vertical range becomes 0 to 0. The bar then stands at its maximum,
  // which UpdateScrollRanges takes as being at the end, so the view follows the next lines.
  shownLines_ = 0;
  UpdateScrollRanges();
  viewport()->update();
}

// Also called directly, by GoToLine and when the timer can't be started, so it first drops a
// catch-up still pending. shownLines_ is the count the vertical range rests on; between two
// flushes it may lag behind Lines.Count().
void TMemo::Flush() {
  flushTimer_.stop();
  flushQueued_ = false;
  sinceFlush_.restart();
  shownLines_ = Lines.Count();
  UpdateScrollRanges();
  viewport()->update();
}

void TMemo::MeasureFont() {
  const QFontMetricsF metrics(font());
  // Measured over many characters: a single advance may be rounded where a run is not.
  constexpr int kSample = 64;
  // Every column is placed at a multiple of this width, so a small error would grow along the
  // line. If 64 characters measure 537.6 pixels, the width is 8.4. The lower bound of 1 keeps the
  // divisions by it valid.
  charWidth_ =
      std::max<qreal>(1, metrics.horizontalAdvance(QString(kSample, QLatin1Char('M'))) / kSample);
  rawFont_ = QRawFont::fromFont(font());
  for (int byte = 0; byte < 256; ++byte) {
    const char16_t c = Cp1252ToUnicode(static_cast<unsigned char>(byte));
    const QList<quint32> glyphs = rawFont_.glyphIndexesForString(QString(QChar(c)));
    // Control characters are left to the text layout, which knows how to show them.
    glyphOf_[static_cast<size_t>(byte)] = QChar(c).isPrint() && glyphs.size() == 1 ? glyphs[0] : 0;
  }
  const QFontMetrics whole(font());
  // At least 1, since VisibleLines and PosAt divide by it.
  lineHeight_ = std::max(1, whole.lineSpacing());
  ascent_ = whole.ascent();
}

// Counts whole lines only: a viewport 404 pixels high with lines of 16 gives (404 - 4) / 16 = 25.
// A line cut off at the bottom is painted but not counted, and the result is at least 1 even for a
// tiny view.
size_t TMemo::VisibleLines() const {
  return static_cast<size_t>(std::max(1, (viewport()->height() - kMargin) / lineHeight_));
}

size_t TMemo::TopLine() const {
  return static_cast<size_t>(verticalScrollBar()->value());
}

void TMemo::UpdateScrollRanges() {
  QScrollBar* const vertical = verticalScrollBar();
  // At the end it stays at the end: a listing being written is followed as it grows.
  const bool atEnd = vertical->value() >= vertical->maximum();
  const size_t visible = VisibleLines();
  // The top line that puts the last line at the bottom: 1000 lines with 25 visible give 975. When
  // all lines fit it is 0, and the subtraction, which would wrap, is not made.
  const int lastTop = ClampToInt(shownLines_ > visible ? shownLines_ - visible : 0);
  vertical->setRange(0, lastTop);
  vertical->setSingleStep(1);
  vertical->setPageStep(ClampToInt(visible));
  // atEnd was read before setRange changed the maximum; asked now, a bar that had been at the end
  // would seem to be short of it.
  if (atEnd) vertical->setValue(lastTop);

  QScrollBar* const horizontal = horizontalScrollBar();
  // Worked out in double and cut to INT_MAX before the cast, as a very long line can be wider than
  // an int can tell. For example, 200 columns of 8 pixels in a view 800 wide give a range up to
  // 1600 + 8 - 800 = 808.
  const double textWidth =
      std::ceil(static_cast<double>(Lines.store_.LongestShownLength()) * charWidth_);
  const int width = viewport()->width();
  horizontal->setRange(
      0, std::max(0, static_cast<int>(std::min<double>(textWidth + 2 * kMargin - width, INT_MAX))));
  horizontal->setSingleStep(static_cast<int>(std::ceil(charWidth_)));
  horizontal->setPageStep(std::max(1, width));
}

size_t TMemo::ShownLength(size_t line) const {
  return Lines[line].Shown().Length();
}

void TMemo::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollRanges();
  PlaceNoteBand();
}

// Character width, line height and the glyph table all come from the font, so they are measured
// anew before anything is painted or scrolled with them.
bool TMemo::event(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    MeasureFont();
    UpdateScrollRanges();
    viewport()->update();
  }
  return QAbstractScrollArea::event(event);
}

// Nothing is shifted on the screen: paintEvent takes its place from the values of the scroll bars,
// so a full repaint is enough.
void TMemo::scrollContentsBy(int, int) {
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
  // Two columns more than fit, as one may be cut at each edge. With characters 8 wide, a view of
  // 800 and a scroll of 15, the first column is 1, drawn at x = -3, and the 102 columns taken
  // reach x = 813.
  const size_t columnsInView = static_cast<size_t>(std::ceil(viewport()->width() / charWidth_)) + 2;
  const auto xOf = [&](size_t column) {
    return kMargin - scrolledX + static_cast<qreal>(column) * charWidth_;
  };

  // The caret lies before the anchor when the selection was made backwards.
  const TTextPos from = std::min(anchor_, caret_);
  const TTextPos to = std::max(anchor_, caret_);
  const size_t count = Lines.Count();
  std::string inView;
  QList<quint32> glyphs;
  QList<QPointF> positions;
  int y = kMargin;
  for (size_t line = TopLine(); line < count && y < height; ++line, y += lineHeight_) {
    const StoredLine stored = Lines[line];
    const LinePieces shown = stored.Shown();
    const size_t length = shown.Length();
    // A line that ends left of the view gets begin equal to end, and so no text.
    const size_t begin = std::min(firstColumn, length);
    const size_t end = std::min(firstColumn + columnsInView, length);
    inView.clear();
    shown.AppendColumns(inView, begin, end);
    // The selected columns of this line; a selected line end shows as half a character.
    size_t selBegin = 0, selEnd = 0;
    bool lineEndSelected = false;
    if (HasSelection() && line >= from.line && line <= to.line) {
      // The columns are cut to the line because the caret may keep one past its end.
      selBegin = line == from.line ? std::min(from.column, length) : 0;
      selEnd = line == to.line ? std::min(to.column, length) : length;
      lineEndSelected = line < to.line;
      // Clipped to the view: a selection may span a hundred thousand columns.
      const qreal left = std::max(xOf(selBegin), qreal{-charWidth_});
      const qreal right = std::min(xOf(selEnd) + (lineEndSelected ? charWidth_ / 2 : 0),
                                   qreal(viewport()->width() + charWidth_));
      if (right > left) painter.fillRect(QRectF(left, y, right - left, lineHeight_), selection);
    }
    // Takes columns of the whole line and cuts them to the part held in inView, whose first
    // character is column `begin`; hence the offset in substr. Each glyph is put at a multiple of
    // charWidth_, which keeps the text in step with the selection and with PosAt.
    const auto drawRun = [&](size_t runBegin, size_t runEnd, const QColor& colour) {
      runBegin = std::max(runBegin, begin);
      runEnd = std::min(runEnd, end);
      if (runBegin >= runEnd) return;
      painter.setPen(colour);
      const std::string_view run =
          std::string_view(inView).substr(runBegin - begin, runEnd - runBegin);
      glyphs.clear();
      positions.clear();
      for (size_t i = 0; i < run.size(); ++i) {
        const quint32 glyph = glyphOf_[static_cast<unsigned char>(run[i])];
        // Stopping early leaves fewer glyphs than characters, and the comparison below then sends
        // the whole run to drawText.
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
    // The line is drawn in up to three runs: before, in and after the selection. If only the line
    // end is selected, as on an empty line, selBegin equals selEnd and one run in the plain colour
    // does.
    if (selBegin < selEnd) {
      drawRun(begin, selBegin, text);
      drawRun(selBegin, selEnd, selectedText);
      drawRun(selEnd, end, text);
    } else {
      drawRun(begin, end, text);
    }
  }
  if (count == 0) PaintHint(painter);
}

void TMemo::SetHint(const QString& hint) {
  hint_ = hint;
  viewport()->update();
}

void TMemo::PaintHint(QPainter& painter) {
  if (hint_.isEmpty()) return;
  painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
  // The hint is shown in the parent's font, not in that of the listing; the painter gets the box's
  // own font back at the end.
  painter.setFont(parentWidget() ? parentWidget()->font() : font());
  painter.drawText(viewport()->rect().adjusted(kMargin, kMargin, -kMargin, -kMargin),
                   Qt::AlignCenter | Qt::TextWordWrap, hint_);
  painter.setFont(font());
}

// The note has a band of its own below the viewport, made when the first note is set and only
// hidden when the note is emptied. The bottom margin makes room for it, so it covers no lines.
void TMemo::SetCornerNote(const QString& note) {
  if (note == cornerNote_) return;
  cornerNote_ = note;
  if (note.isEmpty()) {
    if (noteBand_ != nullptr) noteBand_->hide();
    setViewportMargins(0, 0, 0, 0);
    return;
  }
  if (noteBand_ == nullptr) {
    noteBand_ = new QLabel(this);
    noteBand_->setObjectName("CornerNote");
    noteBand_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    noteBand_->setContentsMargins(kMargin, 0, kMargin, 0);
    noteBand_->setAutoFillBackground(true);
    noteBand_->setBackgroundRole(QPalette::ToolTipBase);
    noteBand_->setForegroundRole(QPalette::ToolTipText);
    if (parentWidget() != nullptr) noteBand_->setFont(parentWidget()->font());
  }
  noteBand_->setText(note);
  // Set before PlaceNoteBand, which takes the height of the band from this margin.
  setViewportMargins(0, 0, 0, noteBand_->fontMetrics().height() + kMargin);
  PlaceNoteBand();
  noteBand_->show();
}

void TMemo::PlaceNoteBand() {
  if (noteBand_ == nullptr) return;
  const QRect view = viewport()->geometry();
  // QRect::bottom() is the last row inside the rectangle, so the band begins one row below it.
  noteBand_->setGeometry(view.left(), view.bottom() + 1, view.width(), viewportMargins().bottom());
}

// --- selection and copying --------------------------------------------------------------------

TTextPos TMemo::Clamped(TTextPos pos) const {
  const size_t count = Lines.Count();
  if (count == 0) return {};
  // The line is cut first, since the column is then measured against that line; the other way
  // round, a line past the end would be read from the store.
  pos.line = std::min(pos.line, count - 1);
  pos.column = std::min(pos.column, ShownLength(pos.line));
  return pos;
}

TTextPos TMemo::EndOfText() const {
  const size_t count = Lines.Count();
  return count == 0 ? TTextPos{} : TTextPos{count - 1, ShownLength(count - 1)};
}

// Only sets and repaints the selection. Scrolling to it and offering it to other programs are left
// to the callers.
void TMemo::Select(TTextPos anchor, TTextPos caret) {
  anchor_ = Clamped(anchor);
  caret_ = Clamped(caret);
  viewport()->update();
}

void TMemo::OfferSelection() {
  QClipboard* const clipboard = QApplication::clipboard();
  if (!clipboard->supportsSelection() || !HasSelection()) return;
  // A selection too long to copy is not offered either: pasting it would make its text whole.
  if (LengthBetween(SelectionStart(), SelectionEnd(), CopyLimit) > CopyLimit) return;
  // The clipboard takes ownership of the object. Its places are fixed here, so a changed selection
  // has to be offered again, as the key and mouse handlers do.
  clipboard->setMimeData(new OfferedSelection(this, SelectionStart(), SelectionEnd()),
                         QClipboard::Selection);
}

void TMemo::SelectAll() {
  Select({}, EndOfText());
  OfferSelection();
}

QString TMemo::SelectedText() const {
  return TextBetween(SelectionStart(), SelectionEnd());
}

QString TMemo::Text() const {
  return TextBetween({}, EndOfText());
}

namespace {
// The columns of a shown line from `from` to `to`, as characters.
QChar* WriteColumns(QChar* out, const LinePieces& shown, size_t from, size_t to) {
  // A shown line is made of lead, spaces and text, and each part gives its share of the range.
  // With a lead of 8 and 4 spaces, the text begins at column 12; columns 6 to 15 then take 2
  // characters from the lead, 4 spaces and 3 characters of the text, 9 in all.
  const size_t spacesBegin = shown.lead.size();
  const size_t textBegin = spacesBegin + shown.spaces;
  if (from < spacesBegin)
    out = WriteAsQChars(out, shown.lead.substr(from, std::min(to, spacesBegin) - from));
  for (size_t column = std::max(from, spacesBegin); column < std::min(to, textBegin); ++column)
    *out++ = QLatin1Char(' ');
  if (to > textBegin) {
    const size_t textFrom = std::max(from, textBegin) - textBegin;
    out = WriteAsQChars(out, shown.text.substr(textFrom, to - textBegin - textFrom));
  }
  // The place after the last character written, where the caller goes on.
  return out;
}
}  // namespace

size_t TMemo::LengthBetween(TTextPos from, TTextPos to, size_t limit) const {
  if (from >= to) return 0;
  size_t length = to.line - from.line;  // the line ends
  // Stops once the limit is passed, so a huge selection isn't measured to its end. A result above
  // the limit therefore says only that it is too long, not how long it is.
  for (size_t line = from.line; line <= to.line && length <= limit; ++line) {
    const size_t shown = ShownLength(line);
    const size_t begin = line == from.line ? std::min(from.column, shown) : 0;
    const size_t end = line == to.line ? std::min(to.column, shown) : shown;
    length += end - std::min(begin, end);
  }
  return length;
}

// Line feeds go between the lines, with none after the last. The columns are cut here just as in
// LengthBetween, and this must stay so: the buffer has exactly the length measured there, starts
// uninitialised and is filled through a bare pointer.
QString TMemo::TextBetween(TTextPos from, TTextPos to) const {
  if (from >= to) return {};
  // Measured first so that millions of lines become one allocation.
  QString text(static_cast<qsizetype>(LengthBetween(from, to)), Qt::Uninitialized);
  QChar* out = text.data();
  for (size_t line = from.line; line <= to.line; ++line) {
    if (line > from.line) *out++ = QLatin1Char('\n');
    const StoredLine stored = Lines[line];
    const LinePieces shown = stored.Shown();
    const size_t length = shown.Length();
    const size_t begin = line == from.line ? std::min(from.column, length) : 0;
    const size_t end = line == to.line ? std::min(to.column, length) : length;
    if (begin < end) out = WriteColumns(out, shown, begin, end);
  }
  return text;
}

void TMemo::CopyToClipboard() {
  if (!HasSelection()) return;
  // Measured without passing CopyLimit, because the message below tells the user the number of
  // characters.
  const size_t length = LengthBetween(SelectionStart(), SelectionEnd());
  if (length <= CopyLimit) {
    QApplication::clipboard()->setText(SelectedText());
    return;
  }
  // Too much for the clipboard: a copy this size would hold the window for seconds and take
  // gigabytes, and hardly a program could take it from there.
  const QString title = Application != nullptr ? QString::fromStdString(Application->Title) : "";
  const QString text =
      QStringLiteral("The selection holds %L1 characters: too many to copy (at most %L2).")
          .arg(static_cast<qulonglong>(length))
          .arg(static_cast<qulonglong>(CopyLimit));
  QMessageBox box(QMessageBox::Information, title, text, QMessageBox::NoButton, this);
  // With no handler to save the selection, the box can only tell the user and offers no choice.
  if (!OnSaveSelection) {
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return;
  }
  box.setInformativeText(QStringLiteral("Save it to a file instead?"));
  box.setStandardButtons(QMessageBox::Save | QMessageBox::Cancel);
  box.setDefaultButton(QMessageBox::Save);
  if (box.exec() == QMessageBox::Save) OnSaveSelection();
}

// --- finding -----------------------------------------------------------------------------------

TFindResult TMemo::Find(const QString& text, bool forward) {
  const LineSearch search(text);
  const size_t count = Lines.Count();
  if (!search.CanMatch() || count == 0) return TFindResult::NotFound;
  // From the end of the selection onwards, or from its start backwards, so that the match
  // selected last is passed over.
  const TTextPos start =
      HasSelection() ? (forward ? SelectionEnd() : SelectionStart()) : Clamped(KeyboardCaret());
  // The end of the match is brought into view first and its start second, so that the start wins
  // when the match is wider than the view.
  const auto found = [&](size_t line, size_t column, bool wrapped) {
    Select({line, column}, {line, column + search.Length()});
    EnsureVisible({line, column + search.Length()});
    EnsureVisible({line, column});
    return wrapped ? TFindResult::FoundAfterWrapping : TFindResult::Found;
  };
  const auto inLine = [&](size_t line, size_t from, size_t to) {
    return search.Find(Lines[line].Shown(), from, to, forward);
  };
  if (forward) {
    if (const auto at = inLine(start.line, start.column, SIZE_MAX))
      return found(start.line, *at, false);
    for (size_t line = start.line + 1; line < count; ++line)
      if (const auto at = inLine(line, 0, SIZE_MAX)) return found(line, *at, false);
    for (size_t line = 0; line < start.line; ++line)
      if (const auto at = inLine(line, 0, SIZE_MAX)) return found(line, *at, true);
    if (const auto at = inLine(start.line, 0, start.column)) return found(start.line, *at, true);
  } else {
    if (const auto at = inLine(start.line, 0, start.column)) return found(start.line, *at, false);
    for (size_t line = start.line; line-- > 0;)
      if (const auto at = inLine(line, 0, SIZE_MAX)) return found(line, *at, false);
    for (size_t line = count; --line > start.line;)
      if (const auto at = inLine(line, 0, SIZE_MAX)) return found(line, *at, true);
    if (const auto at = inLine(start.line, start.column, SIZE_MAX))
      return found(start.line, *at, true);
  }
  return TFindResult::NotFound;
}

void TMemo::GoToLine(size_t line) {
  if (Lines.Count() == 0) return;
  line = std::min(line, Lines.Count() - 1);
  // Brings the scroll range up to the lines just added; otherwise setValue below would be cut to
  // the old maximum.
  Flush();
  // The caret goes to the start of the line and the anchor to its end, so the whole line is
  // selected while the caret stays at column 0.
  Select({line, ShownLength(line)}, {line, 0});
  const size_t visible = VisibleLines();
  verticalScrollBar()->setValue(ClampToInt(line > visible / 2 ? line - visible / 2 : 0));
  horizontalScrollBar()->setValue(0);
  viewport()->update();
}

// --- keys -------------------------------------------------------------------------------------

TTextPos TMemo::KeyboardCaret() const {
  // With nothing selected and the caret scrolled out of view, keys and searches start from the
  // first line in view, where the user is looking, instead of jumping back to the old caret.
  const size_t top = TopLine();
  const bool caretInView = caret_.line >= top && caret_.line < top + VisibleLines();
  return HasSelection() || caretInView ? caret_ : Clamped({top, 0});
}

void TMemo::MoveCaret(TTextPos to, bool extend) {
  const size_t count = Lines.Count();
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
  // The column is cut to the line here, or a caret kept past a short line would scroll the view
  // into blank space.
  const int x = static_cast<int>(static_cast<qreal>(Clamped(pos).column) * charWidth_);
  const int room = viewport()->width() - 2 * kMargin;
  if (x < horizontal->value())
    horizontal->setValue(x);
  else if (x > horizontal->value() + room)
    horizontal->setValue(x - room + static_cast<int>(std::ceil(charWidth_)));
}

void TMemo::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Copy) return CopyToClipboard();
  if (event == QKeySequence::SelectAll) return SelectAll();

  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const bool control = event->modifiers() & Qt::ControlModifier;
  QScrollBar* const vertical = verticalScrollBar();
  QScrollBar* const horizontal = horizontalScrollBar();
  const TTextPos caret = KeyboardCaret();
  // If `caret` is not caret_, it is the top line in view chosen by KeyboardCaret, and a new
  // selection starts there; otherwise the anchor stays and the selection grows or shrinks. A line
  // past the end is cut by MoveCaret.
  const auto extendTo = [&](TTextPos to) {
    if (caret != caret_) anchor_ = caret_ = caret;
    MoveCaret(to, true);
    OfferSelection();
  };
  const size_t page = VisibleLines();
  // Without Shift the arrow and page keys only scroll and leave the selection alone; with Shift
  // they move its caret end.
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
      // A column kept past the line's end is cut first, so that one step left always moves by a
      // character that is there. At column 0 the step goes to the end of the line above.
      const TTextPos at = Clamped(caret);
      if (at.column > 0) return extendTo({at.line, at.column - 1});
      if (at.line > 0) return extendTo({at.line - 1, ShownLength(at.line - 1)});
      return;
    }
    case Qt::Key_Right: {
      if (!shift) return horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      if (Lines.Count() == 0) return;
      const TTextPos at = Clamped(caret);
      if (at.column < ShownLength(at.line)) return extendTo({at.line, at.column + 1});
      if (at.line + 1 < Lines.Count()) return extendTo({at.line + 1, 0});
      return;
    }
    case Qt::Key_Home:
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
  // floor rather than integer division, which rounds towards zero: with lines of 16, y = -10 gives
  // -14 / 16, so -1, the line above the view. A drag past the top edge needs that; integer
  // division would give 0.
  const long long offset =
      static_cast<long long>(std::floor(static_cast<double>(point.y() - kMargin) / lineHeight_));
  const long long line = std::clamp<long long>(static_cast<long long>(TopLine()) + offset, 0,
                                               static_cast<long long>(count - 1));
  // Rounded to the nearest gap between characters. With characters 8 wide and no scroll, x = 21
  // gives 17 / 8, column 2, while x = 25 gives 21 / 8, column 3.
  const double column =
      std::round((point.x() - kMargin + horizontalScrollBar()->value()) / charWidth_);
  TTextPos pos{static_cast<size_t>(line), static_cast<size_t>(std::max(0.0, column))};
  return Clamped(pos);
}

QPoint TMemo::ViewportPointOf(TTextPos pos) const {
  // Signed, because the place may lie above the top line; its point then has a negative y. The
  // point returned is at the middle of the line's height.
  const long long lines = static_cast<long long>(pos.line) - static_cast<long long>(TopLine());
  return {static_cast<int>(std::lround(kMargin - horizontalScrollBar()->value() +
                                       static_cast<qreal>(pos.column) * charWidth_)),
          static_cast<int>(kMargin + lines * lineHeight_ + lineHeight_ / 2)};
}

void TMemo::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  const TTextPos pos = PosAt(event->position().toPoint());
  caret_ = pos;
  // With Shift held the anchor stays, so the click extends the selection to the new place.
  if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = pos;
  selectingWithMouse_ = true;
  lastMousePoint_ = event->position().toPoint();
  viewport()->update();
}

void TMemo::mouseMoveEvent(QMouseEvent* event) {
  if (!selectingWithMouse_ || !(event->buttons() & Qt::LeftButton))
    return QAbstractScrollArea::mouseMoveEvent(event);
  // Kept because AutoScroll goes on with this point while the mouse is held still and sends no
  // events.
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
  // Offered once, when the drag is over, rather than at each move, as every offer measures the
  // selection and makes a new object.
  if (selectingWithMouse_) OfferSelection();
  selectingWithMouse_ = false;
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || Lines.Count() == 0)
    return QAbstractScrollArea::mouseDoubleClickEvent(event);
  const TTextPos at = PosAt(event->position().toPoint());
  const StoredLine stored = Lines[at.line];
  const LinePieces shown = stored.Shown();
  // A column is a gap between characters, so the search starts with the character on either side
  // of it. In "mov eax" a double click at column 5 spreads to 4 and 7 and selects "eax". With no
  // word character on either side, the selection stays empty.
  size_t begin = at.column, end = at.column;
  while (begin > 0 && IsWordCharacter(shown.At(begin - 1))) --begin;
  while (end < shown.Length() && IsWordCharacter(shown.At(end))) ++end;
  Select({at.line, begin}, {at.line, end});
  OfferSelection();
  if (OnLineDoubleClicked) OnLineDoubleClicked(at.line);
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
  // The mouse hasn't moved, but the text under it has, so the caret is worked out again after
  // scrolling; this is what makes the selection grow with each tick.
  caret_ = PosAt(lastMousePoint_);
  viewport()->update();
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* const copy = menu.addAction(QStringLiteral("&Copy"), [this] { CopyToClipboard(); });
  // The actions live only as long as this menu; while it is closed, keyPressEvent answers these
  // keys.
  copy->setShortcut(QKeySequence::Copy);
  copy->setEnabled(HasSelection());
  menu.addSeparator();
  QAction* const selectAll = menu.addAction(QStringLiteral("Select &All"), [this] { SelectAll(); });
  selectAll->setShortcut(QKeySequence::SelectAll);
  selectAll->setEnabled(Lines.Count() > 0);
  if (OnContextMenu) {
    menu.addSeparator();
    // The owner adds its entries before the menu opens. The menu is a local object, gone when this
    // method returns, so no pointer to it or to its actions may be kept.
    OnContextMenu(menu);
  }
  menu.exec(event->globalPos());
}
