#pragma once
// The bodies of a tree's chunks, decoded on demand from the file with the record tables of
// src/decoders: the fields of a header, a text, the entries of an index. Nothing decoded is kept
// in the tree, so a view can decode the rows it shows and a writer can stream what it writes.
//
// One ChunkBodies reads through one file: a consumer on another thread than the reading (the
// structure window's view) opens a TByteFile of its own for it:
//
//   TByteFile file;  file.Open(path);
//   SizedFile sized(file, result.fileSize);
//   ChunkBodies bodies(sized);
//
// A body that the file no longer holds (it shrank, or a read fails) gives fewer fields or
// entries, never an error.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "decoders/AviRecords.h"
#include "decoders/RecordField.h"
#include "structure/ChunkNode.h"
#include "structure/SizedFile.h"

namespace brisquen {

struct DecodedField {
  const RecordField* field;  // its row in the record's table: name and how it is shown
  uint64_t raw;              // its bits as stored
};

// The value of a field among those decoded, none when the body did not hold it (or holds
// another record).
inline std::optional<uint64_t> FieldValue(std::span<const DecodedField> fields,
                                          const RecordField& wanted) {
  for (const DecodedField& field : fields)
    if (field.field == &wanted) return field.raw;
  return std::nullopt;
}
template <FieldHandle Handle>
std::optional<uint64_t> FieldValue(std::span<const DecodedField> fields, Handle handle) {
  return FieldValue(fields, FieldOf(handle));
}

// Where the entries of an index chunk lie and how they read.
struct IndexTable {
  enum class Kind : uint8_t { None, Idx1, SuperIndex, StandardIndex };
  Kind kind = Kind::None;
  const RecordLayout* entry = nullptr;  // the record of one entry
  uint64_t first = 0;                   // the file position of the first entry
  uint32_t stride = 0;                  // bytes from one entry to the next
  uint64_t count = 0;  // the entries there are: whole in the body, and in use for OpenDML
  // OpenDML indexes: the entries in use as nEntriesInUse says, and as many as the body holds.
  uint64_t inUse = 0;
  uint64_t room = 0;
  // A standard index: where its offsets count from (qwBaseOffset) and the id of its chunks.
  uint64_t base = 0;
  uint32_t chunkId = 0;

  // The file position of an entry.
  uint64_t EntryStart(uint64_t number) const { return first + number * stride; }
};

constexpr size_t kMaxEntryFields = 4;

struct IndexEntry {
  uint64_t position = 0;                        // of the entry in the file
  std::array<uint64_t, kMaxEntryFields> raw{};  // each field of the entry's record, in order

  // A field of the entry, by a handle of its table's entry record.
  template <FieldHandle Handle>
  uint64_t operator[](Handle handle) const {
    static_assert(std::is_same_v<Handle, Idx1EntryField> ||
                  std::is_same_v<Handle, SuperIndexEntryField> ||
                  std::is_same_v<Handle, StandardIndexEntryField>);
    return raw[FieldIndex(handle)];
  }
};

class ChunkBodies {
 public:
  // Texts longer than this are cut: no INFO item of a real file comes near it.
  static constexpr size_t kMaxText = 64 * 1024;
  // Index entries read at a time by ForEachEntry.
  static constexpr size_t kEntriesPerRead = 1024;

  explicit ChunkBodies(SizedFile& file) : file_(file) {}
  SizedFile& File() { return file_; }

  // The record that a node's body holds, nullptr for none. An OpenDML index has the header of
  // an index of indexes or of an index of chunks, as its bIndexType says.
  const RecordLayout* RecordOf(const ChunkNode& node);
  // The fields of that record that lie whole in the body and in the file.
  std::vector<DecodedField> Fields(const ChunkNode& node);
  // The text of an INFO item or stream name, up to its first zero byte, in UTF-8.
  std::string Text(const ChunkNode& node);
  // The entries of an idx1 or an OpenDML index; Kind::None for other nodes.
  IndexTable Entries(const ChunkNode& node);
  // Reads entries from the first-th on into `out`; how many it read, which may be fewer than
  // asked (at most a megabyte's worth at a time): 0 only past the last entry the file holds.
  size_t ReadEntries(const IndexTable& table, uint64_t first, std::span<IndexEntry> out);
  // Whether `length` bytes at `offset` are all zero (a disk's lost sector, a pre-allocated
  // tail), read a block at a time as long as goOn() says so; false when a read fails.
  template <typename GoOn>
  bool AllZero(uint64_t offset, uint64_t length, GoOn&& goOn) {
    while (length > 0) {
      if (!goOn()) return false;
      const size_t got = ZeroPrefix(offset, length);
      if (got == 0) return false;
      offset += got;
      length -= got;
    }
    return true;
  }
  // Calls visit(number, entry) for every entry the file holds, read a block at a time, as long
  // as goOn() says so before each block; false when it stopped them.
  template <typename GoOn, typename Visit>
  bool ForEachEntry(const IndexTable& table, GoOn&& goOn, Visit&& visit) {
    std::vector<IndexEntry> entries(kEntriesPerRead);
    for (uint64_t first = 0; first < table.count;) {
      if (!goOn()) return false;
      const size_t got = ReadEntries(table, first, entries);
      if (got == 0) break;
      for (size_t i = 0; i < got; ++i) visit(first + i, entries[i]);
      first += got;
    }
    return true;
  }

 private:
  // Reads up to a block of the `length` bytes at `offset`: how many of them it read, all zero,
  // and 0 when one is not zero or the read fails.
  size_t ZeroPrefix(uint64_t offset, uint64_t length);
  // The first bytes of a body, as many as it, the file and `count` allow.
  size_t ReadBody(const ChunkNode& node, unsigned char* out, size_t count);

  SizedFile& file_;
  std::vector<unsigned char> buffer_;
};

}  // namespace brisquen
