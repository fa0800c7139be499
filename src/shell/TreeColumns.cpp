/*
 * Fills the cells of the structure tree from one constant table, in which a column names a
 * function for each kind of row it has something to show on. The functions read the row handed to
 * them and turn its numbers and bytes into text; chunk and entry values are fetched through the
 * row's BodyRowCache. TreeColumns gives out a view of the table, which lives as long as the
 * program.
 */
#include "shell/TreeColumns.h"

#include "shell/ChunkTreeModel.h"
#include "shell/NumberTexts.h"
#include "shell/TreeCellTexts.h"

namespace brisquen {

namespace {

QVariant ChunkId(const ChunkRow& row) {
  return IdText(row.chunk.id);
}
QVariant ChunkType(const ChunkRow& row) {
  return row.chunk.IsList() ? IdText(row.chunk.type) : QString();
}
QVariant ChunkOffset(const ChunkRow& row) {
  return OffsetText(row.chunk.offset);
}
QVariant ChunkSize(const ChunkRow& row) {
  return QString::number(row.chunk.size);
}
// The first case that fits decides: a text body shows its text, a list the number of its children,
// an index the number of its entries. Other chunks leave the cell empty.
QVariant ChunkValue(const ChunkRow& row) {
  const ChunkNode& chunk = row.chunk;
  if (chunk.body == BodyKind::Text) return BodyText(row.bodies.Text(row.node));
  if (chunk.IsList()) return CountText(chunk.children, "chunk", "chunks");
  if (chunk.body == BodyKind::Idx1 || chunk.body == BodyKind::OdmlIndex) {
    const BodyRows& rows = row.bodies.Rows(row.node);
    // Without an entry layout there is no count to give. Otherwise the rows shown and those left
    // out add up to the whole: 1000 shown and 200 left count as 1200 entries.
    if (rows.table.entry != nullptr)
      return CountText(rows.entryRows + rows.entriesLeft, "entry", "entries");
  }
  return {};
}

QVariant FieldName(const FieldRow& row) {
  return FieldNameText(*row.field.field);
}
// A field's offset counts from the start of its chunk's body: a body at 0x20 and a field at 4 give
// 0x24.
QVariant FieldOffset(const FieldRow& row) {
  return OffsetText(row.bodyStart + row.field.field->offset);
}
QVariant FieldSize(const FieldRow& row) {
  return QString::number(FieldWidth(row.field.field->form));
}
QVariant FieldValue(const FieldRow& row) {
  return FieldValueText(*row.field.field, row.field.raw);
}

QVariant EntryNumber(const EntryRow& row) {
  return EntryNumberText(row.entry);
}
QVariant EntryOffset(const EntryRow& row) {
  return OffsetText(row.table.EntryStart(row.entry));
}
QVariant EntrySize(const EntryRow& row) {
  return QString::number(row.table.stride);
}
QVariant EntryValue(const EntryRow& row) {
  // A null entry is told in the cell itself, so that the row stays in place with its number and
  // offset.
  const IndexEntry* const read = row.bodies.Entry(row.node, row.entry);
  return read != nullptr ? EntryText(*row.table.entry, *read)
                         : QStringLiteral("(could not be read)");
}

QVariant UnshownCount(const UnshownEntriesRow& row) {
  return CountText(row.rows.entriesLeft, "more entry, not shown", "more entries, not shown");
}

// The position in this table is the column's number. A kind of row not named here keeps EmptyCell,
// so the pointers can be called without a check.
constexpr TreeColumn kColumns[] = {
    {.header = u"Chunk", .chunk = ChunkId, .field = FieldName, .entry = EntryNumber, .marks = true},
    {.header = u"Type", .chunk = ChunkType},
    {.header = u"Offset",
     .chunk = ChunkOffset,
     .field = FieldOffset,
     .entry = EntryOffset,
     .numbers = true},
    {.header = u"Size",
     .chunk = ChunkSize,
     .field = FieldSize,
     .entry = EntrySize,
     .alignment = Qt::AlignRight | Qt::AlignVCenter,
     .numbers = true},
    {.header = u"Value",
     .chunk = ChunkValue,
     .field = FieldValue,
     .entry = EntryValue,
     .unshown = UnshownCount},
};

// The columns the window and the copying name, where the table has them.
static_assert(kColumns[ChunkTreeModel::IdColumn].header == u"Chunk");
static_assert(kColumns[ChunkTreeModel::TypeColumn].header == u"Type");
static_assert(kColumns[ChunkTreeModel::OffsetColumn].header == u"Offset");
static_assert(kColumns[ChunkTreeModel::SizeColumn].header == u"Size");
static_assert(kColumns[ChunkTreeModel::ValueColumn].header == u"Value");

}  // namespace

std::span<const TreeColumn> TreeColumns() {
  return kColumns;
}

}  // namespace brisquen
