#pragma once
// Finds the chunks that the entries of an index name. Writers put the entries in the order of
// the chunks, so the two are sorted sequences, merged: each search goes on from the node the
// last one found, galloping forward, at a cost that follows the distance stepped, not the size
// of the tree. An entry that points back starts again from a search of the whole tree, so an
// index in any order is matched alike, only slower.

#include <cstddef>
#include <cstdint>

#include "tree/ChunkTree.h"

namespace brisquen {

// The first place in [from, end) where passed(place) holds, for a test that fails up to some
// place and holds from there on: steps from `from` that double until one passes, then a binary
// search between the last two. Its cost follows the distance to the answer.
template <typename Passed>
size_t GallopTo(size_t from, size_t end, Passed&& passed) {
  size_t low = from;  // every place before low fails
  size_t high = from;
  for (size_t step = 1; high < end && !passed(high); step *= 2) {
    low = high + 1;
    high = step < end - high ? high + step : end;
  }
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (passed(middle))
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

class IndexMatch {
 public:
  explicit IndexMatch(const ChunkTree& tree) : tree_(tree) {}

  const ChunkTree& Tree() const { return tree_; }
  // As ChunkTree::FindAtOrBefore and ChunkTree::FindAt.
  uint32_t FindAtOrBefore(uint64_t offset);
  uint32_t FindAt(uint64_t offset) {
    const uint32_t index = FindAtOrBefore(offset);
    return index != kNoNode && tree_[index].offset == offset ? index : kNoNode;
  }

 private:
  const ChunkTree& tree_;
  uint32_t last_ = kNoNode;  // what the last search found
};

}  // namespace brisquen
