// The rule that names the habits of real writers that players accept, where the reading meets
// one that it reports (WriterHabits.h): one warning for each table, list or chunk.

#include <vector>

#include "decoders/ChunkIds.h"
#include "structure/CheckRules.h"
#include "structure/WriterHabits.h"

namespace brisquen {

namespace {

void PlaceholderEntries(Checking& checking, uint32_t idx1, uint32_t streams) {
  const ChunkTree& tree = checking.tree;
  const IndexTable table = checking.bodies.Entries(tree[idx1]);
  const uint64_t base = Idx1Base(checking, idx1, table);
  uint64_t count = 0;
  IndexEntry first;
  uint64_t firstNumber = 0;
  checking.bodies.ForEachEntry(
      table, [&] { return !checking.Stopped(); },
      [&](uint64_t number, const IndexEntry& entry) {
        if (!IsPlaceholder(tree, entry, base, streams)) return;
        if (count++ == 0) {
          first = entry;
          firstNumber = number;
        }
      });
  // Zeroed entries that leave chunks named by no entry are damage (IndexRules.cpp).
  if (count == 0 || PlaceholdersHideChunks(checking, idx1, table.count, count)) return;
  checking.Found(
      FindingKind::WriterHabit, Severity::Warning, first.position, idx1,
      [&] {
        return "idx1 holds " + Count(count, "entry that stands", "entries that stand") +
               " for no chunk (the first is entry " + std::to_string(firstNumber) + ", " +
               IdLabel(static_cast<uint32_t>(first[Idx1EntryField::ckid])) + " of " +
               Count(static_cast<uint32_t>(first[Idx1EntryField::dwChunkLength]), "byte", "bytes") +
               "): a writer's placeholders, which players skip";
      },
      {.entry = firstNumber, .found = count});
}

}  // namespace

// The three tests are independent of each other, so one chunk can give more than one warning.
void CheckWriterHabits(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  const uint32_t streams = StreamsOfFile(tree);
  // The lists that hold chunks of unprintable ids, each reported once at its first.
  std::vector<uint32_t> listsSeen;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    if (checking.Stopped()) return;
    const ChunkNode& node = tree[i];
    if (node.body == BodyKind::Idx1) PlaceholderEntries(checking, i, streams);
    // A list's size includes its 4-byte type, so a size of 4 means an empty list and is no habit;
    // a size of 20 is reported as 16 bytes.
    if (node.IsList() && node.id == kListId && node.children == 0 && node.size > 4 &&
        MayHoldPrivateBytes(node.type)) {
      checking.Found(FindingKind::WriterHabit, Severity::Warning, node.offset, i, [&] {
        return ChunkLabel(node) + " holds " + Count(node.size - 4, "byte", "bytes") +
               " of a writer's own data, not chunks";
      });
    }
    // Top-level chunks are left out: the warning is grouped by the parent list and names it, so
    // there must be one.
    if (!IsPrintableId(node.id) && node.parent != kNoNode) {
      bool seen = false;
      // Seen lists are matched by the parent's index. Two lists with three such chunks each give
      // two warnings, and the other four chunks are passed over.
      for (const uint32_t list : listsSeen) seen = seen || list == node.parent;
      if (seen) continue;
      listsSeen.push_back(node.parent);
      checking.Found(FindingKind::WriterHabit, Severity::Warning, node.offset, i, [&] {
        return "the chunk " + IdLabel(node.id) + " of " + Count(node.size, "byte", "bytes") +
               " inside " + ChunkLabel(tree[node.parent]) +
               " has an id that is not printable; its size fits, so it is read as a chunk";
      });
    }
  }
}

}  // namespace brisquen
