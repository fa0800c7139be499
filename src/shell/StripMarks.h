#pragma once
// The marks of the frame strip, one for each frame of a tree: made where the tree is, on the
// reading's thread, so that the window takes them whole instead of going through millions of
// chunks between two of its events.

#include <cstdint>
#include <span>
#include <vector>

#include "tree/ChunkTree.h"

namespace brisquen {

struct StripMark {
  uint64_t offset;
  uint32_t size;
  bool key = false;
  bool red = false;
};

struct StripMarks {
  std::vector<StripMark> marks;  // in file order
  uint32_t largest = 1;          // the size of the largest frame
};

// `keyFrames`: the offsets of the frames that an index flags key, in file order.
StripMarks MarkFrames(const ChunkTree& tree, std::span<const uint64_t> keyFrames);

}  // namespace brisquen
