#pragma once
// The rules behind StructureChecks.h, one function per kind of finding, what several of them
// ask of the tree, and the words their messages share. Internal to src/checks.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checks/StructureChecks.h"
#include "decoders/ChunkIds.h"
#include "tree/DiskBlock.h"
#include "tree/IndexMatch.h"
#include "tree/ListTypes.h"
#include "tree/MoviList.h"
#include "tree/WriterHabits.h"

namespace brisquen {

// The rules, one a kind (FindingKinds.h), each in the file of what it checks (LayoutRules.cpp,
// IndexRules.cpp and the others).
#define BRISQUEN_DECLARE_RULE(kind, name, rule) void rule(Checking& checking);
#define BRISQUEN_NO_RULE(kind, name)
BRISQUEN_FINDING_KINDS(BRISQUEN_DECLARE_RULE, BRISQUEN_NO_RULE)

// The length a stream header gives for what the stream holds: frames of video; of other
// streams samples when its samples are of one size (dwSampleSize), else blocks, one a chunk.
inline uint64_t StreamLength(bool video, uint64_t sampleSize, uint64_t chunks, uint64_t bytes) {
  return !video && sampleSize != 0 ? bytes / sampleSize : chunks;
}

// What several rules ask of the tree: CheckFacts.cpp, but for the first two, which are inline
// because the rules ask them of every node, some more than once.

// Where zeros that hold the start of a block of 512 bytes begin in the last bytes of a chunk
// (its body, or over the size in its header) and run to its end: a block lost to zeros reached
// into it, and it is not whole. Nothing where its last byte is not zero or no block begins.
std::optional<uint64_t> LostBlockInside(SizedFile& file, const ChunkNode& node);

// A RIFF form or a movi list whose size was never filled in (the reader has read it to the
// end of what holds it).
inline bool IsUnfilled(const ChunkNode& node) {
  if (node.unfilled) return true;
  return node.IsList() && IsPlaceholderSize(node.size) &&
         ((node.id == kRiffId && node.depth == 0) ||
          (node.id == kListId && node.type == kMoviType));
}
// Where the last chunk of each list of bad size ends, down through the last chunks that are
// lists of bad size too, no further than the file; 0 for one that holds none. Worked out once,
// from the deepest list up: a chain of such lists nested thousands deep would otherwise be
// walked down again for every list of it.
class ShortListEnds {
 public:
  ShortListEnds(const ChunkTree& tree, uint64_t fileSize);
  uint64_t LastChunkEnd(uint32_t list) const;

 private:
  std::vector<std::pair<uint32_t, uint64_t>> ends_;  // by node
};
const ShortListEnds& ShortListEndsOf(const Checking& checking);

// Where a list's chunks must end: its own end, or for one never filled in its holder's.
uint64_t ListEnd(const ChunkTree& tree, const ShortListEnds& shortEnds, uint32_t list,
                 uint64_t fileSize);
inline uint64_t ListEnd(const Checking& checking, uint32_t list) {
  return ListEnd(checking.tree, ShortListEndsOf(checking), list, checking.fileSize);
}
// Bytes inserted into a list: its chunks run on past its size by exactly the `length` bytes
// that form no chunk inside it. The reading found them so, and gave the list (and the lists
// that hold it) the end of what it holds.
inline bool InsertedInto(const ChunkTree& tree, const ShortListEnds& shortEnds, uint32_t list,
                         uint64_t length, uint64_t fileSize) {
  if (list == kNoNode || !tree[list].IsList() || !tree[list].badSize) return false;
  return ListEnd(tree, shortEnds, list, fileSize) == tree[list].PaddedEnd() + length;
}
// Whether blocks of a disk inserted right after a data chunk can only have begun where it
// ends: its end lies on a block, and no block begins inside its body, where blocks inserted
// would leave the same bytes but take it apart.
inline bool InsertedOnlyAtItsEnd(const ChunkNode& chunk) {
  const uint64_t end = chunk.PaddedEnd();
  const uint64_t firstBlock = (chunk.BodyStart() + kDiskBlock - 1) / kDiskBlock * kDiskBlock;
  return end % kDiskBlock == 0 && firstBlock >= end;
}
// The movi of the form that holds an idx1, wherever the sizes of the form and of movi have
// put the idx1: inside movi, or after its form.
std::optional<uint32_t> MoviOfForm(const Checking& checking, uint32_t idx1);
// A RIFF 'AVI ' form, or the first form of the file whose type is damaged to 'AVIX' while it
// holds hdrl, which only the first form holds.
bool IsAviForm(const ChunkTree& tree, uint32_t index);
// Entries of an idx1 of `entries` that stand for no chunk (`placeholders` of them) where the
// others name fewer chunks than its movi holds: zeroed entries, not a writer's placeholders.
bool PlaceholdersHideChunks(const Checking& checking, uint32_t idx1, uint64_t entries,
                            uint64_t placeholders);
// The strl lists in the first hdrl: the streams of the file; 100 when there is no hdrl, or
// none in it.
uint32_t StreamsOfFile(const ChunkTree& tree);

// The id a data chunk had before a bit of its id was flipped, where an entry of idx1 or of a
// standard index names it at its offset with its size (`indexedSize`) and an id (`indexed`)
// one bit from its own that fits a stream of the file, while its own fits none. Which of the
// two ids is damaged, the chunk's or the entry's, the streams tell.
std::optional<uint32_t> TrueIdOf(const Checking& checking, const ChunkNode& chunk, uint32_t indexed,
                                 uint32_t indexedSize);
// Whether an id names a stream of the file's hdrl and that stream's kind of chunk (StreamIds.h).
bool IdFitsAStream(const Checking& checking, uint32_t id);
// The data chunks whose id is damaged, by node, with their true ids, as the idx1 tables and
// standard indexes of the file give them back. Read when first asked: only a chunk of an id that
// fits no stream asks.
struct DamagedId {
  uint32_t node;
  uint32_t id;
};
const std::vector<DamagedId>& DamagedIds(Checking& checking);

// Where the offsets of an idx1 count from: its movi's type, or the start of the file.
uint64_t Idx1Base(Checking& checking, uint32_t idx1, const IndexTable& table);
// An idx1 entry that stands for no chunk (WriterHabits.h) in a file of `streams` streams: it
// points at no chunk of its id and size from `base`.
// `match` is the table's own, used for its entries in their order.
bool IsPlaceholder(IndexMatch& match, const IndexEntry& entry, uint64_t base, uint32_t streams);

// A run of idx1 entries whose chunks all lie the same distance from where the entries put
// them: bytes lost or added before the first of them, or a writer's offsets off by one constant.
struct IndexShift {
  uint32_t idx1;
  uint64_t firstEntry;
  uint64_t lastEntry;
  uint64_t firstChunk;  // where the chunk of the first entry lies
  int64_t delta;        // from where the entries put the chunks to where they lie
  uint64_t Distance() const {
    return delta < 0 ? uint64_t{0} - static_cast<uint64_t>(delta) : static_cast<uint64_t>(delta);
  }
};
// The shifts that CheckIndexEntries found: it runs before CheckBadSize, which names them.
const std::vector<IndexShift>& IndexShiftsFound(const Checking& checking);
void AddIndexShift(const Checking& checking, const IndexShift& shift);
// "the chunks from 0x... on lie 512 bytes before where idx1 puts them".
std::string ShiftText(const IndexShift& shift);
// What an idx1 shows at the chunk `chunk`: an entry of its id and size that puts it elsewhere,
// the entries after which lie as far from their chunks. For a rule that runs before
// CheckIndexEntries.
std::optional<IndexShift> IndexShiftAt(Checking& checking, uint32_t chunk);

// Where a file cut short ends: inside the chunks `open` (outermost first), or at a chunk
// boundary with an OpenDML super index pointing past it.
struct Cut {
  std::vector<uint32_t> open;
  uint64_t expectedEnd = 0;  // where the file should end at least
  uint32_t index = kNoNode;  // the indx whose entry points past the end, when nothing is open
  uint64_t entry = 0;
  uint64_t entryPosition = 0;
  uint64_t target = 0;
  bool IsCut() const { return !open.empty() || index != kNoNode; }
};
Cut FindCut(Checking& checking);
// A file cut short, or never finished: its headers count what the file does not hold.
bool FileIsIncomplete(Checking& checking);
// The entries of an idx1 that stand for no chunk (IsPlaceholder): how many, and the first. The
// rule of the index entries notes them as it goes through every entry, so that the rule of
// the writers' habits need not read the table again; nullptr when nothing was noted.
struct Placeholders {
  uint64_t count = 0;
  IndexEntry first;
  uint64_t firstNumber = 0;
};
void NotePlaceholders(const Checking& checking, uint32_t idx1, const Placeholders& placeholders);
const Placeholders* NotedPlaceholders(const Checking& checking, uint32_t idx1);
// The chunks whose layout is damaged (a bad size, past their list: in the order of the tree)
// and then the lists that leave bytes out; few or none in a file that plays.
const std::vector<uint32_t>& DamagedNodes(const Checking& checking);
// A fault of layout inside (or at) a list of the type given: a chunk of bad size, a chunk past
// its list, bytes that form no chunk. The counts of the headers follow from such a fault.
bool LayoutDamageIn(const Checking& checking, uint32_t listType);

// Where the chunks of each list leave bytes out or lack a pad byte: WalkSiblings calls
// onPad and onGap in one pass over the tree in file order.
struct MissingPad {
  uint32_t node;  // the chunk of odd size
  uint64_t next;  // where the chunk after it begins
};
struct Gap {
  uint64_t offset;
  uint64_t length;
  uint32_t holder;  // the list they lie in, kNoNode for the file
  bool afterLastChunk;
};
template <typename OnPad, typename OnGap>
void WalkSiblings(const Checking& checking, OnPad&& onPad, OnGap&& onGap);
// The pads and the gaps of that walk, each in file order, for the several rules that ask: the
// first to ask walks the tree, and what it found is kept when it is little (a file that plays
// has none), walked anew for each rule that asks when it is more.
struct SiblingFaults {
  std::vector<MissingPad> pads;
  std::vector<Gap> gaps;
};
const SiblingFaults* KeptSiblingFaults(const Checking& checking);
template <typename OnPad>
void ForEachMissingPad(const Checking& checking, OnPad&& onPad) {
  if (const SiblingFaults* kept = KeptSiblingFaults(checking)) {
    for (const MissingPad& pad : kept->pads) onPad(pad);
    return;
  }
  WalkSiblings(checking, onPad, [](const Gap&) {});
}
template <typename OnGap>
void ForEachGap(const Checking& checking, OnGap&& onGap) {
  if (const SiblingFaults* kept = KeptSiblingFaults(checking)) {
    for (const Gap& gap : kept->gaps) onGap(gap);
    return;
  }
  WalkSiblings(
      checking, [](const MissingPad&) {}, onGap);
}

// "0x" and at least eight upper-case hexadecimal digits.
std::string HexOffset(uint64_t offset);
// An id as messages name it: "'00dc'", or its bytes in hexadecimal ("00 00 00 00") when they
// are not printable.
std::string IdLabel(uint32_t id);
// A chunk as messages name it: "'00dc'", "LIST 'movi'", "RIFF 'AVI '".
std::string ChunkLabel(const ChunkNode& node);
// What makes a list of a damaged type one of `type` (ListTypes.h): "it holds avih".
std::string ListTypeEvidence(uint32_t type);
// What the tree holds at an offset that something points at: "no chunk begins there",
// "'00dc' of 496 bytes begins there" or "that lies past the end of the file".
std::string WhatBeginsAt(const ChunkTree& tree, uint64_t fileSize, uint64_t offset);
// "a", "a and b", "a, b and c".
std::string JoinedList(const std::vector<std::string>& items);

template <typename OnPad, typename OnGap>
void WalkSiblings(const Checking& checking, OnPad&& onPad, OnGap&& onGap) {
  const ChunkTree& tree = checking.tree;
  const uint64_t fileSize = checking.fileSize;
  struct Level {
    uint32_t node;
    uint64_t end;    // of its body, or of the file
    uint64_t reach;  // the furthest byte its chunks so far cover, pad bytes included
    uint32_t last = kNoNode;
  };
  std::vector<Level> levels{{kNoNode, fileSize, 0}};
  const auto close = [&] {
    const Level level = levels.back();
    levels.pop_back();
    if (level.reach < level.end)
      onGap(Gap{level.reach, level.end - level.reach, level.node, levels.empty()});
    // A chunk inside that ran past the list's end carries the list's reach with it.
    if (!levels.empty()) levels.back().reach = std::max(levels.back().reach, level.reach);
  };
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    while (levels.back().node != node.parent) close();
    Level& level = levels.back();
    const ChunkNode* const last = level.last == kNoNode ? nullptr : &tree[level.last];
    const bool noPad =
        last != nullptr && !last->badSize && (last->size & 1) != 0 && node.offset == last->End();
    if (noPad)
      onPad(MissingPad{level.last, node.offset});
    else if (node.offset > level.reach)
      onGap(Gap{level.reach, node.offset - level.reach, level.node, false});
    // The reading went on after a chunk of bad size at the next chunk it found: the bytes up
    // to there are that chunk's.
    const bool beingWritten = node.unfilled && !node.IsList();
    // A list that holds bytes inserted reaches past its size, to the end of what it holds.
    const uint64_t badEnd = node.IsList() && node.badSize
                                ? std::max(node.PaddedEnd(), ListEnd(checking, i))
                                : node.PaddedEnd();
    level.reach = std::max(level.reach, beingWritten   ? level.end
                                        : node.badSize ? std::min(badEnd, level.end)
                                                       : node.PaddedEnd());
    level.last = i;
    if (node.IsList())
      levels.push_back(
          {i, std::min(ListEnd(checking, i), fileSize), node.offset + kListHeaderSize});
  }
  while (!levels.empty()) close();
}

}  // namespace brisquen
