/*
 * Keeps decoded rows and texts by node index and two pages of entries, all filled on demand from
 * the bodies given to SetBodies. Entry takes the table from Rows, so asking for an entry also
 * decodes the chunk's rows. With no bodies set, empty results come back.
 */
#include "tree/BodyRowCache.h"

#include <algorithm>

namespace brisquen {

namespace {

constexpr size_t kEntriesPerPage = 256;
// Texts are few (INFO items, stream names); a file of thousands of them is read again.
constexpr size_t kMostTexts = 4096;

}  // namespace

std::optional<uint64_t> BodyRows::EntryOfRow(uint64_t row) const {
  // The first test keeps the subtraction from wrapping. With 3 fields and 10 entries, row 3 is
  // entry 0 and row 13 is past the last.
  if (row < fields.size() || row - fields.size() >= entryRows) return std::nullopt;
  return row - fields.size();
}

std::optional<uint64_t> BodyRows::EntryAt(uint64_t offset) const {
  if (table.entry == nullptr || offset < table.first) return std::nullopt;
  const uint64_t entry = (offset - table.first) / table.stride;
  if (entry >= entryRows) return std::nullopt;
  return entry;
}

void BodyRowCache::SetBodies(ChunkBodies* bodies, uint64_t fileSize) {
  bodies_ = bodies;
  fileSize_ = fileSize;
  rows_.clear();
  texts_.clear();
  pages_ = {};
}

// An empty result is kept too. The reference holds until SetBodies, since a map that grows does
// not move its elements.
const BodyRows& BodyRowCache::Rows(uint32_t node) {
  const auto known = rows_.find(node);
  if (known != rows_.end()) return known->second;
  BodyRows rows;
  const ChunkNode& chunk = tree_[node];
  if (bodies_ != nullptr && chunk.body != BodyKind::Plain && chunk.body != BodyKind::List &&
      chunk.body != BodyKind::Text) {
    rows.fields = bodies_->Fields(chunk);
    rows.table = bodies_->Entries(chunk);
    const IndexTable& table = rows.table;
    if (table.entry != nullptr && table.first < fileSize_) {
      // With 100 entries of 16 bytes from offset 200 in a file of 1000 bytes, 50 lie in the file;
      // a limit of 30 shows 30 and leaves 20.
      const uint64_t inFile = std::min(table.count, (fileSize_ - table.first) / table.stride);
      rows.entryRows = std::min(inFile, mostEntryRows_);
      rows.entriesLeft = inFile - rows.entryRows;
    }
  }
  return rows_.emplace(node, std::move(rows)).first->second;
}

const IndexEntry* BodyRowCache::Entry(uint32_t node, uint64_t entry) {
  for (EntryPage& page : pages_) {
    if (page.HasEntry(node, entry)) {
      page.lastUse = ++pageUses_;
      return &page.entries[entry - page.first];
    }
  }
  if (bodies_ == nullptr) return nullptr;
  const IndexTable& table = Rows(node).table;
  // The page used longest ago gives way, so a returned pointer outlives the next miss but not the
  // one after it.
  EntryPage& page = pages_[0].lastUse <= pages_[1].lastUse ? pages_[0] : pages_[1];
  page.node = node;
  page.lastUse = ++pageUses_;
  // The page the entry falls in; where a read gives fewer entries than a page (entries of a
  // damaged width, or the end of the file), a page from the entry itself.
  for (const uint64_t first : {entry - entry % kEntriesPerPage, entry}) {
    // Entry 300 first tries the page from 256, then one from 300 itself.
    page.first = first;
    page.entries.resize(kEntriesPerPage);
    page.entries.resize(bodies_->ReadEntries(table, first, page.entries));
    if (page.HasEntry(node, entry)) return &page.entries[entry - page.first];
  }
  // Neither try reached the entry, so the page is given up and matches no chunk's entry.
  page.node = kNoNode;
  return nullptr;
}

const std::string& BodyRowCache::Text(uint32_t node) {
  static const std::string kNone;
  const auto known = texts_.find(node);
  if (known != texts_.end()) return known->second;
  if (bodies_ == nullptr) return kNone;
  // Ends every reference handed out before.
  if (texts_.size() >= kMostTexts) texts_.clear();
  return texts_.emplace(node, bodies_->Text(tree_[node])).first->second;
}

}  // namespace brisquen
