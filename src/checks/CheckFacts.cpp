// What several rules ask of the tree: the movi of a form, where a list's chunks must end,
// whether the file is cut short or was never finished, and whether a list's layout is damaged.

#include <algorithm>
#include <bit>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "checks/CheckRules.h"
#include "decoders/AviRecords.h"
#include "decoders/ChunkIds.h"
#include "tree/HdrlStreams.h"
#include "tree/IndexMatch.h"
#include "tree/StreamIds.h"
#include "tree/WriterHabits.h"

namespace brisquen {

// Where the movi of each idx1 lies, for every node at once: the innermost movi list above it,
// the chunk at the top level that holds it, the last form at or before each chunk of the top
// level, and the movi of each form. Looking for them anew for every idx1 costs the square of
// the depth, or of the number of chunks at the top level.
struct MoviPlaces {
  std::vector<uint32_t> moviAbove;       // by node
  std::vector<uint32_t> topOf;           // by node
  std::vector<uint32_t> lastFormByRow;   // by row at the top level
  std::vector<uint32_t> moviOfTopByRow;  // by row at the top level: the form's first movi
};

struct CheckFacts {
  std::optional<Cut> cut;
  std::optional<MoviPlaces> movi;
  // The chunks whose layout is damaged (a bad size, past their list) and the lists that leave
  // bytes out: few or none in a file that plays.
  std::optional<std::vector<uint32_t>> damaged;
  std::vector<IndexShift> shifts;
  // The idx1 tables whose placeholders were noted, a bit a node, and those that have some: a
  // file can hold hundreds of thousands of tables.
  std::vector<bool> placeholdersNoted;
  std::unordered_map<uint32_t, Placeholders> placeholders;
  std::optional<bool> incomplete;
  // The ids of the streams of the first hdrl, and the chunks whose id is damaged.
  std::optional<StreamIds> streamIds;
  std::optional<std::vector<DamagedId>> damagedIds;
  std::optional<ShortListEnds> shortListEnds;
  // Set once the tree was walked for its pads and gaps; empty when they were too many to keep.
  std::optional<std::optional<SiblingFaults>> siblings;
};

namespace {

CheckFacts& FactsOf(const Checking& checking) {
  if (!checking.facts) checking.facts = std::make_shared<CheckFacts>();
  return *checking.facts;
}

}  // namespace

ShortListEnds::ShortListEnds(const ChunkTree& tree, uint64_t fileSize) {
  // A list's last child comes after it in the tree: from the last node back, each list finds
  // its last child's end already worked out.
  const auto after = [](const std::pair<uint32_t, uint64_t>& entry, uint32_t node) {
    return entry.first > node;
  };
  for (uint32_t i = tree.Size(); i-- > 0;) {
    const ChunkNode& node = tree[i];
    if (!node.IsList() || !node.badSize) continue;
    uint64_t end = 0;
    if (node.children != 0) {
      const uint32_t last = tree.ChildAt(i, node.children - 1);
      end = std::min(tree[last].PaddedEnd(), fileSize);
      const auto below = std::lower_bound(ends_.begin(), ends_.end(), last, after);
      if (below != ends_.end() && below->first == last) end = std::max(end, below->second);
    }
    ends_.emplace_back(i, end);
  }
  std::reverse(ends_.begin(), ends_.end());
}

uint64_t ShortListEnds::LastChunkEnd(uint32_t list) const {
  const auto at = std::lower_bound(
      ends_.begin(), ends_.end(), list,
      [](const std::pair<uint32_t, uint64_t>& entry, uint32_t node) { return entry.first < node; });
  return at != ends_.end() && at->first == list ? at->second : 0;
}

const ShortListEnds& ShortListEndsOf(const Checking& checking) {
  CheckFacts& facts = FactsOf(checking);
  if (!facts.shortListEnds) facts.shortListEnds.emplace(checking.tree, checking.fileSize);
  return *facts.shortListEnds;
}

uint64_t ListEnd(const ChunkTree& tree, const ShortListEnds& shortEnds, uint32_t list,
                 uint64_t fileSize) {
  for (uint32_t at = list; at != kNoNode; at = tree[at].parent) {
    // A list whose size reaches too far ends where the reading found the chunk after it.
    if (tree[at].badSize && tree[at].IsList()) {
      const uint32_t after = tree.ChildAt(tree[at].parent, tree[at].row + 1);
      if (after != kNoNode) return tree[after].offset;
      // A list whose size falls short, with no chunk after it, ends with the last it holds.
      if (const uint64_t last = shortEnds.LastChunkEnd(at); last > tree[at].End()) return last;
    }
    if (!IsUnfilled(tree[at])) return tree[at].End();
    // A form never finished ends where its writer began the next one.
    const uint32_t next =
        tree[at].parent == kNoNode ? tree.ChildAt(kNoNode, tree[at].row + 1) : kNoNode;
    if (next != kNoNode) return std::min(tree[next].offset, fileSize);
  }
  return fileSize;
}

const SiblingFaults* KeptSiblingFaults(const Checking& checking) {
  // A hostile file can leave a gap after every chunk: no more than this many are kept.
  constexpr size_t kMostKept = 65536;
  CheckFacts& facts = FactsOf(checking);
  if (!facts.siblings) {
    SiblingFaults found;
    bool tooMany = false;
    WalkSiblings(
        checking,
        [&](const MissingPad& pad) {
          if (found.pads.size() < kMostKept)
            found.pads.push_back(pad);
          else
            tooMany = true;
        },
        [&](const Gap& gap) {
          if (found.gaps.size() < kMostKept)
            found.gaps.push_back(gap);
          else
            tooMany = true;
        });
    facts.siblings.emplace();
    if (!tooMany) facts.siblings->emplace(std::move(found));
  }
  return facts.siblings->has_value() ? &**facts.siblings : nullptr;
}

const std::vector<uint32_t>& DamagedNodes(const Checking& checking) {
  CheckFacts& facts = FactsOf(checking);
  if (facts.damaged) return *facts.damaged;
  const ChunkTree& tree = checking.tree;
  std::vector<uint32_t> damaged;
  // Siblings follow one another in the tree: the end of the list they lie in is worked out
  // once for all of them.
  uint32_t parent = kNoNode;
  uint64_t parentEnd = 0;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    if (node.parent != kNoNode && node.parent != parent) {
      parent = node.parent;
      parentEnd = ListEnd(checking, parent);
    }
    const bool pastParent = node.parent != kNoNode && !IsUnfilled(node) && node.End() > parentEnd;
    if (node.badSize || pastParent) damaged.push_back(i);
  }
  ForEachGap(checking, [&](const Gap& found) {
    if (found.holder != kNoNode) damaged.push_back(found.holder);
  });
  return *(facts.damaged = std::move(damaged));
}

namespace {

const MoviPlaces& MoviPlacesOf(const Checking& checking) {
  CheckFacts& facts = FactsOf(checking);
  if (facts.movi) return *facts.movi;
  const ChunkTree& tree = checking.tree;
  MoviPlaces places;
  places.moviAbove.resize(tree.Size(), kNoNode);
  places.topOf.resize(tree.Size(), kNoNode);
  // A node's parent comes before it.
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const uint32_t parent = tree[i].parent;
    if (parent == kNoNode) {
      places.topOf[i] = i;
      continue;
    }
    places.topOf[i] = places.topOf[parent];
    places.moviAbove[i] = IsMoviList(tree, parent) ? parent : places.moviAbove[parent];
  }
  const uint32_t rows = tree.ChildCount(kNoNode);
  places.lastFormByRow.resize(rows, kNoNode);
  places.moviOfTopByRow.resize(rows, kNoNode);
  for (uint32_t row = 0; row < rows; ++row) {
    const uint32_t chunk = tree.ChildAt(kNoNode, row);
    const bool form = tree[chunk].id == kRiffId && tree[chunk].IsList();
    places.lastFormByRow[row] = form ? chunk : row > 0 ? places.lastFormByRow[row - 1] : kNoNode;
    for (uint32_t child = 0; form && child < tree.ChildCount(chunk); ++child) {
      const uint32_t held = tree.ChildAt(chunk, child);
      if (!IsMoviList(tree, held)) continue;
      places.moviOfTopByRow[row] = held;
      break;
    }
  }
  return *(facts.movi = std::move(places));
}

}  // namespace

const std::vector<IndexShift>& IndexShiftsFound(const Checking& checking) {
  return FactsOf(checking).shifts;
}

void AddIndexShift(const Checking& checking, const IndexShift& shift) {
  FactsOf(checking).shifts.push_back(shift);
}

std::string ShiftText(const IndexShift& shift) {
  return "the chunks from " + HexOffset(shift.firstChunk) + " on lie " +
         CountedNoun(shift.Distance(), "byte", "bytes") + (shift.delta < 0 ? " before" : " after") +
         " where idx1 puts them";
}

std::optional<uint64_t> LostBlockInside(SizedFile& file, const ChunkNode& node) {
  uint64_t start = node.End();
  unsigned char byte = 0;
  while (start > node.offset + 4 && file.ReadAt(start - 1, &byte, 1) && byte == 0) --start;
  // Bytes of the chunk that are zeros by themselves may lie just before the block.
  if ((start + kDiskBlock - 1) / kDiskBlock * kDiskBlock >= node.End()) return std::nullopt;
  return start;
}

bool PlaceholdersHideChunks(const Checking& checking, uint32_t idx1, uint64_t entries,
                            uint64_t placeholders) {
  const ChunkTree& tree = checking.tree;
  const std::optional<uint32_t> movi = MoviOfForm(checking, idx1);
  if (!movi || placeholders == 0) return false;
  uint64_t chunks = 0;
  for (uint32_t i = *movi + 1; i < tree.Size() && tree[i].depth > tree[*movi].depth; ++i)
    chunks += StreamOfDataChunk(tree[i].id) >= 0 && !IsStandardIndexId(tree[i].id) ? 1 : 0;
  return entries - placeholders < chunks;
}

bool IsAviForm(const ChunkTree& tree, uint32_t index) {
  const ChunkNode& form = tree[index];
  if (form.id != kRiffId || !form.IsList() || form.parent != kNoNode) return false;
  if (form.type == kAviForm) return true;
  if (form.type != kAvixForm || form.row != 0) return false;
  const uint32_t first = tree.ChildAt(index, 0);
  return first != kNoNode && IsListOfType(tree, first, kHdrlType);
}

std::optional<uint32_t> MoviOfForm(const Checking& checking, uint32_t idx1) {
  const ChunkTree& tree = checking.tree;
  const MoviPlaces& places = MoviPlacesOf(checking);
  if (places.moviAbove[idx1] != kNoNode) return places.moviAbove[idx1];
  uint32_t form = places.topOf[idx1];
  // An idx1 that its form's size left outside belongs to the form before it.
  if (form == idx1) {
    const uint32_t row = tree[idx1].row;
    form = row > 0 ? places.lastFormByRow[row - 1] : kNoNode;
  }
  if (form == kNoNode) return std::nullopt;
  const uint32_t movi = places.moviOfTopByRow[tree[form].row];
  if (movi == kNoNode) return std::nullopt;
  return movi;
}

uint32_t StreamsOfFile(const ChunkTree& tree) {
  // Without stream lists, every two-digit stream number may be one of the file's.
  constexpr uint32_t kEveryStreamNumber = 100;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    if (!IsListOfType(tree, i, kHdrlType)) continue;
    uint32_t streams = 0;
    for (uint32_t row = 0; row < tree.ChildCount(i); ++row) {
      if (IsListOfType(tree, tree.ChildAt(i, row), kStrlType)) ++streams;
    }
    // An hdrl that lost its stream lists tells nothing of the streams.
    return streams == 0 ? kEveryStreamNumber : streams;
  }
  return kEveryStreamNumber;
}

namespace {

// Where the file ends, if it is cut short: FindCut keeps it.
Cut CutOf(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  Cut cut;
  if (tree.Empty()) return cut;
  // The reading takes a chunk past the end of the file only inside a list that also runs past
  // it, and goes no further: the open chunks are the last one and those that hold it.
  for (uint32_t at = tree.Size() - 1; at != kNoNode; at = tree[at].parent) {
    const ChunkNode& node = tree[at];
    if (node.End() <= checking.fileSize || node.badSize || IsUnfilled(node)) continue;
    cut.open.push_back(at);
    cut.expectedEnd = std::max(cut.expectedEnd, node.End());
  }
  std::reverse(cut.open.begin(), cut.open.end());  // outermost first
  if (!cut.open.empty()) return cut;
  // Cut where a form ends, an OpenDML file still shows it: its super index points past. Only
  // the super index of a stream's header counts: a damaged standard index among the frames
  // that reads as a super index points anywhere.
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    if (tree[i].body != BodyKind::OdmlIndex || tree[i].id != kIndxId) continue;
    const IndexTable table = checking.bodies.Entries(tree[i]);
    if (table.kind != IndexTable::Kind::SuperIndex) continue;
    checking.bodies.ForEachEntry(
        table, [] { return true; },
        [&](uint64_t number, const IndexEntry& entry) {
          const uint64_t end =
              entry[SuperIndexEntryField::qwOffset] + entry[SuperIndexEntryField::dwSize];
          if (entry[SuperIndexEntryField::qwOffset] < checking.fileSize || end <= cut.expectedEnd)
            return;
          if (cut.index == kNoNode) {
            cut.index = i;
            cut.entry = number;
            cut.entryPosition = entry.position;
            cut.target = entry[SuperIndexEntryField::qwOffset];
          }
          cut.expectedEnd = end;
        });
  }
  return cut;
}

}  // namespace

Cut FindCut(Checking& checking) {
  CheckFacts& facts = FactsOf(checking);
  if (!facts.cut) facts.cut = CutOf(checking);
  return *facts.cut;
}

void NotePlaceholders(const Checking& checking, uint32_t idx1, const Placeholders& placeholders) {
  CheckFacts& facts = FactsOf(checking);
  if (facts.placeholdersNoted.empty()) facts.placeholdersNoted.resize(checking.tree.Size());
  facts.placeholdersNoted[idx1] = true;
  if (placeholders.count > 0) facts.placeholders[idx1] = placeholders;
}

const Placeholders* NotedPlaceholders(const Checking& checking, uint32_t idx1) {
  static const Placeholders kNone;
  const CheckFacts& facts = FactsOf(checking);
  if (idx1 >= facts.placeholdersNoted.size() || !facts.placeholdersNoted[idx1]) return nullptr;
  const auto found = facts.placeholders.find(idx1);
  return found != facts.placeholders.end() ? &found->second : &kNone;
}

bool FileIsIncomplete(Checking& checking) {
  CheckFacts& facts = FactsOf(checking);
  if (facts.incomplete) return *facts.incomplete;
  bool unfilled = false;
  for (uint32_t i = 0; i < checking.tree.Size() && !unfilled; ++i)
    unfilled = IsUnfilled(checking.tree[i]);
  return *(facts.incomplete = unfilled || FindCut(checking).IsCut());
}

bool LayoutDamageIn(const Checking& checking, uint32_t listType) {
  const std::vector<uint32_t>& damaged = DamagedNodes(checking);
  if (damaged.empty()) return false;
  const ChunkTree& tree = checking.tree;
  // Whether each node is a list of the type or lies inside one, in one pass: a node's parent
  // comes before it. Climbing from every damaged node instead costs the square of the depth.
  std::vector<bool> within(tree.Size());
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    within[i] = (node.parent != kNoNode && within[node.parent]) ||
                (node.IsList() && (node.type == listType || ListTypeOf(tree, i) == listType));
  }
  return std::any_of(damaged.begin(), damaged.end(),
                     [&](uint32_t node) { return bool{within[node]}; });
}

bool IdFitsAStream(const Checking& checking, uint32_t id) {
  CheckFacts& facts = FactsOf(checking);
  if (!facts.streamIds) {
    std::vector<uint32_t> types;
    for (const HdrlStream& stream :
         ReadHdrlStreams(checking.tree, checking.bodies.File(), FirstHdrl(checking.tree)))
      types.push_back(stream.type);
    facts.streamIds.emplace(checking.tree, std::move(types));
  }
  return facts.streamIds->Fits(id);
}

std::optional<uint32_t> TrueIdOf(const Checking& checking, const ChunkNode& chunk, uint32_t indexed,
                                 uint32_t indexedSize) {
  if (chunk.IsList() || chunk.size != indexedSize || std::popcount(chunk.id ^ indexed) != 1 ||
      !IdFitsAStream(checking, indexed) || IdFitsAStream(checking, chunk.id))
    return std::nullopt;
  return indexed;
}

const std::vector<DamagedId>& DamagedIds(Checking& checking) {
  CheckFacts& facts = FactsOf(checking);
  if (facts.damagedIds) return *facts.damagedIds;
  facts.damagedIds.emplace();
  // Without streams no id fits, and none is given back.
  IdFitsAStream(checking, 0);
  if (facts.streamIds->Streams() == 0) return *facts.damagedIds;
  const ChunkTree& tree = checking.tree;
  IndexMatch match(tree);
  const auto named = [&](uint64_t offset, uint32_t id, uint32_t size) {
    const uint32_t chunk = match.FindAt(offset);
    if (chunk == kNoNode) return;
    if (const std::optional<uint32_t> trueId = TrueIdOf(checking, tree[chunk], id, size))
      facts.damagedIds->push_back({chunk, *trueId});
  };
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    if (tree[i].End() > checking.fileSize) continue;
    const bool idx1 = tree[i].body == BodyKind::Idx1;
    if (!idx1 && tree[i].body != BodyKind::OdmlIndex) continue;
    const IndexTable table = checking.bodies.Entries(tree[i]);
    if (!idx1 && table.kind != IndexTable::Kind::StandardIndex) continue;
    const uint64_t base = idx1 ? Idx1Base(checking, i, table) : table.base;
    checking.bodies.ForEachEntry(
        table, [&] { return !checking.Stopped(); },
        [&](uint64_t, const IndexEntry& entry) {
          if (idx1) {
            named(base + entry[Idx1EntryField::dwChunkOffset],
                  static_cast<uint32_t>(entry[Idx1EntryField::ckid]),
                  static_cast<uint32_t>(entry[Idx1EntryField::dwChunkLength]));
          } else if (const uint64_t body = base + entry[StandardIndexEntryField::dwOffset];
                     body >= kChunkHeaderSize) {
            named(body - kChunkHeaderSize, table.chunkId,
                  static_cast<uint32_t>(entry[StandardIndexEntryField::dwSize] & ~kNotKeyFrame));
          }
        });
  }
  // An idx1 and a standard index may both name a chunk.
  std::sort(facts.damagedIds->begin(), facts.damagedIds->end(),
            [](const DamagedId& a, const DamagedId& b) { return a.node < b.node; });
  facts.damagedIds->erase(
      std::unique(facts.damagedIds->begin(), facts.damagedIds->end(),
                  [](const DamagedId& a, const DamagedId& b) { return a.node == b.node; }),
      facts.damagedIds->end());
  return *facts.damagedIds;
}

}  // namespace brisquen
