#pragma once
// Where a finding lies in the file, set by the rule that makes it: the bytes it concerns (the
// run of skipped bytes, the size field that is wrong, the id that is not RIFF, ...) and, for a
// finding about a header's field, that field, whose row a view selects. A view places a
// finding from this alone, whatever its kind.

#include <cstdint>

#include "decoders/ChunkIds.h"
#include "decoders/RecordField.h"

namespace brisquen {

struct FindingPlace {
  uint64_t begin = 0;  // the bytes marked; begin == end for none
  uint64_t end = 0;
  const RecordField* field = nullptr;  // the field of the finding's chunk to select, if any
};

// The bytes from `begin` to `end`.
constexpr FindingPlace BytesPlace(uint64_t begin, uint64_t end) {
  return {begin, end};
}
// Parts of the header of a chunk at `at`: its id, its size field, the whole header, and a
// list's header with its type.
constexpr FindingPlace IdPlace(uint64_t at) {
  return {at + kChunkIdAt, at + kChunkSizeAt};
}
constexpr FindingPlace SizePlace(uint64_t at) {
  return {at + kChunkSizeAt, at + kChunkHeaderSize};
}
constexpr FindingPlace HeaderPlace(uint64_t at) {
  return {at + kChunkIdAt, at + kChunkHeaderSize};
}
constexpr FindingPlace ListHeaderPlace(uint64_t at) {
  return {at + kChunkIdAt, at + kListHeaderSize};
}
// A field of the record that the finding's chunk holds.
template <FieldHandle Handle>
FindingPlace FieldPlace(Handle handle) {
  return {.field = &FieldOf(handle)};
}
// No bytes of its own: an index entry's finding is placed by the entry's row.
constexpr FindingPlace EntryRowPlace() {
  return {};
}

}  // namespace brisquen
