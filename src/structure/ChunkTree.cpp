#include "structure/ChunkTree.h"

#include <stdexcept>

namespace brisquen {

uint32_t ChunkTree::Append(uint64_t offset, uint32_t size, uint32_t id, uint32_t type,
                           uint32_t parent, BodyKind body) {
  // The last index is kNoNode; a file would need 160 GiB of nodes in memory to get there.
  if (size_ == kNoNode - 1) throw std::length_error("too many chunks");
  if ((size_ & kBlockMask) == 0) blocks_.push_back(std::make_unique<ChunkNode[]>(kBlockSize));
  const uint32_t index = size_++;
  ChunkNode& node = Mutable(index);
  node = ChunkNode{};
  node.offset = offset;
  node.size = size;
  node.id = id;
  node.type = type;
  node.parent = parent;
  node.body = body;
  if (parent == kNoNode) {
    node.row = topLevel_++;
  } else {
    ChunkNode& holder = Mutable(parent);
    node.row = holder.children++;
    node.depth = holder.depth + 1;
  }
  return index;
}

uint32_t ChunkTree::RowUnder(uint32_t parent, uint32_t index) const {
  const uint32_t childDepth = parent == kNoNode ? 0 : (*this)[parent].depth + 1;
  uint32_t at = index;
  while ((*this)[at].depth > childDepth) at = (*this)[at].parent;
  const ChunkNode& node = (*this)[at];
  return node.depth == childDepth && node.parent == parent ? node.row : UINT32_MAX;
}

uint32_t ChunkTree::ChildAt(uint32_t parent, uint32_t row) const {
  if (row >= ChildCount(parent)) return kNoNode;
  // The nodes inside a list follow it without a gap, and the row of the chunk of the list that
  // each of them lies in never decreases along them; every node after them counts as past the
  // end. So the first node whose row there is `row` or more is the chunk sought.
  uint32_t low = parent == kNoNode ? 0 : parent + 1;
  uint32_t high = size_;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (RowUnder(parent, middle) < row)
      low = middle + 1;
    else
      high = middle;
  }
  return low < size_ && (*this)[low].parent == parent && (*this)[low].row == row ? low : kNoNode;
}

uint32_t ChunkTree::FindAtOrBefore(uint64_t offset) const {
  uint32_t low = 0;
  uint32_t high = size_;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if ((*this)[middle].offset <= offset)
      low = middle + 1;
    else
      high = middle;
  }
  return low == 0 ? kNoNode : low - 1;
}

uint32_t ChunkTree::FindAt(uint64_t offset) const {
  const uint32_t index = FindAtOrBefore(offset);
  return index != kNoNode && (*this)[index].offset == offset ? index : kNoNode;
}

}  // namespace brisquen
