#pragma once
// What the mending reads: the structure reading's tree of the input and the input itself,
// with the stop flag that ends a planning or a writing at its next step.

#include <atomic>
#include <cstdint>

#include "tree/ChunkTree.h"
#include "tree/SizedFile.h"

namespace brisquen {

// The block of nearly every file system a copy is written to.
constexpr uint32_t kCommonBlockSize = 4096;

struct MendInput {
  const ChunkTree& tree;
  SizedFile& file;
  const std::atomic<bool>* stop = nullptr;
  // The most bytes a RIFF form of the copy holds, as OpenDML readers expect them.
  uint64_t formLimit = uint64_t{1} << 30;
  // The block of the file system the copy goes to: each long stretch of kept chunks keeps its
  // offset modulo this, as in the input, so that its blocks can be shared. 0 keeps none.
  uint32_t blockSize = kCommonBlockSize;

  bool Stopped() const { return stop != nullptr && stop->load(std::memory_order_relaxed); }
};

}  // namespace brisquen
