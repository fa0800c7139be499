// The rule that names the habits of real writers that players accept, where the reading meets
// one that it reports (WriterHabits.h): one warning for each table, list or chunk.

#include <vector>

#include "checks/CheckRules.h"
#include "decoders/ChunkIds.h"
#include "tree/WriterHabits.h"

namespace brisquen {

namespace {

// Reuses the tally already noted for this idx1 when there is one, so the table is not walked
// again. Otherwise it tests each entry with IsPlaceholder against the table's base and the stream
// count, until the entries end or the checking is stopped.
Placeholders FindPlaceholders(Checking& checking, uint32_t idx1, uint32_t streams) {
  if (const Placeholders* noted = NotedPlaceholders(checking, idx1)) return *noted;
  const ChunkTree& tree = checking.tree;
  const IndexTable table = checking.bodies.Entries(tree[idx1]);
  const uint64_t base = Idx1Base(checking, idx1, table);
  Placeholders found;
  IndexMatch match(tree);
  checking.bodies.ForEachEntry(
      table, [&] { return !checking.Stopped(); },
      [&](uint64_t number, const IndexEntry& entry) {
        if (!IsPlaceholder(match, entry, base, streams)) return;
        // The count is tested before it goes up, so only the first match sets first and
        // firstNumber: placeholders at entries 5, 9 and 12 give a count of 3 and firstNumber 5.
        if (found.count++ == 0) {
          found.first = entry;
          found.firstNumber = number;
        }
      });
  return found;
}

// Gives one warning per idx1 however many placeholders it holds: the place marks the bytes of the
// first, and the found field carries the count.
void PlaceholderEntries(Checking& checking, uint32_t idx1, uint32_t streams) {
  const Placeholders found = FindPlaceholders(checking, idx1, streams);
  // Zeroed entries that leave chunks named by no entry are damage (IndexRules.cpp).
  if (found.count == 0) return;
  const uint64_t entries = checking.bodies.Entries(checking.tree[idx1]).count;
  if (PlaceholdersHideChunks(checking, idx1, entries, found.count)) return;
  const IndexEntry& first = found.first;
  checking.Found(
      FindingKind::WriterHabit, Severity::Warning, first.position, idx1,
      BytesPlace(first.position, first.position + kIdx1EntrySize),
      [&] {
        return "idx1 holds " + CountedNoun(found.count, "entry that stands", "entries that stand") +
               " for no chunk (the first is entry " + std::to_string(found.firstNumber) + ", " +
               IdLabel(static_cast<uint32_t>(first[Idx1EntryField::ckid])) + " of " +
               CountedNoun(static_cast<uint32_t>(first[Idx1EntryField::dwChunkLength]), "byte",
                           "bytes") +
               "): a writer's placeholders, which players skip";
      },
      {.entry = found.firstNumber, .found = found.count});
}

}  // namespace

void CheckWriterHabits(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  const uint32_t streams = StreamsOfFile(tree);
  // The lists that hold chunks of unprintable ids, each reported once at its first.
  std::vector<uint32_t> listsSeen;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    if (checking.Stopped()) return;
    const ChunkNode& node = tree[i];
    if (node.body == BodyKind::Idx1) PlaceholderEntries(checking, i, streams);
    // A list's size includes the 4 bytes of its type, so one of size 104 without children holds
    // 100 bytes of data. Asking for more than 4 also keeps the unsigned subtraction in the message
    // from wrapping.
    if (node.IsList() && node.id == kListId && node.children == 0 && node.size > 4 &&
        MayHoldPrivateBytes(node.type)) {
      checking.Found(FindingKind::WriterHabit, Severity::Warning, node.offset, i,
                     HeaderPlace(node.offset), [&] {
                       return ChunkLabel(node) + " holds " +
                              CountedNoun(node.size - 4, "byte", "bytes") +
                              " of a writer's own data, not chunks";
                     });
    }
    // The message names the list around the chunk, so a chunk at the top level, which has no
    // parent to look up, must not get past this test.
    if (!IsPrintableId(node.id) && node.parent != kNoNode) {
      bool seen = false;
      for (const uint32_t list : listsSeen) seen = seen || list == node.parent;
      // With such chunks at nodes 7 and 8 under list 5, node 7 is reported and node 8 ends here.
      // This also skips whatever follows in the loop body, so a new test belongs above this block.
      if (seen) continue;
      listsSeen.push_back(node.parent);
      checking.Found(
          FindingKind::WriterHabit, Severity::Warning, node.offset, i, HeaderPlace(node.offset),
          [&] {
            return "the chunk " + IdLabel(node.id) + " of " +
                   CountedNoun(node.size, "byte", "bytes") + " inside " +
                   ChunkLabel(tree[node.parent]) +
                   " has an id that is not printable; its size fits, so it is read as a chunk";
          });
    }
  }
}

}  // namespace brisquen
