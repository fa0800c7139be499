/*
 * Settles the base of an idx1's offsets by trial: the first entries are looked up in the tree from
 * the movi's body and from the file's start, and the first hit decides. Idx1Base turns the lack of
 * a hit into a default, which ConfirmedIdx1Base leaves visible.
 */
#include "tree/Idx1Base.h"

#include <array>

#include "decoders/AviRecords.h"
#include "decoders/ChunkIds.h"
#include "tree/WriterHabits.h"

namespace brisquen {

namespace {

// How many of an idx1's first entries may be tried to tell which base its offsets count from.
constexpr size_t kEntriesToFindBase = 64;

}  // namespace

bool Idx1EntryMatches(IndexMatch& match, const IndexEntry& entry, uint64_t base) {
  const auto ckid = static_cast<uint32_t>(entry[Idx1EntryField::ckid]);
  const auto flags = static_cast<uint32_t>(entry[Idx1EntryField::dwFlags]);
  const uint32_t index = match.FindAt(base + entry[Idx1EntryField::dwChunkOffset]);
  if (index == kNoNode) return false;
  const ChunkNode& chunk = match.Tree()[index];
  // A list's entry may carry either the list's type or its own id, and its length is not compared.
  if ((flags & kIdx1ListFlag) != 0)
    return chunk.IsList() && (chunk.type == ckid || chunk.id == ckid);
  return SameChunkId(ckid, chunk.id) &&
         (chunk.badSize ||
          chunk.size == static_cast<uint32_t>(entry[Idx1EntryField::dwChunkLength]));
}

bool Idx1EntryMatches(const ChunkTree& tree, const IndexEntry& entry, uint64_t base) {
  IndexMatch alone(tree);
  return Idx1EntryMatches(alone, entry, base);
}

std::optional<uint64_t> ConfirmedIdx1Base(const ChunkTree& tree, ChunkBodies& bodies,
                                          const IndexTable& table, std::optional<uint32_t> movi) {
  const uint64_t moviBase = movi ? tree[*movi].BodyStart() : 0;
  std::array<IndexEntry, kEntriesToFindBase> probe;
  const size_t probed = bodies.ReadEntries(table, 0, probe);
  // Each base keeps its own search position: the same entry leads to two distant offsets, and a
  // shared one would jump back and forth.
  IndexMatch fromMovi(tree);
  IndexMatch fromStart(tree);
  for (size_t i = 0; i < probed; ++i) {
    // With a movi body at 2048, offset 4 is looked up at 2052. An entry that fits both bases
    // counts as the movi's.
    if (movi && Idx1EntryMatches(fromMovi, probe[i], moviBase)) return moviBase;
    if (Idx1EntryMatches(fromStart, probe[i], 0)) return 0;
  }
  return std::nullopt;
}

uint64_t Idx1Base(const ChunkTree& tree, ChunkBodies& bodies, const IndexTable& table,
                  std::optional<uint32_t> movi) {
  return ConfirmedIdx1Base(tree, bodies, table, movi).value_or(movi ? tree[*movi].BodyStart() : 0);
}

}  // namespace brisquen
