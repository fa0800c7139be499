// The structure window showing a place in the file: the row of a finding or of an offset
// searched, with the bytes concerned marked in the hex pane and brought into view.

#include <QTreeView>

#include "shell/CursorValues.h"
#include "shell/FindingsList.h"
#include "shell/HexPane.h"
#include "shell/StructureWindow.h"

namespace brisquen {

void StructureWindow::ShowFinding(const Finding& finding) {
  const FindingPlace& place = finding.place;
  QModelIndex fieldRow;
  if (place.field != nullptr && finding.node < model_.Tree().Size()) {
    // The field's row is the one that shows its bytes.
    const QModelIndex chunk = model_.ReachNode(finding.node);
    const uint64_t fieldAt = model_.Tree()[finding.node].BodyStart() + place.field->offset;
    for (int row = 0; row < model_.rowCount(chunk) && !fieldRow.isValid(); ++row) {
      const QModelIndex child = model_.index(row, ColumnOf(NamedColumn::Id), chunk);
      const ChunkTreeModel::RowTarget target = model_.TargetOf(child);
      if (target.end > target.begin && target.begin == fieldAt) fieldRow = child;
    }
  }
  if (fieldRow.isValid())
    SelectIndex(fieldRow);
  else if (SelectAt(finding.offset) == kNoNode)
    SelectNode(finding.node, finding.offset);
  if (place.end > place.begin) MarkBytes(place.begin, place.end);
}

void StructureWindow::MarkBytes(uint64_t begin, uint64_t end) {
  HexPane::Range range = Bytes->Shown();
  // Only within the bytes shown: the row selected holds them, or they lie past the file.
  if (Bytes->RowCount() == 0 || begin < range.begin || begin >= range.end) return;
  range.markBegin = begin;
  range.markEnd = std::min(end, range.end);
  Bytes->Show(range);
}

void StructureWindow::MarkOffset(uint64_t offset) {
  const HexPane::Range& shown = Bytes->Shown();
  // A field's or an entry's row marks its own bytes; a chunk's row the byte searched.
  if (shown.markEnd <= shown.markBegin) MarkBytes(offset, offset + 1);
  Bytes->SetCursor(offset);
}

void StructureWindow::SelectByte(uint64_t offset) {
  const uint32_t node = CurrentNode();
  const ChunkTree& tree = model_.Tree();
  if (node != kNoNode && offset >= tree[node].offset && offset < tree[node].PaddedEnd()) {
    // A field of the chunk shown, or one of its index entries: few rows, or one looked up.
    const QModelIndex chunk = model_.ReachNode(node);
    if (const std::optional<uint64_t> entry = model_.EntryAt(node, offset))
      return SelectIndex(model_.IndexOfEntry(node, *entry));
    for (int row = 0; row < model_.rowCount(chunk); ++row) {
      const QModelIndex child = model_.index(row, ColumnOf(NamedColumn::Id), chunk);
      const ChunkTreeModel::RowTarget target = model_.TargetOf(child);
      if (target.node != node) break;  // the chunks it holds follow its fields
      if (offset >= target.begin && offset < target.end) return SelectIndex(child);
    }
  }
  // A chunk inside the one shown, or the one shown itself.
  SelectAt(offset);
}

void StructureWindow::ShowValuesAt(uint64_t offset) {
  unsigned char bytes[8];
  const int64_t read = viewed_.Read(offset, bytes, sizeof bytes);
  Values->ShowAt(offset, std::span<const unsigned char>(
                             bytes, static_cast<size_t>(std::max<int64_t>(0, read))));
}

}  // namespace brisquen
