#pragma once
// The sizes of what a mended copy holds, as the layout (MendLayout.cpp) places them and the
// writer writes them: one reckoning for both, so that the offsets the indexes give are where the
// bytes go. Internal to the mending.

#include <cstdint>

#include "mend/CopyPlan.h"
#include "tree/ChunkTree.h"

namespace brisquen {

inline uint64_t PaddedSize(uint32_t size) {
  return uint64_t{size} + (size & 1u);
}

// The stream whose standard index names a data chunk of the copy, or -1. A standard index names
// the chunks of one id (or of the db/dc twins): a palette change is named by idx1 alone.
int IndexedStreamOf(const MendPlan& plan, uint32_t id);
// Whether idx1 names a data chunk of the copy.
bool InIdx1(uint32_t id);

// A header chunk the plan leaves out, or writes with another size (nullptr for none).
bool Omitted(const MendPlan& plan, uint32_t node);
const ResizedChunk* ResizedOf(const MendPlan& plan, uint32_t node);

uint64_t StandardIndexSize(const CopyStreamPart& part);

// The body of the super index of `stream`, written in `room` (a node of the input, or kNoNode
// for one added).
uint64_t SuperIndexChunkBody(const ChunkTree& tree, const MendPlan& plan, size_t stream,
                             uint32_t room);
// The stream whose super index takes the place of a node, or is added after it; -1 for none.
int SuperIndexIn(const MendPlan& plan, uint32_t node);
int SuperIndexAfter(const MendPlan& plan, uint32_t node);

// The bytes a header chunk of the form takes in the copy, with its header, its pad byte, what
// it holds and a super index added after it.
uint64_t HeaderChunkSize(const ChunkTree& tree, const MendPlan& plan, uint32_t node);
// How many chunks from `node` on are written in a stream list the input lost the header of.
uint32_t RestoredRun(const MendPlan& plan, uint32_t node);

// The filler written before kept chunk `k`, walked in order with `next` from 0: its size, or 0.
inline uint32_t FillerBefore(const MendPlan& plan, size_t k, size_t& next) {
  const auto& fillers = plan.layout.fillers;
  while (next < fillers.size() && fillers[next].before < k) ++next;
  return next < fillers.size() && fillers[next].before == k ? fillers[next].size : 0;
}

}  // namespace brisquen
