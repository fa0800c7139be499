/*
 * Paints a range of a file as rows of offset, hexadecimal and text, and turns clicks, drags and
 * keys into a cursor and a selection. Show sets the range, the scroll bars and the cursor;
 * painting has Load fill bytes_ for the rows in view, and RowText takes its bytes from there
 * through ByteAt. Clicks, drags and keys move the cursor through SetCursor, which keeps it in the
 * range, scrolls to it and reports it. Until a reader is set, the cells stay blank.
 */
#include "shell/HexPane.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "platform/Charset1252.h"
#include "platform/Format.h"
#include "shell/FocusMark.h"

namespace brisquen {

namespace {

// Columns after the offset's digits: two blanks, 16 bytes of hexadecimal in 48 columns (two
// digits and a blank each, one more blank after the eighth), two blanks, 16 characters.
constexpr int kHexStart = 2;
// 16 cells of 3 make the 48. The extra blank after the eighth byte uses up the one the last byte
// would have: byte 15 stands in columns 48 and 49, and two blanks later the text starts at 52.
constexpr int kHexColumns = 48;
constexpr int kTextStart = kHexStart + kHexColumns + 2;
constexpr int kRowColumns = kTextStart + static_cast<int>(HexPane::kBytesPerRow);

int HexColumnOf(uint64_t byteInRow) {
  return kHexStart + static_cast<int>(byteInRow) * 3 + (byteInRow >= 8 ? 1 : 0);
}

// An unassigned code is known by its mapping to itself. 0x80 maps to the euro sign and shows as
// that, 0x7F is a dot. One character comes back for each byte, which keeps the text column
// aligned.
QChar ShownCharacter(unsigned char byte) {
  if (byte >= 0x20 && byte < 0x7F) return QChar(byte);
  const char16_t c = Cp1252ToUnicode(byte);
  // Control characters, and the five codes the set leaves unassigned, show as a dot.
  return byte < 0xA0 && (byte < 0x80 || c == byte) ? QChar('.') : QChar(c);
}

// `shade` is HexPane::Shade as an int, so the order of that enum fixes the colours. Shade::None
// would get the last colour too; paintEvent skips it beforehand.
QColor ShadeColour(int shade) {
  switch (shade) {
    case 1:
      return QColor(0xCF, 0xE0, 0xFC);  // header
    case 2:
      return QColor(0xEE, 0xF5, 0xE9);  // body
    case 3:
      return QColor(0xE0, 0xE0, 0xE0);  // pad byte
    default:
      return QColor(0xFF, 0xE0, 0x82);  // a field's or an entry's bytes
  }
}

}  // namespace

HexPane::HexPane() {
  setObjectName("HexPane");
  setAccessibleName(QStringLiteral("Bytes"));
  setFocusPolicy(Qt::StrongFocus);
  QFont font(QStringLiteral("Courier New"));
  font.setPixelSize(12);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  setFont(font);
  // Columns lie at multiples of a fractional width, rows at whole pixels. The height is at least 1
  // because VisibleRows and ByteAtPoint divide by it.
  const QFontMetricsF metrics(font);
  charWidth_ = metrics.horizontalAdvance(QLatin1Char('0'));
  lineHeight_ = std::max(1, static_cast<int>(std::ceil(metrics.height())));
  ascent_ = static_cast<int>(std::ceil(metrics.ascent()));
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setSingleStep(static_cast<int>(std::ceil(charWidth_)));
}

void HexPane::SetReader(ByteReader reader) {
  reader_ = std::move(reader);
  bytes_.clear();
}

void HexPane::Show(const Range& range) {
  range_ = range;
  // An end before the beginning becomes an empty range; the unsigned subtractions in RowCount and
  // Load depend on this.
  range_.end = std::max(range_.end, range_.begin);
  showing_ = true;
  bytes_.clear();
  // A scroll bar holds its value inside its range, so the new range has to be set before
  // ScrollToRow below.
  UpdateScrollRange();
  viewport()->update();
  // The byte clicked stays where it is: the window has only selected the row that holds it.
  if (clicking_ && cursor_ >= range_.begin && cursor_ < range_.end) return EnsureVisible(cursor_);
  const bool marked = range_.markEnd > range_.markBegin && range_.markBegin >= range_.begin;
  cursor_ = anchor_ = marked ? range_.markBegin : range_.begin;
  if (marked) {
    // The marked row goes a third of the way down, to show what precedes it: with 30 rows in view,
    // row 50 puts row 40 at the top.
    const uint64_t row = (range_.markBegin - FirstRowStart()) / kBytesPerRow;
    const uint64_t rows = VisibleRows();
    ScrollToRow(row > rows / 3 ? row - rows / 3 : 0);
  } else {
    ScrollToRow(0);
  }
  if (OnCursorMoved) OnCursorMoved(cursor_);
}

// The end is one past the later byte, whichever way the selection ran: anchor 0x25 and cursor 0x20
// give 0x20 to 0x26. With both equal it is one byte.
HexPane::Span HexPane::Selection() const {
  if (!showing_) return {};
  return {std::min(anchor_, cursor_), std::max(anchor_, cursor_) + 1};
}

// Callers may ask for a position outside the range and rely on the clamp: in a range from 0x10 to
// 0x20, Down at 0x18 asks for 0x28 and ends on 0x1F. An empty range is turned away first, as
// std::clamp must not get a lower limit above the upper one.
void HexPane::SetCursor(uint64_t position, bool extend) {
  if (!showing_ || range_.end == range_.begin) return;
  cursor_ = std::clamp(position, range_.begin, range_.end - 1);
  if (!extend) anchor_ = cursor_;
  EnsureVisible(cursor_);
  viewport()->update();
  if (OnCursorMoved) OnCursorMoved(cursor_);
}

// Scrolls no further than needed: with top row 10 and 20 rows in view, row 35 brings row 16 to the
// top, row 5 comes to the top itself, and rows 10 to 29 move nothing.
void HexPane::EnsureVisible(uint64_t position) {
  const uint64_t row = (position - FirstRowStart()) / kBytesPerRow;
  const uint64_t top = TopRow(), rows = VisibleRows();
  if (row < top)
    ScrollToRow(row);
  else if (row >= top + rows)
    ScrollToRow(row - rows + 1);
}

// With characters 7 pixels wide, 8 digits and no scrolling, x = 100 is column 14, or 6 after the
// digits, in byte 1's cell of columns 5 to 7. A point above the viewport is refused, as its row
// would be negative; one below is let through, so a drag past the bottom edge scrolls on.
std::optional<uint64_t> HexPane::ByteAtPoint(QPoint point) const {
  if (!showing_ || point.y() < 0) return std::nullopt;
  const int column =
      static_cast<int>(std::floor((point.x() + horizontalScrollBar()->value()) / charWidth_)) -
      OffsetDigits();
  std::optional<uint64_t> byte;
  for (uint64_t i = 0; i < kBytesPerRow && !byte; ++i) {
    const int hex = HexColumnOf(i);
    if ((column >= hex && column < hex + 3) || column == kTextStart + static_cast<int>(i)) byte = i;
  }
  if (!byte) return std::nullopt;
  const uint64_t row = TopRow() + static_cast<uint64_t>(point.y() / lineHeight_);
  const uint64_t position = FirstRowStart() + row * kBytesPerRow + *byte;
  if (position < range_.begin || position >= range_.end) return std::nullopt;
  return position;
}

void HexPane::Clear() {
  showing_ = false;
  range_ = {};
  bytes_.clear();
  UpdateScrollRange();
  viewport()->update();
}

// Counts from the aligned first row and rounds up: 0x13 to 0x35 touches the rows at 0x10, 0x20 and
// 0x30, so 3.
uint64_t HexPane::RowCount() const {
  if (!showing_) return 0;
  return (range_.end - FirstRowStart() + kBytesPerRow - 1) / kBytesPerRow;
}

uint64_t HexPane::TopRow() const {
  return static_cast<uint64_t>(std::max(0, verticalScrollBar()->value()));
}

uint64_t HexPane::VisibleRows() const {
  return static_cast<uint64_t>(std::max(1, viewport()->height() / lineHeight_));
}

void HexPane::ScrollToRow(uint64_t row) {
  verticalScrollBar()->setValue(static_cast<int>(std::min<uint64_t>(row, INT32_MAX)));
}

// Has to run whenever the range or the viewport's size changes, as the limits depend on both. The
// last top row leaves the view full: 100 rows with 30 in view scroll to 70.
void HexPane::UpdateScrollRange() {
  const uint64_t rows = RowCount();
  const uint64_t visible = VisibleRows();
  // A chunk's size is 32 bits, so its rows fit a scroll bar's range.
  const uint64_t last = rows > visible ? rows - visible : 0;
  verticalScrollBar()->setRange(0, static_cast<int>(std::min<uint64_t>(last, INT32_MAX)));
  verticalScrollBar()->setPageStep(static_cast<int>(visible));
  const int width = static_cast<int>(std::ceil((OffsetDigits() + kRowColumns + 1) * charWidth_));
  horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
}

QSize HexPane::sizeHint() const {
  const int rowWidth = static_cast<int>(std::ceil((8 + kRowColumns + 1) * charWidth_));
  return {rowWidth + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
          QAbstractScrollArea::sizeHint().height()};
}

// The last offset sets the width for all rows, so that they line up: an end of 0x100000000 still
// needs 8 digits, one byte more needs 9. The limit of 16 also keeps the shift below 64.
int HexPane::OffsetDigits() const {
  int digits = 8;
  const uint64_t last = range_.end > 0 ? range_.end - 1 : 0;
  while (digits < 16 && (last >> (4 * digits)) != 0) ++digits;
  return digits;
}

// bytes_ is one contiguous block, replaced and not extended. The early return, with `rows` at
// least 1, keeps `start` from passing the end, so `count` cannot wrap.
void HexPane::Load(uint64_t firstRow, uint64_t rows) {
  if (!showing_ || firstRow >= RowCount()) return;
  const uint64_t rowsStart = FirstRowStart() + firstRow * kBytesPerRow;
  const uint64_t start = std::max(rowsStart, range_.begin);
  const uint64_t count = std::min(rowsStart + rows * kBytesPerRow, range_.end) - start;
  // Once the view has been read in full, RowText can call Load for each row without another read.
  if (start >= bytesStart_ && start + count <= bytesStart_ + bytes_.size()) return;
  bytesStart_ = start;
  bytes_.resize(static_cast<size_t>(count));
  // A missing reader counts as a failed read. A failed or short read leaves bytes_ shorter, and
  // ByteAt gives nullptr for the rest.
  const int64_t got = reader_ ? reader_(start, bytes_.data(), bytes_.size()) : -1;
  bytes_.resize(got > 0 ? static_cast<size_t>(got) : 0);
  bytesRead_ += bytes_.size();
}

const unsigned char* HexPane::ByteAt(uint64_t position) const {
  if (position < bytesStart_ || position - bytesStart_ >= bytes_.size()) return nullptr;
  return &bytes_[static_cast<size_t>(position - bytesStart_)];
}

// The order of the tests decides: a mark wins over header and body, and each later test relies on
// those before it. A position before the range would come out as header, so paintEvent sifts those
// out.
HexPane::Shade HexPane::ShadeOf(uint64_t position) const {
  if (position >= range_.markBegin && position < range_.markEnd) return Shade::Mark;
  if (position < range_.bodyBegin) return Shade::Header;
  if (position < range_.bodyEnd) return Shade::Body;
  if (position < range_.end) return Shade::Pad;
  return Shade::None;
}

// Starts from blanks and fills in what ByteAt can give, so cells before the range or past a short
// read need no case of their own. Blanks at the end are cut, bytes of 0x20 included.
QString HexPane::RowText(uint64_t row) {
  Load(row, 1);
  if (row >= RowCount()) return {};
  const uint64_t start = FirstRowStart() + row * kBytesPerRow;
  const int digits = OffsetDigits();
  QString text(digits + kRowColumns, QLatin1Char(' '));
  char hex[16];
  WriteHex(hex, start, digits);
  for (int i = 0; i < digits; ++i) text[i] = QLatin1Char(hex[i]);
  for (uint64_t i = 0; i < kBytesPerRow && start + i < range_.end; ++i) {
    const unsigned char* byte = ByteAt(start + i);
    if (byte == nullptr) continue;
    const int column = digits + HexColumnOf(i);
    WriteHex(hex, *byte, 2);
    text[column] = QLatin1Char(hex[0]);
    text[column + 1] = QLatin1Char(hex[1]);
    text[digits + kTextStart + static_cast<int>(i)] = ShownCharacter(*byte);
  }
  while (text.endsWith(QLatin1Char(' '))) text.chop(1);
  return text;
}

// Loads the whole view at once, so that the rows need not each go to the file.
QStringList HexPane::RowsInView() {
  QStringList rows;
  const uint64_t top = TopRow();
  const uint64_t count = std::min(VisibleRows(), RowCount() > top ? RowCount() - top : 0);
  Load(top, count);
  for (uint64_t row = top; row < top + count; ++row) rows << RowText(row);
  return rows;
}

void HexPane::CopyRowsInView() {
  const QStringList rows = RowsInView();
  if (!rows.isEmpty()) QApplication::clipboard()->setText(rows.join(QLatin1Char('\n')));
}

// A selection of several bytes comes first, then the mark, then the whole range. Unlike in
// Selection(), the single byte under the cursor does not count.
HexPane::Span HexPane::SelectedSpan() const {
  if (!showing_) return {};
  if (anchor_ != cursor_) return Selection();
  if (range_.markEnd > range_.markBegin)
    return {range_.markBegin, std::min(range_.markEnd, range_.end)};
  return {range_.begin, range_.end};
}

// Reads from the file and not from bytes_, since the span may reach far beyond the rows in view.
QString HexPane::SelectedBytes(BytesForm form) const {
  const Span span = SelectedSpan();
  if (span.end <= span.begin || !reader_) return {};
  const uint64_t wanted = std::min<uint64_t>(span.end - span.begin, kMostCopiedBytes);
  std::vector<unsigned char> bytes(static_cast<size_t>(wanted));
  const int64_t read = reader_(span.begin, bytes.data(), bytes.size());
  if (read <= 0) return {};
  bytes.resize(static_cast<size_t>(read));
  QString text;
  if (form == BytesForm::Hex) {
    text.reserve(static_cast<qsizetype>(bytes.size() * 3));
    char hex[2];
    for (size_t i = 0; i < bytes.size(); ++i) {
      // Lines break after 16 bytes counted from the start of the span, not where the pane's rows
      // end.
      if (i > 0) text += i % kBytesPerRow == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
      WriteHex(hex, bytes[i], 2);
      text += QLatin1Char(hex[0]);
      text += QLatin1Char(hex[1]);
    }
  } else {
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const unsigned char byte : bytes) text += ShownCharacter(byte);
  }
  return text;
}

void HexPane::CopySelectedBytes(BytesForm form) const {
  const QString text = SelectedBytes(form);
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void HexPane::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), palette().base());
  painter.setFont(font());
  if (!showing_) {
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect(), Qt::AlignCenter,
                     QStringLiteral("Select a chunk to see its bytes"));
    return;
  }
  const uint64_t top = TopRow();
  const uint64_t rows =
      std::min<uint64_t>(VisibleRows() + 1, RowCount() > top ? RowCount() - top : 0);
  Load(top, rows);
  const qreal left = -horizontalScrollBar()->value();
  const int digits = OffsetDigits();
  painter.setPen(palette().color(QPalette::Text));
  for (uint64_t r = 0; r < rows; ++r) {
    const uint64_t row = top + r;
    const int y = static_cast<int>(r) * lineHeight_;
    const uint64_t start = FirstRowStart() + row * kBytesPerRow;
    const Span selected = Selection();
    for (uint64_t i = 0; i < kBytesPerRow && start + i < range_.end; ++i) {
      const Shade shade = start + i < range_.begin ? Shade::None : ShadeOf(start + i);
      if (shade == Shade::None) continue;
      QColor colour = ShadeColour(static_cast<int>(shade));
      if (anchor_ != cursor_ && start + i >= selected.begin && start + i < selected.end)
        colour = palette().color(QPalette::Highlight).lighter(160);
      // The hex cell takes the blank after it, so that a run of shaded bytes reads as one.
      const int hexColumn = digits + HexColumnOf(i);
      // Byte 7 covers both blanks before byte 8; the last byte has none after it to cover.
      const int hexWidth = i == 7 ? 4 : (i == kBytesPerRow - 1 ? 2 : 3);
      painter.fillRect(QRectF(left + hexColumn * charWidth_, y, hexWidth * charWidth_, lineHeight_),
                       colour);
      painter.fillRect(QRectF(left + (digits + kTextStart + static_cast<int>(i)) * charWidth_, y,
                              charWidth_, lineHeight_),
                       colour);
    }
    painter.drawText(QPointF(left, y + ascent_), RowText(row));
    if (cursor_ >= start && cursor_ < start + kBytesPerRow) {
      // The cursor boxes its byte in both columns; filled in the colour of the focus while
      // the pane has it, a thin grey frame while not.
      const uint64_t i = cursor_ - start;
      const bool focused = hasFocus();
      painter.setPen(
          QPen(palette().color(focused ? QPalette::Highlight : QPalette::Mid), focused ? 2 : 1));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(QRectF(left + (digits + HexColumnOf(i)) * charWidth_ - 1, y,
                              2 * charWidth_ + 2, lineHeight_ - 1));
      painter.drawRect(QRectF(left + (digits + kTextStart + static_cast<int>(i)) * charWidth_, y,
                              charWidth_, lineHeight_ - 1));
      painter.setPen(palette().color(QPalette::Text));
    }
  }
  PaintFocusMark(*this, painter);
}

void HexPane::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollRange();
}

void HexPane::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) return CopyRowsInView();
  const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
  const uint64_t page = VisibleRows() * kBytesPerRow;
  // Stops at 0, where the unsigned offset would wrap: 5 back by 16 gives 0, which SetCursor raises
  // to the start of the range.
  const auto back = [this](uint64_t by) { return cursor_ > by ? cursor_ - by : 0; };
  switch (event->key()) {
    case Qt::Key_Left:
      return SetCursor(back(1), extend);
    case Qt::Key_Right:
      return SetCursor(cursor_ + 1, extend);
    case Qt::Key_Up:
      return SetCursor(back(kBytesPerRow), extend);
    case Qt::Key_Down:
      return SetCursor(cursor_ + kBytesPerRow, extend);
    case Qt::Key_PageUp:
      return SetCursor(back(page), extend);
    case Qt::Key_PageDown:
      return SetCursor(cursor_ + page, extend);
    case Qt::Key_Home:
      return SetCursor(range_.begin, extend);
    case Qt::Key_End:
      return SetCursor(range_.end > 0 ? range_.end - 1 : 0, extend);
    default:
      return QAbstractScrollArea::keyPressEvent(event);
  }
}

void HexPane::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  const std::optional<uint64_t> byte = ByteAtPoint(event->position().toPoint());
  if (!byte) return;
  SetCursor(*byte, event->modifiers().testFlag(Qt::ShiftModifier));
  if (!OnByteClicked) return;
  // Set only around the callback: a Show made inside it keeps the cursor, one that comes later
  // places it anew.
  clicking_ = true;
  OnByteClicked(*byte);
  clicking_ = false;
}

void HexPane::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  if (const std::optional<uint64_t> byte = ByteAtPoint(event->position().toPoint()))
    SetCursor(*byte, true);
}

void HexPane::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void HexPane::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void HexPane::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* const copy =
      menu.addAction(QStringLiteral("&Copy Rows in View"), [this] { CopyRowsInView(); });
  copy->setShortcut(QKeySequence::Copy);
  copy->setEnabled(showing_);
  // The same order as in SelectedSpan, so that the label names what will be copied.
  const bool selected = anchor_ != cursor_;
  const bool marked = range_.markEnd > range_.markBegin;
  const auto label = [&](const char* form) {
    return QStringLiteral("Copy %1 Bytes as %2")
        .arg(selected ? QStringLiteral("Selected")
             : marked ? QStringLiteral("Marked")
                      : QStringLiteral("Chunk"),
             QString::fromLatin1(form));
  };
  for (const auto& [text, form] :
       {std::pair{label("&Hex"), BytesForm::Hex}, std::pair{label("&Text"), BytesForm::Text}}) {
    // The form is copied into the action, because the list this loop walks is gone when the menu
    // runs.
    QAction* const bytes = menu.addAction(text, [this, form = form] { CopySelectedBytes(form); });
    bytes->setEnabled(showing_);
  }
  menu.exec(event->globalPos());
}

}  // namespace brisquen
