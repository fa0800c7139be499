#pragma once
// The rows a view shows under a chunk that is not a list: the fields of its record, then the
// entries of its index table. A chunk's rows are decoded from the file once, when first asked
// for, and its entries are read a page at a time as they are shown, so an idx1 of hundreds of
// thousands of entries costs nothing until it is scrolled through. The texts of INFO items and
// stream names are kept the same way.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tree/ChunkBodies.h"
#include "tree/ChunkTree.h"

namespace brisquen {

struct BodyRows {
  std::vector<DecodedField> fields;
  IndexTable table;
  uint64_t entryRows = 0;    // entries shown
  uint64_t entriesLeft = 0;  // entries that lie in the file but are not shown
  // A last row says how many entries are not shown.
  uint64_t Count() const { return fields.size() + entryRows + (entriesLeft > 0 ? 1 : 0); }
  // The entry shown on a row; nullopt on a field's row and on the row of the entries not shown.
  std::optional<uint64_t> EntryOfRow(uint64_t row) const;
  uint64_t RowOfEntry(uint64_t entry) const { return fields.size() + entry; }
  // The entry shown whose bytes hold `offset`.
  std::optional<uint64_t> EntryAt(uint64_t offset) const;
  uint64_t EntryStart(uint64_t entry) const { return table.EntryStart(entry); }
};

class BodyRowCache {
 public:
  // An index table shows at most this many entries; a last row says how many more it has.
  static constexpr uint64_t kMostEntryRows = uint64_t{1} << 22;

  // The rows of the chunks of `tree`, which may grow while they are kept; an index table shows
  // at most `mostEntryRows` entries.
  explicit BodyRowCache(const ChunkTree& tree, uint64_t mostEntryRows = kMostEntryRows)
      : tree_(tree), mostEntryRows_(mostEntryRows) {}

  // Where the bodies are decoded from, and the size of the file they lie in; nullptr for none.
  // Whatever was decoded before is forgotten.
  void SetBodies(ChunkBodies* bodies, uint64_t fileSize);
  const BodyRows& Rows(uint32_t node);
  // An entry of the node's index table as the file holds it; nullptr where it cannot be read.
  const IndexEntry* Entry(uint32_t node, uint64_t entry);
  // The text of an INFO item or a stream name, in UTF-8.
  const std::string& Text(uint32_t node);

 private:
  // A run of entries read together.
  struct EntryPage {
    uint32_t node = kNoNode;
    uint64_t first = 0;
    std::vector<IndexEntry> entries;
    uint64_t lastUse = 0;
    bool HasEntry(uint32_t n, uint64_t entry) const {
      return n == node && entry >= first && entry - first < entries.size();
    }
  };

  const ChunkTree& tree_;
  const uint64_t mostEntryRows_;
  ChunkBodies* bodies_ = nullptr;
  uint64_t fileSize_ = 0;
  std::unordered_map<uint32_t, BodyRows> rows_;
  std::unordered_map<uint32_t, std::string> texts_;
  // Two, so that a view showing two indexes side by side does not read a page a row.
  std::array<EntryPage, 2> pages_;
  uint64_t pageUses_ = 0;
};

}  // namespace brisquen
