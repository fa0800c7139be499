#include "tree/ChunkTree.h"

#include <sys/mman.h>

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>

namespace brisquen {

uint32_t ChunkTree::Append(uint64_t offset, uint32_t size, uint32_t id, uint32_t type,
                           uint32_t parent, BodyKind body) {
  // The last index is kNoNode; a file would need 160 GiB of nodes in memory to get there.
  if (size_ == kNoNode - 1) throw std::length_error("too many chunks");
  // Memory is taken before anything changes: a tree that runs out of it stays whole.
  const uint32_t depth = parent == kNoNode ? 0 : (*this)[parent].depth + 1;
  if (size_ >= blocks_.size() * kBlockSize) AddBlock();
  if (depth == levels_.size()) levels_.emplace_back();
  levels_[depth].push_back(size_);
  const uint32_t index = size_++;
  ChunkNode& node = Mutable(index);
  node = ChunkNode{};
  node.offset = offset;
  node.size = size;
  node.id = id;
  node.type = type;
  node.parent = parent;
  node.body = body;
  node.depth = depth;
  if (parent == kNoNode)
    node.row = topLevel_++;
  else
    node.row = Mutable(parent).children++;
  return index;
}

void ChunkTree::FreeSlab::operator()(std::byte* slab) const {
  ::operator delete (slab, std::align_val_t{kSlabBytes});
}

void ChunkTree::AddBlock() {
  blocks_.reserve(blocks_.size() + 1);
  if (blocks_.size() < kHeapBlocks) {
    heapBlocks_.reserve(kHeapBlocks);
    heapBlocks_.push_back(std::make_unique<ChunkNode[]>(kBlockSize));
    blocks_.push_back(heapBlocks_.back().get());
    return;
  }
  if (slabBlocksUsed_ == kBlocksPerSlab) {
    slabs_.reserve(slabs_.size() + 1);
    std::unique_ptr<std::byte, FreeSlab> slab(
        static_cast<std::byte*>(::operator new (kSlabBytes, std::align_val_t{kSlabBytes})));
    // Huge pages where the system has them to give; small ones otherwise.
    ::madvise(slab.get(), kSlabBytes, MADV_HUGEPAGE);
    slabs_.push_back(std::move(slab));
    slabBlocksUsed_ = 0;
  }
  auto* const block = reinterpret_cast<ChunkNode*>(
      slabs_.back().get() + slabBlocksUsed_++ * kBlockSize * sizeof(ChunkNode));
  std::uninitialized_default_construct_n(block, kBlockSize);
  blocks_.push_back(block);
}

uint32_t ChunkTree::ChildAt(uint32_t parent, uint32_t row) const {
  const std::span<const uint32_t> children = Children(parent);
  return row < children.size() ? children[row] : kNoNode;
}

std::span<const uint32_t> ChunkTree::Children(uint32_t parent) const {
  const uint32_t count = ChildCount(parent);
  if (count == 0) return {};
  // A list's first chunk is the node right after it; the others follow it at its depth.
  const uint32_t first = parent == kNoNode ? 0 : parent + 1;
  const std::vector<uint32_t>& level = levels_[(*this)[first].depth];
  const auto at = std::lower_bound(level.begin(), level.end(), first);
  return {&*at, count};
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
