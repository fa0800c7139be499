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
  // The marks that one of `blocks` sums up: a column of the strip over millions of frames is
  // drawn from the blocks it covers whole and the marks at its two edges.
  static constexpr size_t kMarksPerBlock = 256;

  std::vector<StripMark> marks;  // in file order
  uint32_t largest = 1;          // the size of the largest frame
  // Each kMarksPerBlock marks in turn as one: its first offset, the largest size, and whether
  // one of them is a key frame or red.
  std::vector<StripMark> blocks;
};

// `keyFrames`: the offsets of the frames that an index flags key, in file order.
StripMarks MarkFrames(const ChunkTree& tree, std::span<const uint64_t> keyFrames);
// Makes `strip.blocks` anew from its marks.
void SumUpBlocks(StripMarks& strip);
// Sums up into `sum` the marks [begin, end) of `strip`: the largest size, any key, any red.
void SumUp(const StripMarks& strip, size_t begin, size_t end, StripMark& sum);

}  // namespace brisquen
