// What several rules ask of the tree: the movi of a form, where a list's chunks must end,
// whether the file is cut short or was never finished, and whether a list's layout is damaged.

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "decoders/AviRecords.h"
#include "structure/CheckRules.h"
#include "structure/ChunkIds.h"
#include "structure/WriterHabits.h"

namespace brisquen {

struct CheckFacts {
  std::optional<Cut> cut;
  // The chunks whose layout is damaged (a bad size, past their list) and the lists that leave
  // bytes out: few or none in a file that plays.
  std::optional<std::vector<uint32_t>> damaged;
};

namespace {

CheckFacts& FactsOf(const Checking& checking) {
  if (!checking.facts) checking.facts = std::make_shared<CheckFacts>();
  return *checking.facts;
}

const std::vector<uint32_t>& DamagedNodes(const Checking& checking) {
  CheckFacts& facts = FactsOf(checking);
  if (facts.damaged) return *facts.damaged;
  const ChunkTree& tree = checking.tree;
  std::vector<uint32_t> damaged;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    const bool pastParent = node.parent != kNoNode && !IsUnfilled(node) &&
                            node.End() > ListEnd(tree, node.parent, checking.fileSize);
    if (node.badSize || pastParent) damaged.push_back(i);
  }
  WalkSiblings(
      tree, checking.fileSize, [](const MissingPad&) {},
      [&](const Gap& found) {
        if (found.holder != kNoNode) damaged.push_back(found.holder);
      });
  return *(facts.damaged = std::move(damaged));
}

}  // namespace

bool IsUnfilled(const ChunkNode& node) {
  return node.IsList() && (node.size == 0 || node.size == kUnfilledSize) &&
         ((node.id == kRiffId && node.depth == 0) ||
          (node.id == kListId && node.type == kMoviType));
}

uint64_t ListEnd(const ChunkTree& tree, uint32_t list, uint64_t fileSize) {
  for (uint32_t at = list; at != kNoNode; at = tree[at].parent)
    if (!IsUnfilled(tree[at])) return tree[at].End();
  return fileSize;
}

bool IsMoviList(const ChunkTree& tree, uint32_t index) {
  const ChunkNode& node = tree[index];
  if (!node.IsList() || node.id != kListId) return false;
  if (node.type == kMoviType) return true;
  if (!MayHoldPrivateBytes(node.type) || node.children == 0) return false;
  if (node.parent != kNoNode && tree[node.parent].id != kRiffId) return false;
  // The chunks inside a list follow it: its first is the next node.
  const uint32_t first = tree[index + 1].id;
  return StreamOfDataChunk(first) >= 0 || IsStandardIndexId(first);
}

std::optional<uint32_t> MoviOfForm(const ChunkTree& tree, uint32_t idx1) {
  for (uint32_t at = tree[idx1].parent; at != kNoNode; at = tree[at].parent)
    if (IsMoviList(tree, at)) return at;
  uint32_t form = idx1;
  while (tree[form].parent != kNoNode) form = tree[form].parent;
  // An idx1 that its form's size left outside belongs to the form before it.
  for (uint32_t row = tree[idx1].row; form == idx1 && row-- > 0;) {
    const uint32_t before = tree.ChildAt(kNoNode, row);
    if (tree[before].id == kRiffId && tree[before].IsList()) form = before;
  }
  if (form == idx1) return std::nullopt;
  for (uint32_t row = 0; row < tree.ChildCount(form); ++row) {
    const uint32_t chunk = tree.ChildAt(form, row);
    if (IsMoviList(tree, chunk)) return chunk;
  }
  return std::nullopt;
}

uint32_t StreamsOfFile(const ChunkTree& tree) {
  constexpr uint32_t kAnyTwoDigits = 100;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    if (!tree[i].IsList() || tree[i].type != kHdrlType) continue;
    uint32_t streams = 0;
    for (uint32_t row = 0; row < tree.ChildCount(i); ++row) {
      const ChunkNode& chunk = tree[tree.ChildAt(i, row)];
      if (chunk.IsList() && chunk.type == kStrlType) ++streams;
    }
    // An hdrl that lost its stream lists tells nothing of the streams.
    return streams == 0 ? kAnyTwoDigits : streams;
  }
  return kAnyTwoDigits;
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
  constexpr uint32_t kIndxId = MakeId("indx");
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    if (tree[i].body != BodyKind::OdmlIndex || tree[i].id != kIndxId) continue;
    const IndexTable table = checking.bodies.Entries(tree[i]);
    if (table.kind != IndexTable::Kind::SuperIndex) continue;
    checking.bodies.ForEachEntry(
        table, [] { return true; },
        [&](uint64_t number, const IndexEntry& entry) {
          const uint64_t end = entry.raw[0] + entry.raw[1];
          if (entry.raw[0] < checking.fileSize || end <= cut.expectedEnd) return;
          if (cut.index == kNoNode) {
            cut.index = i;
            cut.entry = number;
            cut.entryPosition = entry.position;
            cut.target = entry.raw[0];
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

bool FileIsIncomplete(Checking& checking) {
  for (uint32_t i = 0; i < checking.tree.Size(); ++i)
    if (IsUnfilled(checking.tree[i])) return true;
  return FindCut(checking).IsCut();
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
                (node.IsList() &&
                 (node.type == listType || (listType == kMoviType && IsMoviList(tree, i))));
  }
  return std::any_of(damaged.begin(), damaged.end(),
                     [&](uint32_t node) { return bool{within[node]}; });
}

}  // namespace brisquen
