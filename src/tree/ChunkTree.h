#pragma once
// The chunks of a file in the order of their offsets, which is the order of a walk through the
// tree (each list before what it holds, and what it holds before its next sibling). Nodes live
// in blocks that never move, so a tree grows without copying and without a vector's spare half.
//
// Navigation for a tree view: a node knows its parent, its row among its parent's chunks and
// how many chunks it holds. Beside the nodes, the tree keeps the nodes of each depth in their
// order (4 bytes a node): the chunks of one list are a run of its children's depth, so ChildAt
// finds a list's n-th chunk by one binary search, whatever the depth or the width of the file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "tree/ChunkNode.h"

namespace brisquen {

class ChunkTree {
 public:
  ChunkTree() = default;
  ChunkTree(ChunkTree&&) noexcept = default;
  ChunkTree& operator=(ChunkTree&&) noexcept = default;

  uint32_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  const ChunkNode& operator[](uint32_t index) const {
    return blocks_[index >> kBlockBits][index & kBlockMask];
  }

  // Appends a chunk held by `parent` (kNoNode at the top level): its row, its depth and the
  // parent's count of chunks follow from the parent. Its offset must lie past every node's
  // offset so far, and `parent` must be a list that is still open: the last list appended
  // that the chunk lies in. Returns the new node's index.
  uint32_t Append(uint64_t offset, uint32_t size, uint32_t id, uint32_t type, uint32_t parent,
                  BodyKind body);
  // The same for a node copied from another tree (a reader's), which is how a consumer on
  // another thread builds its own copy batch by batch.
  uint32_t Append(const ChunkNode& node) {
    const uint32_t index =
        Append(node.offset, node.size, node.id, node.type, node.parent, node.body);
    if (node.badSize) MarkBadSize(index);
    if (node.unfilled) MarkUnfilled(index);
    return index;
  }

  // How many chunks a list holds, or the file at the top level for kNoNode.
  uint32_t ChildCount(uint32_t parent) const {
    return parent == kNoNode ? topLevel_ : (*this)[parent].children;
  }
  // The index of the row-th chunk of a list (of the file for kNoNode); kNoNode past the end.
  uint32_t ChildAt(uint32_t parent, uint32_t row) const;
  // The indexes of all the chunks of a list (of the file for kNoNode), in order: for a walk
  // through them, one search and not one a chunk.
  std::span<const uint32_t> Children(uint32_t parent) const;
  // The node whose header starts at `offset`, or kNoNode.
  uint32_t FindAt(uint64_t offset) const;
  // The last node whose header starts at or before `offset` (kNoNode when none does).
  uint32_t FindAtOrBefore(uint64_t offset) const;

  void MarkFinding(uint32_t index) { Mutable(index).hasFinding = true; }
  void MarkBadSize(uint32_t index) { Mutable(index).badSize = true; }
  void MarkUnfilled(uint32_t index) { Mutable(index).unfilled = true; }

 private:
  static constexpr uint32_t kBlockBits = 10;
  static constexpr uint32_t kBlockSize = 1u << kBlockBits;
  static constexpr uint32_t kBlockMask = kBlockSize - 1;

  ChunkNode& Mutable(uint32_t index) { return blocks_[index >> kBlockBits][index & kBlockMask]; }
  void AddBlock();

  // The first blocks come from the heap, so that a small file's tree stays small; the others
  // are carved from slabs of 2 MiB that the system may give as huge pages: a tree of millions
  // of nodes faulted in 4 KiB at a time spends a tenth of a check in the kernel.
  static constexpr size_t kHeapBlocks = 16;
  static constexpr size_t kSlabBytes = size_t{2} << 20;
  static constexpr size_t kBlocksPerSlab = kSlabBytes / (kBlockSize * sizeof(ChunkNode));
  struct FreeSlab {
    void operator()(std::byte* slab) const;
  };
  std::vector<std::unique_ptr<ChunkNode[]>> heapBlocks_;
  std::vector<std::unique_ptr<std::byte, FreeSlab>> slabs_;
  size_t slabBlocksUsed_ = kBlocksPerSlab;  // of the last slab
  std::vector<ChunkNode*> blocks_;
  // The nodes of each depth, in the order of their offsets.
  std::vector<std::vector<uint32_t>> levels_;
  uint32_t size_ = 0;
  uint32_t topLevel_ = 0;
};

}  // namespace brisquen
