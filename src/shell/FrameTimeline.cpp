/*
 * Draws the frames of a file as a strip of one-pixel columns, placed by file offset, and turns a
 * click back into the offset of a frame. SetTree or SetMarks gives the marks and the file size
 * first; SetFrames later refines those marks with what decoding found. X maps offsets to columns
 * for painting, and Choose does the reverse. Both the painting and the searches rely on the marks
 * being sorted by offset.
 */
#include "shell/FrameTimeline.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace brisquen {

namespace {

const QColor kRed(220, 0, 0);

}  // namespace

FrameTimeline::FrameTimeline(QWidget* parent) : QWidget(parent) {
  setObjectName("FrameTimeline");
  setMinimumHeight(28);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setToolTip(
      QStringLiteral("Every frame at its place in the file, key frames marked at the top; red: "
                     "findings and frames that do not decode. Click or drag to select a chunk."));
}

void FrameTimeline::Clear() {
  strip_ = {};
  red_.clear();
  fileSize_ = 0;
  // This value stands for no selection, since offset 0 is a real place.
  selection_ = UINT64_MAX;
  update();
}

void FrameTimeline::SetTree(const ChunkTree& tree, uint64_t fileSize,
                            const std::vector<Finding>& findings,
                            std::span<const uint64_t> keyFrames) {
  SetMarks(MarkFrames(tree, keyFrames), fileSize, findings);
}

void FrameTimeline::SetMarks(StripMarks strip, uint64_t fileSize,
                             const std::vector<Finding>& findings) {
  // Clears the selection too, so it has to be set again after new marks.
  Clear();
  fileSize_ = fileSize;
  strip_ = std::move(strip);
  for (const Finding& finding : findings) red_.push_back(finding.offset);
  update();
}

// Expects the marks to be set already: a frame with no mark at exactly its offset is skipped. The
// findings given replace the earlier red places rather than adding to them.
void FrameTimeline::SetFrames(const std::vector<FrameRecord>& frames, const FindingList& findings) {
  for (const FrameRecord& frame : frames) {
    const auto mark =
        std::lower_bound(strip_.marks.begin(), strip_.marks.end(), frame.offset,
                         [](const Mark& mark, uint64_t offset) { return mark.offset < offset; });
    if (mark == strip_.marks.end() || mark->offset != frame.offset) continue;
    // The codec's word on key frames wins where there is one; otherwise the mark keeps what it
    // had.
    mark->key = frame.codecKey.value_or(mark->key);
    mark->red = frame.checked && !frame.decoded;
  }
  // The marks were changed in place, so the sums over them are made anew before the next paint.
  SumUpBlocks(strip_);
  red_.clear();
  for (const Finding& finding : findings.Listed()) red_.push_back(finding.offset);
  update();
}

void FrameTimeline::SetSelection(uint64_t offset) {
  selection_ = offset;
  update();
}

// With width 101 and a file of 1000 bytes, offset 500 falls on column 50. An offset past the
// file's end gives a column outside the strip, so code that indexes by column clamps it.
int FrameTimeline::X(uint64_t offset) const {
  if (fileSize_ == 0) return 0;
  return static_cast<int>(static_cast<double>(offset) / static_cast<double>(fileSize_) *
                          (width() - 1));
}

void FrameTimeline::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().base());
  if (fileSize_ == 0) return;
  // The tallest mark of each column, and whether one of them is red or a key frame.
  std::vector<int> tallest(static_cast<size_t>(width()), 0);
  std::vector<char> red(tallest.size(), 0), key(tallest.size(), 0);
  const int room = height() - 6;
  // The marks are in file order, so a column's marks follow one another: each column takes the
  // run of marks up to the first of a later column.
  const std::vector<Mark>& marks = strip_.marks;
  const auto column = [&](const Mark& mark) { return std::clamp(X(mark.offset), 0, width() - 1); };
  size_t begin = 0;
  while (begin < marks.size()) {
    const int x = column(marks[begin]);
    // Columns never decrease along the marks, so a binary search finds the end of the run. The
    // mark at `begin` belongs to it, so each round moves on.
    const auto end = static_cast<size_t>(
        std::partition_point(marks.begin() + static_cast<std::ptrdiff_t>(begin), marks.end(),
                             [&](const Mark& mark) { return column(mark) <= x; }) -
        marks.begin());
    Mark sum{marks[begin].offset, 0};
    SumUp(strip_, begin, end, sum);
    const auto at = static_cast<size_t>(x);
    // At height 28 the room is 22: a mark half as large as the largest gets 2 + 10 = 12 pixels,
    // the largest 22. The 2 keeps tiny frames visible, and the 6 pixels above leave space for the
    // key mark.
    tallest[at] = 2 + static_cast<int>(uint64_t{sum.size} * (room - 2) / strip_.largest);
    red[at] = static_cast<char>(sum.red);
    key[at] = static_cast<char>(sum.key);
    begin = end;
  }
  for (const uint64_t offset : red_)
    red[static_cast<size_t>(std::clamp(X(offset), 0, width() - 1))] = 1;
  const QColor frame = palette().text().color();
  const QColor keyColour = palette().highlight().color();
  for (size_t x = 0; x < tallest.size(); ++x) {
    const int column = static_cast<int>(x);
    // Red takes the full height and hides the column's frame and key mark, so one damaged frame
    // among many still shows.
    if (red[x] != 0) {
      painter.fillRect(column, 0, 1, height(), kRed);
      continue;
    }
    if (tallest[x] > 0)
      painter.fillRect(column, height() - tallest[x], 1, tallest[x], key[x] ? keyColour : frame);
    if (key[x] != 0) painter.fillRect(column, 0, 1, 3, keyColour);
  }
  if (selection_ != UINT64_MAX) {
    painter.setPen(palette().highlight().color());
    painter.drawRect(X(selection_) - 1, 0, 2, height() - 1);
  }
}

void FrameTimeline::Choose(int x) {
  const std::vector<Mark>& marks = strip_.marks;
  if (fileSize_ == 0 || !OnChosen || marks.empty()) return;
  // The reverse of X; the divisor is at least 1, for a strip one pixel wide.
  const auto offset = static_cast<uint64_t>(std::clamp(x, 0, width() - 1) /
                                            static_cast<double>(std::max(width() - 1, 1)) *
                                            static_cast<double>(fileSize_));
  // The frame that begins nearest, so that a click between two takes the one it is nearer to.
  auto next = std::lower_bound(marks.begin(), marks.end(), offset,
                               [](const Mark& mark, uint64_t at) { return mark.offset < at; });
  // With marks at 400 and 600, offset 480 goes back to 400, while 500 is a tie and stays at 600.
  // Past the last mark the step back is valid because the marks are not empty.
  if (next == marks.end() ||
      (next != marks.begin() && offset - (next - 1)->offset < next->offset - offset))
    --next;
  OnChosen(next->offset);
}

void FrameTimeline::mousePressEvent(QMouseEvent* event) {
  Choose(static_cast<int>(event->position().x()));
}

void FrameTimeline::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) Choose(static_cast<int>(event->position().x()));
}

}  // namespace brisquen
