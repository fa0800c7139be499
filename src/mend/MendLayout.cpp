// How the kept chunks of a mended copy are split into RIFF forms.

#include "decoders/AviRecords.h"
#include "decoders/ChunkIds.h"
#include "mend/MendStreams.h"

namespace brisquen {

namespace {

// Room for what the first form's headers may gain: a super index for each stream.
constexpr uint64_t kHeaderMargin = 64 * 1024;
// The header of a standard index chunk, and of each form and its 'movi'.
constexpr uint64_t kIndexHead = kChunkHeaderSize + kIndexHeaderSize;
constexpr uint64_t kFormHead = kListHeaderSize + kListHeaderSize;

}  // namespace

void LayOutForms(const MendInput& input, MendPlan& plan) {
  const ChunkTree& tree = input.tree;
  uint64_t headers = kHeaderMargin + kChunkHeaderSize;  // the idx1 header
  for (const uint32_t node : plan.formChunks)
    if (node != plan.movi) headers += tree[node].PaddedEnd() - tree[node].offset;
  const uint64_t indexHeads = plan.superIndexes.size() * kIndexHead;
  plan.formStarts = {0};
  uint64_t used = kFormHead + headers + indexHeads;
  bool first = true;
  for (size_t k = 0; k < plan.kept.size(); ++k) {
    const ChunkNode& node = tree[plan.kept[k]];
    const uint32_t size = KeptSize(plan, node, plan.kept[k]);
    const bool indexed = StreamOfDataChunk(node.id) >= 0;
    // The chunk, its standard index entry, and in the first form its idx1 entry.
    const uint64_t cost = kChunkHeaderSize + uint64_t{size} + (size & 1u) +
                          (indexed ? kStandardIndexEntrySize + (first ? kIdx1EntrySize : 0) : 0);
    if (used + cost > input.formLimit && k > plan.formStarts.back()) {
      plan.formStarts.push_back(static_cast<uint32_t>(k));
      first = false;
      used = kFormHead + indexHeads;
    }
    used += cost;
  }
}

}  // namespace brisquen
