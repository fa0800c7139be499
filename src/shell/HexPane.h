#pragma once
// The bytes of the chunk selected in the structure window: each row an offset, 16 bytes in
// hexadecimal and the same bytes as Windows-1252 text, the chunk's header shaded apart from
// its body, a field's or an entry's bytes marked. Rows lie on 16-byte boundaries of the file,
// as in any hex viewer, so a byte's column is its offset's last digit. A byte cursor, moved
// with the mouse and the keys, selects bytes with Shift or a drag; a click tells the window
// which byte, so that it selects the field or chunk that holds it. It reads only the rows in
// view when it paints, so a body of a gigabyte scrolls as freely as one of a few bytes.

#include <QAbstractScrollArea>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace brisquen {

class HexPane : public QAbstractScrollArea {
 public:
  static constexpr uint64_t kBytesPerRow = 16;
  // Reads what lies in the file of `count` bytes at `position`: how many, or -1 on failure.
  using ByteReader = std::function<int64_t(uint64_t position, unsigned char* out, size_t count)>;

  // Where the shown bytes lie in the file. Rows start at `begin` rounded down to a multiple of
  // 16; the bytes before it in the first row are blank.
  struct Range {
    uint64_t begin = 0;
    uint64_t bodyBegin = 0;  // the header ends here
    uint64_t bodyEnd = 0;    // the body ends here; a pad byte may follow
    uint64_t end = 0;        // nothing is shown from here on
    uint64_t markBegin = 0;  // a field or an entry: marked and brought into view
    uint64_t markEnd = 0;
  };

  HexPane();

  void SetReader(ByteReader reader);
  void Show(const Range& range);
  void Clear();
  const Range& Shown() const { return range_; }

  uint64_t RowCount() const;
  uint64_t TopRow() const;
  // How many rows the pane shows in full.
  uint64_t VisibleRows() const;
  void ScrollToRow(uint64_t row);
  // A row as the pane paints it: offset, two blanks, the bytes in hexadecimal (a blank between
  // two, two after the eighth), two blanks, the bytes as text; bytes the file does not hold
  // are blank.
  QString RowText(uint64_t row);
  // The rows in view, for copying.
  QStringList RowsInView();
  void CopyRowsInView();
  // The bytes selected: those marked (a field, an entry, what a finding concerns), or else the
  // whole chunk shown; empty when nothing is shown.
  struct Span {
    uint64_t begin = 0;
    uint64_t end = 0;
  };
  Span SelectedSpan() const;
  // Copies of more than this many bytes are cut short.
  static constexpr uint64_t kMostCopiedBytes = uint64_t{16} << 20;
  enum class BytesForm {
    Hex,  // two digits a byte, a blank between two, 16 bytes a line
    Text  // one character a byte as the pane shows it, controls as dots
  };
  QString SelectedBytes(BytesForm form) const;
  void CopySelectedBytes(BytesForm form) const;
  // How many bytes the pane has read from the file since it was made: the rows in view, no more.
  uint64_t BytesRead() const { return bytesRead_; }

  // The byte under the cursor, and the bytes selected from the anchor to the cursor, both
  // ends in. A chunk shown puts the cursor on its marked bytes, or else on its first.
  uint64_t Cursor() const { return cursor_; }
  Span Selection() const;
  // Moves the cursor inside the bytes shown and brings it into view; `extend` keeps the
  // anchor, as Shift does.
  void SetCursor(uint64_t position, bool extend = false);
  // The cursor has moved: its offset.
  std::function<void(uint64_t position)> OnCursorMoved;
  // A byte was clicked: the window selects the row that holds it. The pane keeps its cursor
  // and its scrolling through the Show that follows.
  std::function<void(uint64_t position)> OnByteClicked;

  // Wide enough for a row of a file under 4 GiB with its scroll bar, so that a window opens
  // with every column in view.
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  enum class Shade { None, Header, Body, Pad, Mark };
  void UpdateScrollRange();
  // Makes the bytes of rows [first, first + count) available; the pointer to the byte at a
  // position, or nullptr where the file does not hold it.
  void Load(uint64_t firstRow, uint64_t rows);
  const unsigned char* ByteAt(uint64_t position) const;
  Shade ShadeOf(uint64_t position) const;
  int OffsetDigits() const;
  // The file offset of the first row.
  uint64_t FirstRowStart() const { return range_.begin / kBytesPerRow * kBytesPerRow; }
  // The byte under a point of the viewport, in its hex or text column; none elsewhere.
  std::optional<uint64_t> ByteAtPoint(QPoint point) const;
  void EnsureVisible(uint64_t position);

  ByteReader reader_;
  Range range_;
  bool showing_ = false;
  std::vector<unsigned char> bytes_;  // of the rows loaded last
  uint64_t bytesStart_ = 0;
  uint64_t bytesRead_ = 0;
  qreal charWidth_ = 1;
  int lineHeight_ = 1;
  int ascent_ = 0;
  uint64_t cursor_ = 0;
  uint64_t anchor_ = 0;
  bool clicking_ = false;  // while the window answers a click
};

}  // namespace brisquen
