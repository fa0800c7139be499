#pragma once
// The structure tree's columns, a row each: its header, what its cell shows on each kind of row
// (a chunk; a field of the chunk's record; an entry of its index table; the row that counts the
// entries not shown), how the cell is laid out, and what the tree's CSV export writes of it. A
// column is added by adding its row.

#include <QVariant>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tree/BodyRowCache.h"

namespace brisquen {

struct ChunkRow {
  const ChunkNode& chunk;
  uint32_t node;
  BodyRowCache& bodies;
};

struct FieldRow {
  const DecodedField& field;
  uint64_t bodyStart;  // of its chunk
};

struct EntryRow {
  uint32_t node;
  uint64_t entry;
  const IndexTable& table;
  BodyRowCache& bodies;
};

// The last row under an index that shows fewer entries than it has: it counts the others.
struct UnshownEntriesRow {
  const BodyRows& rows;
};

template <typename Row>
QVariant EmptyCell(const Row& /*row*/) {
  return {};
}

// The columns that other code names, by what they show, wherever their rows stand.
enum class NamedColumn : uint8_t {
  None,
  Id,
  Type,
  Offset,
  Size,
  Value,  // the last
};

// A column of the tree's CSV export (StructureCsv.h): its header and its text for a chunk.
struct CsvColumn {
  std::string_view header;
  std::string (*text)(const ChunkNode&);
};

struct TreeColumn {
  std::u16string_view header;
  NamedColumn named = NamedColumn::None;
  QVariant (*chunk)(const ChunkRow&) = EmptyCell<ChunkRow>;
  QVariant (*field)(const FieldRow&) = EmptyCell<FieldRow>;
  QVariant (*entry)(const EntryRow&) = EmptyCell<EntryRow>;
  QVariant (*unshown)(const UnshownEntriesRow&) = EmptyCell<UnshownEntriesRow>;
  Qt::Alignment alignment = {};         // none: the view's own
  bool numbers = false;                 // shown in a fixed-pitch font, so that they line up
  bool marks = false;                   // carries the mark of a finding, its icon and its tip
  std::span<const CsvColumn> csv = {};  // what the CSV export writes of it, if anything
};

std::span<const TreeColumn> TreeColumns();
// Where the named column stands among them; -1 for None.
int ColumnOf(NamedColumn named);

}  // namespace brisquen
