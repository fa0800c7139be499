// The rules about where chunks lie: the file's first chunk, chunks that run past their list or
// the file, bytes between chunks that form none, pad bytes, and records shorter than their
// layout.

#include <algorithm>
#include <vector>

#include "decoders/AviRecords.h"
#include "structure/CheckRules.h"
#include "structure/ChunkIds.h"
#include "structure/TextBytes.h"

namespace brisquen {

void CheckNotRiff(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  if (!tree.Empty() && tree[0].offset == 0 && tree[0].id == kRiffId) return;
  const uint32_t first = !tree.Empty() && tree[0].offset == 0 ? 0 : kNoNode;
  checking.Found(FindingKind::NotRiff, Severity::Error, 0, first, [&] {
    if (checking.fileSize == 0) return std::string("the file is empty");
    if (first != kNoNode)
      return "the file begins with " + ChunkLabel(tree[0]) + ", not with a RIFF chunk";
    if (checking.fileSize < 12)
      return "the file holds " + Count(checking.fileSize, "byte", "bytes") +
             ", too few for a RIFF chunk";
    return std::string("the file does not begin with a RIFF chunk");
  });
}

void CheckNotAvi(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  if (tree.Empty() || tree[0].offset != 0 || tree[0].id != kRiffId || !tree[0].IsList()) return;
  if (tree[0].type == kAviForm) return;
  checking.Found(FindingKind::NotAvi, Severity::Warning, 8, 0,
                 [&] { return "the RIFF form is '" + IdAsUtf8(tree[0].type) + "', not 'AVI '"; });
}

namespace {

// The size a writer puts in a header before it knows the real one, to fill in at the end: a
// file that still has it was never finished, or was written into a pipe.
constexpr uint32_t kUnfilledSize = 0xFFFFFFFF;
// Where rcFrame begins in a stream header, and wBitsPerSample in an audio format: writers of
// the shorter forms leave them out.
constexpr size_t kStreamHeaderWithoutFrame = 48;
constexpr size_t kWaveFormatWithoutSampleSize = 14;

}  // namespace

void CheckPastEndOfFile(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    if (node.End() <= checking.fileSize) continue;
    checking.Found(FindingKind::PastEndOfFile, Severity::Error, node.offset, i, [&] {
      if (node.size == kUnfilledSize)
        return ChunkLabel(node) +
               " still has the size 0xFFFFFFFF that a writer leaves until it knows the size: " +
               "the file was never finished, or was written into a pipe";
      return ChunkLabel(node) + " of " + Count(node.size, "byte", "bytes") +
             " ends past the end of the file: " +
             Count(node.End() - checking.fileSize, "byte is", "bytes are") + " missing";
    });
  }
}

void CheckPastParent(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    if (node.parent == kNoNode) continue;
    const ChunkNode& parent = tree[node.parent];
    if (node.End() <= parent.End()) continue;
    // Two sizes never filled in say nothing of each other; past-end-of-file reports them.
    if (node.size == kUnfilledSize && parent.size == kUnfilledSize) continue;
    checking.Found(FindingKind::PastParent, Severity::Error, node.offset, i, [&] {
      return ChunkLabel(node) + " of " + Count(node.size, "byte", "bytes") + " ends " +
             Count(node.End() - parent.End(), "byte", "bytes") + " past the end of " +
             ChunkLabel(parent) + " at " + HexOffset(parent.offset) + " that holds it";
    });
  }
}

namespace {

// Where the chunks of each list (and of the file) leave bytes out or lack a pad byte, in one
// pass over the tree in file order.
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
void WalkSiblings(const ChunkTree& tree, uint64_t fileSize, OnPad&& onPad, OnGap&& onGap) {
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
    const bool noPad = level.last != kNoNode && (tree[level.last].size & 1) != 0 &&
                       node.offset == tree[level.last].End();
    if (noPad)
      onPad(MissingPad{level.last, node.offset});
    else if (node.offset > level.reach)
      onGap(Gap{level.reach, node.offset - level.reach, level.node, false});
    level.reach = std::max(level.reach, node.PaddedEnd());
    level.last = i;
    if (node.IsList()) levels.push_back({i, std::min(node.End(), fileSize), node.offset + 12});
  }
  while (!levels.empty()) close();
}

}  // namespace

void CheckMissingPadByte(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  WalkSiblings(
      tree, checking.fileSize,
      [&](const MissingPad& pad) {
        checking.Found(FindingKind::MissingPadByte, Severity::Warning, pad.next, pad.node, [&] {
          return ChunkLabel(tree[pad.node]) + " has the odd size " +
                 std::to_string(tree[pad.node].size) +
                 ", and the next chunk follows it without a pad byte";
        });
      },
      [](const Gap&) {});
}

void CheckSkippedBytes(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  WalkSiblings(
      tree, checking.fileSize, [](const MissingPad&) {},
      [&](const Gap& gap) {
        // Bytes after the last chunk of the file harm no reader; inside the chunk sequence
        // they stand where a chunk should be.
        const Severity severity = gap.afterLastChunk ? Severity::Warning : Severity::Error;
        checking.Found(FindingKind::SkippedBytes, severity, gap.offset, gap.holder, [&] {
          const std::string bytes = Count(gap.length, "byte", "bytes");
          if (gap.afterLastChunk) return bytes + " after the last chunk of the file form no chunk";
          if (gap.holder == kNoNode) return bytes + " between the chunks of the file form no chunk";
          return bytes + " inside " + ChunkLabel(tree[gap.holder]) + " form no chunk";
        });
      });
}

void CheckShortRecord(Checking& checking) {
  ChunkTree& tree = checking.tree;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    if ((node.id == kRiffId || node.id == kListId) && !node.IsList() && node.size < 4) {
      checking.Found(FindingKind::ShortRecord, Severity::Error, node.offset, i, [&] {
        return ChunkLabel(node) + " of " + Count(node.size, "byte", "bytes") +
               " has no room for its four-byte type";
      });
      continue;
    }
    // The shortest body each record is read from: its whole record, but a stream header may
    // lack its frame rectangle and an audio format its sample size, where those fields begin.
    const RecordLayout* const record = checking.bodies.RecordOf(node);
    if (record == nullptr) continue;
    const size_t shortest = node.body == BodyKind::StreamHeader  ? kStreamHeaderWithoutFrame
                            : node.body == BodyKind::AudioFormat ? kWaveFormatWithoutSampleSize
                                                                 : record->size;
    if (node.size >= shortest) continue;
    checking.Found(FindingKind::ShortRecord, Severity::Error, node.offset, i, [&] {
      return ChunkLabel(node) + " holds " + Count(node.size, "byte", "bytes") + ", " +
             std::to_string(shortest - node.size) + " fewer than its record of " +
             std::to_string(shortest);
    });
  }
}

}  // namespace brisquen
