// The rules about index tables: every entry of an idx1 and of an OpenDML index must point at a
// chunk of the id and size it gives.

#include <array>
#include <optional>
#include <vector>

#include "decoders/AviRecords.h"
#include "structure/CheckRules.h"
#include "structure/ChunkIds.h"
#include "structure/TextBytes.h"

namespace brisquen {

namespace {

// How many of an idx1's first entries may be tried to tell which base its offsets count from.
constexpr uint64_t kEntriesToFindBase = 64;
constexpr uint32_t kIdx1ListFlag = 0x1;  // AVIIF_LIST: the entry points at a list ('rec ')

// Calls visit(index, entry) for every entry of the table; false when the checks were stopped.
template <typename Visit>
bool ForEachEntry(Checking& checking, const IndexTable& table, Visit&& visit) {
  return checking.bodies.ForEachEntry(
      table, [&] { return !checking.Stopped(); }, std::forward<Visit>(visit));
}

// The list that an idx1 indexes: the 'movi' list beside it, looked for among its nearest
// siblings (JUNK or INFO may stand between), before it first.
std::optional<uint32_t> MoviOf(const ChunkTree& tree, uint32_t idx1) {
  constexpr uint32_t kNearest = 16;
  const ChunkNode& node = tree[idx1];
  const auto isMovi = [&](uint32_t index) {
    return index != kNoNode && tree[index].IsList() && tree[index].type == kMoviType;
  };
  for (uint32_t step = 1; step <= kNearest; ++step) {
    if (step <= node.row && isMovi(tree.ChildAt(node.parent, node.row - step)))
      return tree.ChildAt(node.parent, node.row - step);
    if (isMovi(tree.ChildAt(node.parent, node.row + step)))
      return tree.ChildAt(node.parent, node.row + step);
  }
  return std::nullopt;
}

// An idx1 entry and the chunk it names: its id (or a list's type, for an entry flagged as a
// list) and its size.
bool Idx1EntryMatches(const ChunkTree& tree, const IndexEntry& entry, uint64_t base) {
  const auto ckid = static_cast<uint32_t>(entry.raw[0]);
  const auto flags = static_cast<uint32_t>(entry.raw[1]);
  const uint32_t index = tree.FindAt(base + entry.raw[2]);
  if (index == kNoNode) return false;
  const ChunkNode& chunk = tree[index];
  if ((flags & kIdx1ListFlag) != 0)
    return chunk.IsList() && (chunk.type == ckid || chunk.id == ckid);
  return chunk.id == ckid && chunk.size == static_cast<uint32_t>(entry.raw[3]);
}

void CheckIdx1(Checking& checking, uint32_t idx1) {
  const ChunkTree& tree = checking.tree;
  const IndexTable table = checking.bodies.Entries(tree[idx1]);
  const std::optional<uint32_t> movi = MoviOf(tree, idx1);
  // Offsets count from the 'movi' type, as the published layout has it, or from the start of
  // the file, as some writers have them: the first entry that fits one of them decides.
  const uint64_t moviBase = movi ? tree[*movi].offset + 8 : 0;
  uint64_t base = moviBase;
  std::array<IndexEntry, kEntriesToFindBase> probe;
  const size_t probed = checking.bodies.ReadEntries(table, 0, probe);
  for (size_t i = 0; i < probed; ++i) {
    if (Idx1EntryMatches(tree, probe[i], moviBase)) break;
    if (Idx1EntryMatches(tree, probe[i], 0)) {
      base = 0;
      break;
    }
  }
  const std::string from =
      base != 0 ? "from 'movi' at " + HexOffset(base) : "from the file's start";
  ForEachEntry(checking, table, [&](uint64_t number, const IndexEntry& entry) {
    if (Idx1EntryMatches(tree, entry, base)) return;
    checking.Found(FindingKind::IndexEntry, Severity::Error, entry.position, idx1, [&] {
      const uint64_t target = base + entry.raw[2];
      return "idx1 entry " + std::to_string(number) + " names '" +
             IdAsUtf8(static_cast<uint32_t>(entry.raw[0])) + "' of " +
             Count(static_cast<uint32_t>(entry.raw[3]), "byte", "bytes") + " at " +
             HexOffset(target) + " (" + HexOffset(entry.raw[2]) + " " + from + "), but " +
             WhatBeginsAt(tree, target);
    });
  });
}

void CheckSuperIndex(Checking& checking, uint32_t indx, const IndexTable& table) {
  const ChunkTree& tree = checking.tree;
  ForEachEntry(checking, table, [&](uint64_t number, const IndexEntry& entry) {
    const uint64_t offset = entry.raw[0];
    const uint64_t size = entry.raw[1];
    const uint32_t index = tree.FindAt(offset);
    // Writers give the size of the index chunk with its header or without it.
    const bool sized = index != kNoNode && tree[index].body == BodyKind::OdmlIndex &&
                       (size == tree[index].size || size == uint64_t{tree[index].size} + 8);
    // Only a standard index holds the chunks' places: an entry that leads to a super index,
    // itself above all, leads a reader round in a circle.
    const bool standard =
        sized && checking.bodies.Entries(tree[index]).kind == IndexTable::Kind::StandardIndex;
    if (standard) return;
    checking.Found(FindingKind::OdmlIndexEntry, Severity::Error, entry.position, indx, [&] {
      const std::string named = ChunkLabel(tree[indx]) + " entry " + std::to_string(number) +
                                " names an index of " + Count(size, "byte", "bytes") + " at " +
                                HexOffset(offset) + ", but ";
      if (!sized) return named + WhatBeginsAt(tree, offset);
      if (index == indx) return named + "that is this super index itself, not a standard index";
      return named + "that is a super index, not a standard index";
    });
  });
}

void CheckStandardIndex(Checking& checking, uint32_t ix, const IndexTable& table) {
  const ChunkTree& tree = checking.tree;
  ForEachEntry(checking, table, [&](uint64_t number, const IndexEntry& entry) {
    // An entry gives where the chunk's body begins, after its 8-byte header. A sum past 2^64
    // would wrap round to any place the base is crafted to reach.
    if (entry.raw[0] > UINT64_MAX - table.base) {
      checking.Found(FindingKind::OdmlIndexEntry, Severity::Error, entry.position, ix, [&] {
        return ChunkLabel(tree[ix]) + " entry " + std::to_string(number) + " gives offset " +
               HexOffset(entry.raw[0]) + " from the base " + HexOffset(table.base) +
               " (qwBaseOffset), which together pass the largest offset a file can have";
      });
      return;
    }
    const uint64_t body = table.base + entry.raw[0];
    const auto size = static_cast<uint32_t>(entry.raw[1] & 0x7FFFFFFFu);
    const uint32_t index = body >= 8 ? tree.FindAt(body - 8) : kNoNode;
    if (index != kNoNode && tree[index].id == table.chunkId && tree[index].size == size) return;
    checking.Found(FindingKind::OdmlIndexEntry, Severity::Error, entry.position, ix, [&] {
      const uint64_t header = body >= 8 ? body - 8 : 0;
      return ChunkLabel(tree[ix]) + " entry " + std::to_string(number) + " names '" +
             IdAsUtf8(table.chunkId) + "' of " + Count(size, "byte", "bytes") + " at " +
             HexOffset(header) + ", but " + WhatBeginsAt(tree, header);
    });
  });
}

}  // namespace

void CheckIndexEntries(Checking& checking) {
  for (uint32_t i = 0; i < checking.tree.Size(); ++i)
    if (checking.tree[i].body == BodyKind::Idx1) CheckIdx1(checking, i);
}

void CheckOdmlIndexEntries(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    if (tree[i].body != BodyKind::OdmlIndex) continue;
    const IndexTable table = checking.bodies.Entries(tree[i]);
    if (table.inUse > table.room) {
      checking.Found(FindingKind::OdmlIndexEntry, Severity::Error, tree[i].offset, i, [&] {
        return ChunkLabel(tree[i]) + " says " + std::to_string(table.inUse) +
               " entries are in use (nEntriesInUse), but it has room for " +
               std::to_string(table.room);
      });
    }
    if (table.kind == IndexTable::Kind::SuperIndex) CheckSuperIndex(checking, i, table);
    if (table.kind == IndexTable::Kind::StandardIndex) CheckStandardIndex(checking, i, table);
  }
}

}  // namespace brisquen
