#include "scanner/DispatchTable.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "decoders/FourCC.h"
#include "decoders/LittleEndian.h"

namespace brisquen {

namespace {

unsigned char FoldAscii(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

bool HasZeroByte(uint32_t id) {
  return ((id - 0x01010101u) & ~id & 0x80808080u) != 0;
}

// Each pattern as a folded 32-bit value and the mask of the bytes it fixes, so that matching
// an id against a row is one AND and one comparison. Most ids a walk reads are stepped over,
// so two bit sets of the first and the last two characters that any row fixes turn nearly
// all of them away before the rows are tried.
struct CompiledTable {
  struct Row {
    uint32_t value = 0;
    uint32_t mask = 0;
    const CatalogueRow* row = nullptr;
  };
  std::vector<Row> rows;        // the catalogue's rows that the listing knows, in order
  std::bitset<65536> lastTwo;   // of rows that fix the last two characters
  std::bitset<65536> firstTwo;  // of rows that leave them open

  CompiledTable() {
    for (const CatalogueRow& row : ChunkCatalogue()) {
      if (row.kind == ChunkKind::Unlisted) continue;
      Row compiled{.row = &row};
      for (size_t i = 0; i < 4; ++i) {
        const auto c = static_cast<unsigned char>(row.pattern[i]);
        if (c == '?') continue;
        compiled.value |= uint32_t{FoldAscii(c)} << (8 * i);
        compiled.mask |= uint32_t{0xFF} << (8 * i);
      }
      if ((compiled.mask >> 16) == 0xFFFF)
        lastTwo.set(compiled.value >> 16);
      else
        firstTwo.set(compiled.value & 0xFFFF);
      rows.push_back(compiled);
    }
  }

  bool MayMatch(uint32_t folded) const {
    return lastTwo.test(folded >> 16) || firstTwo.test(folded & 0xFFFF);
  }
};

const CompiledTable kCompiled;

}  // namespace

const CatalogueRow* FindDispatchRow(const unsigned char id[4]) {
  const uint32_t raw = Le32At(id);
  if (HasZeroByte(raw)) return nullptr;
  const uint32_t folded = FoldAsciiId(raw);
  if (!kCompiled.MayMatch(folded)) return nullptr;
  // The ids of a file repeat (00dc, 01wb, ... in every movi): the rows found last are kept,
  // so that most ids cost one look-up instead of a walk down the table.
  struct Found {
    uint32_t folded = 0;  // no id with a zero byte comes here, so 0 is never an id
    const CatalogueRow* row = nullptr;
  };
  thread_local std::array<Found, 16> recent;
  Found& slot = recent[(folded * 0x9E3779B1u) >> 28];
  if (slot.folded == folded) return slot.row;
  const CatalogueRow* row = nullptr;
  for (const CompiledTable::Row& compiled : kCompiled.rows) {
    if ((folded & compiled.mask) == compiled.value) {
      row = compiled.row;
      break;
    }
  }
  slot = {folded, row};
  return row;
}

}  // namespace brisquen
