/*
 * Decodes chunk bodies from the file anew at each call, choosing the layout by the node's body
 * kind and, for an OpenDML index, by the type byte in its header. Entries describes where an index
 * table lies without reading its entries; ReadEntries then takes that description and reads a run
 * of them. ZeroPrefix, Text and ReadEntries share buffer_, so each overwrites what another left
 * there.
 */
#include "tree/ChunkBodies.h"

#include <algorithm>

#include "decoders/AviRecords.h"
#include "decoders/CatalogueRows.h"
#include "decoders/ChunkCatalogue.h"
#include "decoders/TextBytes.h"

namespace brisquen {

namespace {

constexpr uint64_t kEntryBytesPerRead = 1 << 20;
constexpr uint64_t kZeroBytesPerRead = 1 << 16;

}  // namespace

// Gives how many bytes were read, at most the chunk's size; a failed read counts as none, so
// callers see it as an empty body.
size_t ChunkBodies::ReadBody(const ChunkNode& node, unsigned char* out, size_t count) {
  const int64_t got = file_.ReadUpTo(node.BodyStart(), out, std::min<size_t>(count, node.size));
  return got < 0 ? 0 : static_cast<size_t>(got);
}

ChunkBodies::OdmlIndexHead ChunkBodies::ReadOdmlIndexHead(const ChunkNode& node) {
  OdmlIndexHead head;
  head.have = ReadBody(node, head.bytes, sizeof head.bytes);
  // The type is looked at only if the body reaches it. A shorter body gets the super index layout,
  // and `have` tells callers how much of it is real.
  const bool ofChunks = FieldPresent(IndxHeaderField::bIndexType, head.have) &&
                        ReadField(IndxHeaderField::bIndexType, head.bytes) == kIndexOfChunks;
  head.layout = ofChunks ? &kStandardIndexHeader : &kIndxHeader;
  return head;
}

// Says how many bytes from `offset` are known to be zero, not where the first other byte lies: one
// nonzero byte in the piece read gives 0, as does a failed read. A long run takes several calls,
// since outside a hole one call covers at most 64 KiB.
size_t ChunkBodies::ZeroPrefix(uint64_t offset, uint64_t length) {
  // A hole of the file is zeros, however long, and is not read.
  if (const uint64_t zerosEnd = file_.ZerosEnd(offset); zerosEnd > offset)
    return static_cast<size_t>(std::min(zerosEnd - offset, length));
  buffer_.resize(static_cast<size_t>(std::min(length, kZeroBytesPerRead)));
  if (!file_.ReadAt(offset, buffer_.data(), buffer_.size())) return 0;
  const bool zero =
      std::all_of(buffer_.begin(), buffer_.end(), [](unsigned char b) { return b == 0; });
  return zero ? buffer_.size() : 0;
}

const RecordLayout* ChunkBodies::RecordOf(const ChunkNode& node) {
  switch (node.body) {
    case BodyKind::MainHeader:
    case BodyKind::StreamHeader:
    case BodyKind::OdmlHeader:
    case BodyKind::Record:
      return RecordById(node.id);
    case BodyKind::VideoFormat:
    case BodyKind::AudioFormat:
      return StreamFormatRecord(node.body);
    case BodyKind::OdmlIndex:
      return ReadOdmlIndexHead(node).layout;
    default:
      return nullptr;
  }
}

std::vector<DecodedField> ChunkBodies::Fields(const ChunkNode& node) {
  std::vector<DecodedField> fields;
  const RecordLayout* layout = RecordOf(node);
  if (layout == nullptr) return fields;
  unsigned char record[kLargestRecord];
  // Bounded by the array as well as by the layout; `have` may still be less when the chunk is
  // short.
  const size_t have = ReadBody(node, record, std::min(sizeof record, layout->size));
  DecodeRecord(*layout, record, have, [&](const RecordField& field, uint64_t raw) {
    // Keeps a pointer to the layout's field, so the layout must outlive the result.
    fields.push_back({&field, raw});
  });
  return fields;
}

std::string ChunkBodies::Text(const ChunkNode& node) {
  if (node.body != BodyKind::Text) return {};
  buffer_.resize(std::min<size_t>(node.size, kMaxText));
  const size_t got = ReadBody(node, buffer_.data(), buffer_.size());
  // Only the bytes just read count: after a short read the rest of the buffer is not part of the
  // text.
  return TextAsUtf8(std::string_view(reinterpret_cast<const char*>(buffer_.data()), got));
}

IndexTable ChunkBodies::Entries(const ChunkNode& node) {
  IndexTable table;
  if (node.body == BodyKind::Idx1) {
    table.kind = IndexTable::Kind::Idx1;
    table.entry = &kIdx1Entry;
    table.first = node.BodyStart();
    table.stride = kIdx1EntrySize;
    // The table has no header, so its count comes from the size alone; a partial entry at the end
    // is dropped.
    table.count = table.room = node.size / kIdx1EntrySize;
    return table;
  }
  if (node.body != BodyKind::OdmlIndex) return table;
  const OdmlIndexHead head = ReadOdmlIndexHead(node);
  const unsigned char* const header = head.bytes;
  const bool ofChunks = head.layout == &kStandardIndexHeader;
  const size_t headerSize = head.layout->size;
  // A cut header leaves the table without an entry layout, which ReadEntries takes as no entries.
  // Past this test the header's fields were all read, and node.size is at least headerSize, so the
  // subtraction for `room` cannot wrap.
  if (head.have < headerSize) return table;
  table.kind = ofChunks ? IndexTable::Kind::StandardIndex : IndexTable::Kind::SuperIndex;
  table.entry = ofChunks ? &kStandardIndexEntry : &kSuperIndexEntry;
  table.first = node.BodyStart() + headerSize;
  // wLongsPerEntry gives the stride; a value too small for the record (a field index adds a
  // word, nothing takes one away) is read as the record's size.
  const auto longsPerEntry =
      static_cast<uint32_t>(ReadField(IndxHeaderField::wLongsPerEntry, header));
  // For an 8-byte entry, 3 longs give a stride of 12, while 0 or 1 give 8; the divisions by the
  // stride rely on its never being 0.
  table.stride = std::max<uint32_t>(longsPerEntry * 4, static_cast<uint32_t>(table.entry->size));
  table.inUse = static_cast<uint32_t>(ReadField(IndxHeaderField::nEntriesInUse, header));
  table.room = (node.size - headerSize) / table.stride;
  // The header's claim is capped by the body: 8216 bytes with a 24-byte header and a stride of 8
  // have room for 1024 entries, so a claim of 5000 counts as 1024.
  table.count = std::min(table.inUse, table.room);
  table.chunkId = static_cast<uint32_t>(ReadField(IndxHeaderField::dwChunkId, header));
  if (ofChunks) table.base = ReadField(StandardIndexHeaderField::qwBaseOffset, header);
  return table;
}

// May give fewer entries than asked for, so a caller goes on from first plus the result, and 0
// means none could be read there.
size_t ChunkBodies::ReadEntries(const IndexTable& table, uint64_t first,
                                std::span<IndexEntry> out) {
  if (table.entry == nullptr || first >= table.count || out.empty()) return 0;
  const uint64_t start = table.EntryStart(first);
  // Also keeps the subtraction below from wrapping.
  if (start >= file_.Size()) return 0;
  // No more than the file holds, and no more than a megabyte at a time: a damaged header can
  // claim billions of entries of a quarter megabyte each.
  const uint64_t inFile = (file_.Size() - start) / table.stride;
  // A stride of 16 allows 65536 entries a read, one of 262140 only 4.
  const uint64_t perRead = std::max<uint64_t>(1, kEntryBytesPerRead / table.stride);
  const auto count =
      static_cast<size_t>(std::min({uint64_t{out.size()}, table.count - first, inFile, perRead}));
  if (count == 0) return 0;
  buffer_.resize(count * table.stride);
  const int64_t got = file_.ReadUpTo(start, buffer_.data(), buffer_.size());
  // An entry that a short read cut is left out, and `out` past the returned count is not written.
  const size_t whole = got < 0 ? 0 : static_cast<size_t>(got) / table.stride;
  // Every entry has the same fields: where each lies and how wide it is is looked up once.
  const size_t fieldCount = std::min(table.entry->fields.size(), kMaxEntryFields);
  std::array<size_t, kMaxEntryFields> offsets{};
  std::array<size_t, kMaxEntryFields> widths{};
  bool allWords = true;  // every field 32 bits wide, as in idx1 and standard index entries
  for (size_t k = 0; k < fieldCount; ++k) {
    offsets[k] = table.entry->fields[k].offset;
    widths[k] = FieldWidth(table.entry->fields[k].form);
    allWords = allWords && widths[k] == 4;
  }
  for (size_t i = 0; i < whole; ++i) {
    const unsigned char* bytes = buffer_.data() + i * table.stride;
    IndexEntry& entry = out[i];
    // The entry's place in the file, not in the table.
    entry.position = start + i * table.stride;
    for (size_t k = 0; k < fieldCount; ++k)
      entry.raw[k] = allWords ? Le32At(bytes + offsets[k]) : RawBits(widths[k], bytes + offsets[k]);
  }
  return whole;
}

}  // namespace brisquen
