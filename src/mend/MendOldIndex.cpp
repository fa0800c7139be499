/*
 * Gathers what idx1 and the standard indexes say of each chunk into one table sorted by chunk
 * header offset, then answers lookups by offset. The constructor does all the reading: idx1 first,
 * then the standard indexes of the form and of each extension, both readers appending to the same
 * entries and to one flag for key frames. Lookups come after that and share a remembered position,
 * so asking in file order is cheap.
 */
#include "mend/MendOldIndex.h"

#include <algorithm>
#include <array>

#include "decoders/AviRecords.h"
#include "decoders/ChunkIds.h"
#include "tree/ChunkBodies.h"
#include "tree/Idx1Base.h"
#include "tree/IndexMatch.h"

namespace brisquen {

MendOldIndex::MendOldIndex(const MendInput& input, const MendPlan& plan) {
  ReadIdx1(input, plan.form, plan.movi);
  ReadStandardIndexes(input, plan.form);
  for (const uint32_t extension : plan.extensions) ReadStandardIndexes(input, extension);
  // Where two entries name one offset, the stable sort keeps the one read first ahead, so idx1
  // wins over a standard index.
  const auto byOffset = [](const Entry& a, const Entry& b) { return a.offset < b.offset; };
  // Writers put their entries in the order of the chunks: most tables need no sorting.
  if (!std::is_sorted(entries_.begin(), entries_.end(), byOffset))
    std::stable_sort(entries_.begin(), entries_.end(), byOffset);
}

// Splits the id to save space: '12dc' becomes stream 12 and the code 'dc', which Id() joins again.
MendOldIndex::Entry MendOldIndex::Make(uint64_t offset, uint32_t size, uint32_t id, bool keyFrame) {
  const int stream = StreamOfDataChunk(id);
  return {offset, size, keyFrame, stream < 0 ? kNoDigits : static_cast<uint8_t>(stream),
          static_cast<uint16_t>(id >> 16)};
}

uint32_t MendOldIndex::Entry::Id() const {
  // Digits that are none give an id of no stream.
  const uint32_t digits =
      stream == kNoDigits ? 0 : (uint32_t{'0'} + stream / 10) | (uint32_t{'0'} + stream % 10) << 8;
  return digits | uint32_t{code} << 16;
}

void MendOldIndex::ReadStandardIndexes(const MendInput& input, uint32_t form) {
  const ChunkTree& tree = input.tree;
  ChunkBodies bodies(input.file);
  // A node's descendants follow it directly and lie deeper, so the first node no deeper than the
  // form ends the walk.
  for (uint32_t i = form + 1; i < tree.Size() && tree[i].depth > tree[form].depth; ++i) {
    if (tree[i].body != BodyKind::OdmlIndex || tree[i].End() > input.file.Size()) continue;
    const IndexTable table = bodies.Entries(tree[i]);
    if (table.kind != IndexTable::Kind::StandardIndex) continue;
    // An entry points at a chunk's body; its size word has bit 31 set for no key frame.
    bodies.ForEachEntry(
        table, [&] { return !input.Stopped(); },
        [&](uint64_t, const IndexEntry& entry) {
          const auto word = static_cast<uint32_t>(entry[StandardIndexEntryField::dwSize]);
          const uint64_t body = table.base + entry[StandardIndexEntryField::dwOffset];
          // A body offset below the header's size would wrap round in the subtraction that
          // follows.
          if (body < kChunkHeaderSize) return;
          entries_.push_back(Make(body - kChunkHeaderSize, word & ~kNotKeyFrame, table.chunkId,
                                  (word & kNotKeyFrame) == 0));
          keyFramesNamed_ = keyFramesNamed_ || entries_.back().keyFrame;
        });
  }
}

void MendOldIndex::ReadIdx1(const MendInput& input, uint32_t form, uint32_t movi) {
  const ChunkTree& tree = input.tree;
  uint32_t idx1 = kNoNode;
  for (uint32_t row = 0; row < tree.ChildCount(form) && idx1 == kNoNode; ++row) {
    const uint32_t child = tree.ChildAt(form, row);
    if (tree[child].id == kIdx1Id) idx1 = child;
  }
  if (idx1 == kNoNode) return;
  ChunkBodies bodies(input.file);
  const IndexTable table = bodies.Entries(tree[idx1]);
  // The base turns the offsets of idx1 into places in the file, which the standard indexes'
  // entries are compared with.
  const uint64_t base = Idx1Base(tree, bodies, table, movi);
  bodies.ForEachEntry(
      table, [&] { return !input.Stopped(); },
      [&](uint64_t, const IndexEntry& entry) {
        const auto flags = static_cast<uint32_t>(entry[Idx1EntryField::dwFlags]);
        // Such an entry names a list, not a data chunk.
        if ((flags & kIdx1ListFlag) != 0) return;
        entries_.push_back(Make(base + entry[Idx1EntryField::dwChunkOffset],
                                static_cast<uint32_t>(entry[Idx1EntryField::dwChunkLength]),
                                static_cast<uint32_t>(entry[Idx1EntryField::ckid]),
                                (flags & kIdx1KeyFrameFlag) != 0));
        keyFramesNamed_ = keyFramesNamed_ || entries_.back().keyFrame;
      });
}

// Finds the first entry at or past the offset and stays on it, so the same offset can be asked
// twice. With entries at 100, 200 and 300, asking for 250 finds nothing and stops at 300; asking
// then for 150 sees 200 behind that place and starts over. It changes `next_` though const, so
// calls must not overlap between threads.
std::optional<MendOldIndex::Entry> MendOldIndex::At(uint64_t offset) const {
  const auto atOrPast = [&](size_t place) { return entries_[place].offset >= offset; };
  // Before the place the last search ended, the search starts from the first entry.
  const size_t from = next_ > 0 && next_ <= entries_.size() && atOrPast(next_ - 1) ? 0 : next_;
  next_ = GallopTo(from, entries_.size(), atOrPast);
  if (next_ == entries_.size() || entries_[next_].offset != offset) return std::nullopt;
  return entries_[next_];
}

}  // namespace brisquen
