#pragma once
// Finds the chunks that the entries of an index name. Writers put the entries in the order of
// the chunks, so the two are sorted sequences, merged: each search goes on from the node the
// last one found, galloping forward, at a cost that follows the distance stepped, not the size
// of the tree. An entry that points back starts again from a search of the whole tree, so an
// index in any order is matched alike, only slower.

#include <cstdint>

#include "structure/ChunkTree.h"

namespace brisquen {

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
