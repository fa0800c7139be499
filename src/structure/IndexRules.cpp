// The rules about index tables: every entry of an idx1 and of an OpenDML index must point at a
// chunk of the id and size it gives.

#include <array>
#include <optional>
#include <vector>

#include "decoders/AviRecords.h"
#include "decoders/ChunkIds.h"
#include "structure/CheckRules.h"
#include "structure/TextBytes.h"
#include "structure/WriterHabits.h"
#include "tree/IndexMatch.h"

namespace brisquen {

namespace {

// How many of an idx1's first entries may be tried to tell which base its offsets count from.
constexpr uint64_t kEntriesToFindBase = 64;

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
  const auto isMovi = [&](uint32_t index) { return index != kNoNode && IsMoviList(tree, index); };
  for (uint32_t step = 1; step <= kNearest; ++step) {
    if (step <= node.row && isMovi(tree.ChildAt(node.parent, node.row - step)))
      return tree.ChildAt(node.parent, node.row - step);
    if (isMovi(tree.ChildAt(node.parent, node.row + step)))
      return tree.ChildAt(node.parent, node.row + step);
  }
  return std::nullopt;
}

// An idx1 entry and the chunk it names: its id (or a list's type, for an entry flagged as a
// list) and its size; a chunk whose size the reading found wrong is named by its id alone.
bool Idx1EntryMatches(IndexMatch& match, const IndexEntry& entry, uint64_t base) {
  const auto ckid = static_cast<uint32_t>(entry[Idx1EntryField::ckid]);
  const auto flags = static_cast<uint32_t>(entry[Idx1EntryField::dwFlags]);
  const uint32_t index = match.FindAt(base + entry[Idx1EntryField::dwChunkOffset]);
  if (index == kNoNode) return false;
  const ChunkNode& chunk = match.Tree()[index];
  if ((flags & kIdx1ListFlag) != 0)
    return chunk.IsList() && (chunk.type == ckid || chunk.id == ckid);
  return SameChunkId(ckid, chunk.id) &&
         (chunk.badSize ||
          chunk.size == static_cast<uint32_t>(entry[Idx1EntryField::dwChunkLength]));
}

// The bytes that form no chunk where an entry points, named by the chunk before them; kNoNode
// when the entry points at a chunk's header or into its body.
uint32_t GapAt(IndexMatch& match, uint64_t target) {
  const uint32_t before = match.FindAtOrBefore(target);
  if (before == kNoNode) return kNoNode;
  const ChunkNode& node = match.Tree()[before];
  if (node.offset == target || node.badSize) return kNoNode;
  const uint64_t covered = node.IsList() ? node.BodyStart() + 4 : node.PaddedEnd();
  return target >= covered ? before : kNoNode;
}

// Entries one after the other that point into the same bytes that form no chunk: they lost
// their chunks to one fault, and are reported as one.
struct LostRun {
  uint32_t gap = kNoNode;
  uint64_t first = 0;
  uint64_t last = 0;
  uint64_t position = 0;
  uint64_t from = 0;
  uint64_t to = 0;
};

// The movi beside an idx1, or else the movi of its form (CheckFacts.cpp).
std::optional<uint32_t> MoviOfIdx1(const Checking& checking, uint32_t idx1) {
  const std::optional<uint32_t> movi = MoviOf(checking.tree, idx1);
  return movi ? movi : MoviOfForm(checking, idx1);
}

}  // namespace

uint64_t Idx1Base(Checking& checking, uint32_t idx1, const IndexTable& table) {
  const ChunkTree& tree = checking.tree;
  const std::optional<uint32_t> movi = MoviOfIdx1(checking, idx1);
  // Offsets count from the 'movi' type, as the published layout has it, or from the start of
  // the file, as some writers have them: the first entry that fits one of them decides.
  const uint64_t moviBase = movi ? tree[*movi].offset + 8 : 0;
  std::array<IndexEntry, kEntriesToFindBase> probe;
  const size_t probed = checking.bodies.ReadEntries(table, 0, probe);
  IndexMatch fromMovi(tree);
  IndexMatch fromStart(tree);
  for (size_t i = 0; i < probed; ++i) {
    if (Idx1EntryMatches(fromMovi, probe[i], moviBase)) return moviBase;
    if (Idx1EntryMatches(fromStart, probe[i], 0)) return 0;
  }
  return moviBase;
}

bool IsPlaceholder(IndexMatch& match, const IndexEntry& entry, uint64_t base, uint32_t streams) {
  if ((static_cast<uint32_t>(entry[Idx1EntryField::dwFlags]) & kIdx1ListFlag) != 0) return false;
  if (!IsPlaceholderEntry(static_cast<uint32_t>(entry[Idx1EntryField::ckid]),
                          static_cast<uint32_t>(entry[Idx1EntryField::dwChunkLength]), streams))
    return false;
  // An entry of size 0 that points at a chunk of size 0 (a frame a writer dropped) is none.
  return !Idx1EntryMatches(match, entry, base);
}

namespace {

// `streams` is StreamsOfFile, worked out once for all the tables: a file of many idx1 and no
// hdrl would otherwise be searched through once for each.
void CheckIdx1(Checking& checking, uint32_t idx1, const Cut& cut, uint32_t streams) {
  const ChunkTree& tree = checking.tree;
  const IndexTable table = checking.bodies.Entries(tree[idx1]);
  const uint64_t base = Idx1Base(checking, idx1, table);
  // Without a movi, and with no entry that points at its chunk from the file's start, the
  // entries have nothing to be checked against: one finding for the table.
  if (!MoviOfIdx1(checking, idx1)) {
    std::array<IndexEntry, kEntriesToFindBase> probe;
    const size_t probed = checking.bodies.ReadEntries(table, 0, probe);
    IndexMatch match(tree);
    bool fromStart = false;
    for (size_t i = 0; i < probed && !fromStart; ++i)
      fromStart = Idx1EntryMatches(match, probe[i], 0);
    if (!fromStart) {
      checking.Found(
          FindingKind::IndexEntry, Severity::Error, tree[idx1].offset, idx1,
          [&] {
            return std::string(
                "idx1 cannot be checked: its form has no movi list, and none of its entries points "
                "at a chunk from the file's start");
          },
          {.found = table.count});
      return;
    }
  }
  const std::string from = base != 0 ? " from 'movi' at " + HexOffset(base) : "";
  LostRun run;
  IndexMatch match(tree);
  Placeholders placeholders;
  const auto flush = [&] {
    if (run.gap == kNoNode) return;
    checking.Found(FindingKind::IndexEntry, Severity::Error, run.position, idx1,
                   [&] {
                     if (run.first == run.last)
                       return "idx1 entry " + std::to_string(run.first) + " names a chunk at " +
                              HexOffset(run.from) + ", but the bytes there form no chunk";
                     const bool two = run.last == run.first + 1;
                     return "idx1 entries " + std::to_string(run.first) + (two ? " and " : " to ") +
                            std::to_string(run.last) +
                            (two ? " name chunks at " : " name chunks from ") +
                            HexOffset(run.from) + (two ? " and " : " to ") + HexOffset(run.to) +
                            ", but the bytes there form no chunk";
                   },
                   {.entry = run.first, .target = run.from});
    run = LostRun{};
  };
  const bool whole = ForEachEntry(checking, table, [&](uint64_t number, const IndexEntry& entry) {
    if (Idx1EntryMatches(match, entry, base)) return;
    // Entries that stand for no chunk are a habit (HabitRules.cpp); those past the end of a
    // file cut short lost their chunks with it.
    if (IsPlaceholder(match, entry, base, streams)) {
      if (placeholders.count++ == 0) {
        placeholders.first = entry;
        placeholders.firstNumber = number;
      }
      return;
    }
    const uint64_t target = base + entry[Idx1EntryField::dwChunkOffset];
    if (target >= checking.fileSize && cut.IsCut()) return;
    const uint32_t gap = target < checking.fileSize ? GapAt(match, target) : kNoNode;
    if (gap != kNoNode && gap == run.gap) {
      run.last = number;
      run.to = target;
      return;
    }
    flush();
    if (gap != kNoNode) {
      run = {gap, number, number, entry.position, target, target};
      return;
    }
    checking.Found(FindingKind::IndexEntry, Severity::Error, entry.position, idx1,
                   [&] {
                     const std::string relative =
                         from.empty()
                             ? ""
                             : " (" + HexOffset(entry[Idx1EntryField::dwChunkOffset]) + from + ")";
                     return "idx1 entry " + std::to_string(number) + " names " +
                            IdLabel(static_cast<uint32_t>(entry[Idx1EntryField::ckid])) + " of " +
                            Count(static_cast<uint32_t>(entry[Idx1EntryField::dwChunkLength]),
                                  "byte", "bytes") +
                            " at " + HexOffset(target) + relative + ", but " +
                            WhatBeginsAt(tree, checking.fileSize, target);
                   },
                   {.entry = number,
                    .target = target,
                    .expected = static_cast<uint32_t>(entry[Idx1EntryField::dwChunkLength])});
  });
  flush();
  if (whole) NotePlaceholders(checking, idx1, placeholders);
}

void CheckSuperIndex(Checking& checking, uint32_t indx, const IndexTable& table, const Cut& cut) {
  const ChunkTree& tree = checking.tree;
  IndexMatch match(tree);
  ForEachEntry(checking, table, [&](uint64_t number, const IndexEntry& entry) {
    const uint64_t offset = entry[SuperIndexEntryField::qwOffset];
    const uint64_t size = entry[SuperIndexEntryField::dwSize];
    const uint32_t index = match.FindAt(offset);
    // Writers give the size of the index chunk with its header or without it.
    const bool sized = index != kNoNode && tree[index].body == BodyKind::OdmlIndex &&
                       (size == tree[index].size || size == uint64_t{tree[index].size} + 8);
    // Only a standard index holds the chunks' places: an entry that leads to a super index,
    // itself above all, leads a reader round in a circle.
    const bool standard =
        sized && checking.bodies.Entries(tree[index]).kind == IndexTable::Kind::StandardIndex;
    if (standard) return;
    if (offset >= checking.fileSize && cut.IsCut()) return;
    checking.Found(FindingKind::OdmlIndexEntry, Severity::Error, entry.position, indx,
                   [&] {
                     const std::string named = ChunkLabel(tree[indx]) + " entry " +
                                               std::to_string(number) + " names an index of " +
                                               Count(size, "byte", "bytes") + " at " +
                                               HexOffset(offset) + ", but ";
                     if (!sized) return named + WhatBeginsAt(tree, checking.fileSize, offset);
                     if (index == indx)
                       return named + "that is this super index itself, not a standard index";
                     return named + "that is a super index, not a standard index";
                   },
                   {.entry = number, .target = offset, .expected = size});
  });
}

void CheckStandardIndex(Checking& checking, uint32_t ix, const IndexTable& table, const Cut& cut) {
  const ChunkTree& tree = checking.tree;
  IndexMatch match(tree);
  ForEachEntry(checking, table, [&](uint64_t number, const IndexEntry& entry) {
    // An entry gives where the chunk's body begins, after its 8-byte header. A sum past 2^64
    // would wrap round to any place the base is crafted to reach.
    if (entry[StandardIndexEntryField::dwOffset] > UINT64_MAX - table.base) {
      checking.Found(
          FindingKind::OdmlIndexEntry, Severity::Error, entry.position, ix,
          [&] {
            return ChunkLabel(tree[ix]) + " entry " + std::to_string(number) + " gives offset " +
                   HexOffset(entry[StandardIndexEntryField::dwOffset]) + " from the base " +
                   HexOffset(table.base) +
                   " (qwBaseOffset), which together pass the largest offset a file can have";
          },
          {.entry = number});
      return;
    }
    const uint64_t body = table.base + entry[StandardIndexEntryField::dwOffset];
    const auto size = static_cast<uint32_t>(entry[StandardIndexEntryField::dwSize] & ~kNotKeyFrame);
    const uint32_t index = body >= 8 ? match.FindAt(body - 8) : kNoNode;
    if (index != kNoNode && SameChunkId(table.chunkId, tree[index].id) &&
        (tree[index].badSize || tree[index].size == size))
      return;
    const uint64_t header = body >= 8 ? body - 8 : 0;
    if (header >= checking.fileSize && cut.IsCut()) return;
    checking.Found(FindingKind::OdmlIndexEntry, Severity::Error, entry.position, ix,
                   [&] {
                     return ChunkLabel(tree[ix]) + " entry " + std::to_string(number) + " names " +
                            IdLabel(table.chunkId) + " of " + Count(size, "byte", "bytes") +
                            " at " + HexOffset(header) + ", but " +
                            WhatBeginsAt(tree, checking.fileSize, header);
                   },
                   {.entry = number, .target = header, .expected = size});
  });
}

}  // namespace

void CheckIndexEntries(Checking& checking) {
  const Cut cut = FindCut(checking);
  const uint32_t streams = StreamsOfFile(checking.tree);
  for (uint32_t i = 0; i < checking.tree.Size(); ++i)
    if (checking.tree[i].body == BodyKind::Idx1) CheckIdx1(checking, i, cut, streams);
}

void CheckOdmlIndexEntries(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  const Cut cut = FindCut(checking);
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    if (tree[i].body != BodyKind::OdmlIndex) continue;
    const IndexTable table = checking.bodies.Entries(tree[i]);
    if (table.inUse > table.room) {
      checking.Found(
          FindingKind::OdmlIndexEntry, Severity::Error, tree[i].offset, i,
          [&] {
            return ChunkLabel(tree[i]) + " says " + Count(table.inUse, "entry is", "entries are") +
                   " in use (nEntriesInUse), but it has room for " + std::to_string(table.room);
          },
          {.expected = table.room, .found = table.inUse});
    }
    if (table.kind == IndexTable::Kind::SuperIndex) CheckSuperIndex(checking, i, table, cut);
    if (table.kind == IndexTable::Kind::StandardIndex) CheckStandardIndex(checking, i, table, cut);
  }
}

}  // namespace brisquen
