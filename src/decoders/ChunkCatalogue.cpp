#include "decoders/ChunkCatalogue.h"

#include <array>
#include <string>

#include "decoders/CatalogueRows.h"
#include "decoders/ChunkIds.h"
#include "decoders/FourCC.h"
#include "platform/Format.h"

namespace brisquen {

namespace {

// A row's pattern as the structure reading matches it: the bytes it fixes, and the places where
// it asks for a digit.
struct ExactPattern {
  uint32_t value = 0;
  uint32_t mask = 0;
  uint8_t digits = 0;  // a bit a place

  constexpr ExactPattern() = default;
  constexpr explicit ExactPattern(std::string_view pattern) {
    for (int at = 0; at < 4; ++at) {
      const auto c = static_cast<unsigned char>(pattern[at]);
      if (c == '?') {
        digits |= static_cast<uint8_t>(1 << at);
        continue;
      }
      value |= uint32_t{c} << (8 * at);
      mask |= uint32_t{0xFF} << (8 * at);
    }
  }

  constexpr bool Matches(uint32_t id) const {
    if ((id & mask) != value) return false;
    for (int at = 0; at < 4; ++at)
      if ((digits & (1 << at)) != 0 && !IsDigit(IdChar(id, at))) return false;
    return true;
  }
};

// The structure reading asks for every chunk of a file, frames included, and only the rows that
// say something of a body can answer it: the others give what no row gives.
constexpr bool SaysOfTheBody(const CatalogueRow& row) {
  return row.body != BodyKind::Plain || row.HoldsRecord();
}

struct ExactRow {
  ExactPattern pattern;
  const CatalogueRow* row = nullptr;
};

constexpr size_t kBodyRows = [] {
  size_t count = 0;
  for (const CatalogueRow& row : kCatalogueRows) count += SaysOfTheBody(row) ? 1 : 0;
  return count;
}();

constexpr auto kExactRows = [] {
  std::array<ExactRow, kBodyRows> rows{};
  size_t at = 0;
  for (const CatalogueRow& row : kCatalogueRows)
    if (SaysOfTheBody(row)) rows[at++] = {ExactPattern(row.pattern), &row};
  return rows;
}();

// The bytes that the rows allow at each end of an id, a bit a byte value: a frame's id (00dc)
// is turned away by its last byte without going through the rows.
struct EndBytes {
  std::array<uint64_t, 4> first{};
  std::array<uint64_t, 4> last{};

  static constexpr void Allow(std::array<uint64_t, 4>& set, const ExactPattern& pattern, int at) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      const bool fixed = ((pattern.mask >> (8 * at)) & 0xFF) != 0;
      const bool digit = (pattern.digits & (1 << at)) != 0;
      const bool allowed = fixed   ? byte == ((pattern.value >> (8 * at)) & 0xFF)
                           : digit ? byte >= '0' && byte <= '9'
                                   : true;
      if (allowed) set[byte / 64] |= uint64_t{1} << (byte % 64);
    }
  }
  static constexpr bool Has(const std::array<uint64_t, 4>& set, uint32_t byte) {
    return (set[byte / 64] >> (byte % 64) & 1) != 0;
  }
  constexpr bool MayMatch(uint32_t id) const {
    return Has(first, id & 0xFF) && Has(last, id >> 24);
  }
};

constexpr EndBytes kEndBytes = [] {
  EndBytes ends;
  for (const ExactRow& exact : kExactRows) {
    EndBytes::Allow(ends.first, exact.pattern, 0);
    EndBytes::Allow(ends.last, exact.pattern, 3);
  }
  return ends;
}();

const CatalogueRow* ExactRowOf(uint32_t id) {
  if (!kEndBytes.MayMatch(id)) return nullptr;
  for (const ExactRow& exact : kExactRows)
    if (exact.pattern.Matches(id)) return exact.row;
  return nullptr;
}

}  // namespace

std::span<const CatalogueRow> ChunkCatalogue() {
  return kCatalogueRows;
}

BodyKind BodyKindById(uint32_t id) {
  const CatalogueRow* row = ExactRowOf(id);
  return row != nullptr ? row->body : BodyKind::Plain;
}

const RecordLayout* RecordById(uint32_t id) {
  const CatalogueRow* row = ExactRowOf(id);
  return row != nullptr && row->HoldsRecord() ? row->record : nullptr;
}

BodyKind StreamFormatOf(uint32_t streamType) {
  // Writers spell stream types in either case.
  const uint32_t type = FoldAsciiId(streamType);
  for (const StreamFormatRow& format : kStreamFormats)
    if (type == FoldAsciiId(MakeId(format.streamType))) return format.body;
  return BodyKind::Plain;
}

const RecordLayout* StreamFormatRecord(BodyKind format) {
  for (const StreamFormatRow& row : kStreamFormats)
    if (row.body == format) return row.record;
  return nullptr;
}

}  // namespace brisquen
