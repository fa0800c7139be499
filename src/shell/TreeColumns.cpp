/*
 * Defines the structure tree's columns as one table, kColumns, in which each column names the
 * functions that make its cells, one for each kind of row it has a text for: chunk, field, index
 * entry or the row that stands for unshown entries. Those functions take what they need from the
 * row handed to them and share no state. The CSV functions work on a bare ChunkNode instead, so
 * they need no bodies. TreeColumns hands out the table, and ColumnOf finds a column's position by
 * name, so callers need not know the order.
 */
#include "shell/TreeColumns.h"

#include <initializer_list>
#include <iterator>
#include <string>

#include "shell/NumberTexts.h"
#include "shell/TreeCellTexts.h"

namespace brisquen {

namespace {

QVariant ChunkId(const ChunkRow& row) {
  return IdText(row.chunk.id);
}
// Only lists carry a type; the cell of any other chunk stays blank.
QVariant ChunkType(const ChunkRow& row) {
  return row.chunk.IsList() ? IdText(row.chunk.type) : QString();
}
QVariant ChunkOffset(const ChunkRow& row) {
  return OffsetText(row.chunk.offset);
}
QVariant ChunkSize(const ChunkRow& row) {
  return SizeText(row.chunk.size);
}
// The first case that fits wins: the text of a text body, the number of children of a list, the
// number of entries of an index. Other chunks get an empty value.
QVariant ChunkValue(const ChunkRow& row) {
  const ChunkNode& chunk = row.chunk;
  if (chunk.body == BodyKind::Text) return BodyText(row.bodies.Text(row.node));
  if (chunk.IsList()) return CountText(chunk.children, "chunk", "chunks");
  if (chunk.body == BodyKind::Idx1 || chunk.body == BodyKind::OdmlIndex) {
    const BodyRows& rows = row.bodies.Rows(row.node);
    // Without a layout for its entries an index gets no count. Otherwise the count covers the
    // entries with rows and those left out: 1000 rows and 500 left count as 1500.
    if (rows.table.entry != nullptr)
      return CountText(rows.entryRows + rows.entriesLeft, "entry", "entries");
  }
  return {};
}

QVariant FieldName(const FieldRow& row) {
  return FieldNameText(*row.field.field);
}
// A field's offset is relative to the chunk's body: a body at 0x20 with a field at 16 gives 0x30.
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
// The stride is one value for the whole table, so every entry of an index shows the same size.
QVariant EntrySize(const EntryRow& row) {
  return QString::number(row.table.stride);
}
// An entry that cannot be read says so here, while its separate field columns stay blank.
QVariant EntryValue(const EntryRow& row) {
  const IndexEntry* const read = row.bodies.Entry(row.node, row.entry);
  return read != nullptr ? EntryText(*row.table.entry, *read)
                         : QStringLiteral("(could not be read)");
}

// An entry's field in a column of its own, by the names the index records give it: each kind of
// index names its data's place and size its own way.
const RecordField* EntryField(const EntryRow& row, std::initializer_list<std::string_view> names,
                              uint64_t& raw) {
  const IndexEntry* const read = row.bodies.Entry(row.node, row.entry);
  // On this and every other null return `raw` is left untouched, so callers set it beforehand and
  // use it only with a field.
  if (read == nullptr || row.table.entry == nullptr) return nullptr;
  const auto& fields = row.table.entry->fields;
  for (size_t k = 0; k < fields.size() && k < kMaxEntryFields; ++k) {
    // The layout's order decides, not the order of the names: the first field that bears any of
    // them is taken.
    for (const std::string_view name : names) {
      if (fields[k].name != name) continue;
      // Values and fields run in parallel, the k-th value belonging to the k-th field, which is
      // why the loop also stops at kMaxEntryFields.
      raw = read->raw[k];
      return &fields[k];
    }
  }
  return nullptr;
}
// An index whose entries lack the field gets an empty text, so one column can serve every kind of
// index.
QVariant EntryFieldValue(const EntryRow& row, std::initializer_list<std::string_view> names) {
  uint64_t raw = 0;
  const RecordField* const field = EntryField(row, names, raw);
  return field != nullptr ? FieldValueText(*field, raw) : QString();
}
QVariant EntryId(const EntryRow& row) {
  return EntryFieldValue(row, {"ckid"});
}
QVariant EntryFlags(const EntryRow& row) {
  return EntryFieldValue(row, {"dwFlags"});
}
QVariant EntryDataOffset(const EntryRow& row) {
  return EntryFieldValue(row, {"dwChunkOffset", "qwOffset", "dwOffset"});
}
// In decimal and hexadecimal side by side: sizes are compared with both.
QVariant EntryDataSize(const EntryRow& row) {
  uint64_t raw = 0;
  const RecordField* const field = EntryField(row, {"dwChunkLength", "dwSize"}, raw);
  if (field == nullptr) return {};
  // In the 31-bit form the top bit is not part of the size: a raw value of 0x80001000 gives 0x1000
  // here. Other forms keep all 32 bits, and the hexadecimal shown is made from these bits.
  const uint64_t bits = raw & (field->form == FieldForm::Unsigned31 ? 0x7FFFFFFFu : 0xFFFFFFFFu);
  return FieldValueText(*field, raw) + HexAside(bits);
}
QVariant EntryDuration(const EntryRow& row) {
  return EntryFieldValue(row, {"dwDuration"});
}

std::string CsvId(const ChunkNode& node) {
  return IdText(node.id).toStdString();
}
// A type of zero becomes an empty CSV field, not four escaped zero bytes.
std::string CsvType(const ChunkNode& node) {
  return node.type != 0 ? IdText(node.type).toStdString() : std::string();
}
std::string CsvOffset(const ChunkNode& node) {
  return PrefixedHex(node.offset);
}
std::string CsvDecimalOffset(const ChunkNode& node) {
  return std::to_string(node.offset);
}
std::string CsvSize(const ChunkNode& node) {
  return std::to_string(node.size);
}
std::string CsvHexSize(const ChunkNode& node) {
  return PrefixedHex(node.size);
}
// Offsets in hexadecimal as the window shows them and in decimal beside them; sizes the other
// way round.
constexpr CsvColumn kCsvId[] = {{"id", CsvId}};
// Each of these is an array because one column of the tree may write several to the CSV, as the
// offset and the size do.
constexpr CsvColumn kCsvType[] = {{"type", CsvType}};
constexpr CsvColumn kCsvOffset[] = {{"offset", CsvOffset}, {"offset (decimal)", CsvDecimalOffset}};
constexpr CsvColumn kCsvSize[] = {{"size", CsvSize}, {"size (hex)", CsvHexSize}};

// One row stands for all the entries left out, and its only text is their number.
QVariant UnshownCount(const UnshownEntriesRow& row) {
  return CountText(row.rows.entriesLeft, "more entry, not shown", "more entries, not shown");
}

// The order here is the order of the columns and fixes the numbers ColumnOf returns. Columns can
// be moved as long as other code finds them by name.
constexpr TreeColumn kColumns[] = {
    {.header = u"Chunk",
     .named = NamedColumn::Id,
     .chunk = ChunkId,
     .field = FieldName,
     .entry = EntryNumber,
     .marks = true,
     .csv = kCsvId},
    {.header = u"Type", .named = NamedColumn::Type, .chunk = ChunkType, .csv = kCsvType},
    {.header = u"Offset",
     .named = NamedColumn::Offset,
     .chunk = ChunkOffset,
     .field = FieldOffset,
     .entry = EntryOffset,
     .numbers = true,
     .csv = kCsvOffset},
    {.header = u"Size",
     .named = NamedColumn::Size,
     .chunk = ChunkSize,
     .field = FieldSize,
     .entry = EntrySize,
     .alignment = Qt::AlignRight | Qt::AlignVCenter,
     .numbers = true,
     .csv = kCsvSize},
    {.header = u"Value",
     .named = NamedColumn::Value,
     .chunk = ChunkValue,
     .field = FieldValue,
     .entry = EntryValue,
     .unshown = UnshownCount},
    // An index entry's fields, each in a column of its own, after the value that names them all.
    {.header = u"Entry Id", .entry = EntryId},
    {.header = u"Flags", .entry = EntryFlags},
    {.header = u"Data At", .entry = EntryDataOffset, .numbers = true},
    {.header = u"Data Size",
     .entry = EntryDataSize,
     .alignment = Qt::AlignRight | Qt::AlignVCenter,
     .numbers = true},
    {.header = u"Duration", .entry = EntryDuration, .alignment = Qt::AlignRight | Qt::AlignVCenter},
};

// Every column that other code names has a row, and one only.
constexpr bool EveryNamedColumnOnce() {
  // The loop relies on the names from Id to Value being consecutive. A name added after Value is
  // checked only if this bound moves with it.
  for (int n = static_cast<int>(NamedColumn::Id); n <= static_cast<int>(NamedColumn::Value); ++n) {
    int rows = 0;
    for (const TreeColumn& column : kColumns) rows += static_cast<int>(column.named) == n ? 1 : 0;
    if (rows != 1) return false;
  }
  return true;
}
// Checked at compile time: a named column dropped or entered twice stops the build instead of
// sending ColumnOf to a wrong column.
static_assert(EveryNamedColumnOnce());

}  // namespace

std::span<const TreeColumn> TreeColumns() {
  return kColumns;
}

// Offset gives 2 and Value gives 4, counted from zero. None is turned away before the search, so
// that it cannot match a column without a name of its own.
int ColumnOf(NamedColumn named) {
  if (named == NamedColumn::None) return -1;
  for (size_t c = 0; c < std::size(kColumns); ++c)
    if (kColumns[c].named == named) return static_cast<int>(c);
  // Not reached for the names from Id to Value, since the assertion above guarantees each of them
  // a column.
  return -1;
}

}  // namespace brisquen
