/*
 * Keeps returned blocks in a list under a mutex, and hands out the first that is large enough
 * before allocating a new one.
 */
#include "frames/ByteBlocks.h"

#include <algorithm>

namespace brisquen {

ByteBlocks::Block ByteBlocks::Take(size_t size) {
  {
    const std::lock_guard lock(mutex_);
    const auto fits = std::find_if(free_.begin(), free_.end(),
                                   [&](const Block& block) { return block.size >= size; });
    if (fits != free_.end()) {
      Block block = std::move(*fits);
      free_.erase(fits);
      freeBytes_ -= block.size;
      return block;
    }
  }
  return {std::unique_ptr<unsigned char[]>(new unsigned char[size]), size};
}

void ByteBlocks::Give(Block block) {
  const std::lock_guard lock(mutex_);
  // A block that would take the total past the limit is not kept, and is freed with the parameter.
  if (freeBytes_ + block.size > kKeptBytes) return;
  freeBytes_ += block.size;
  free_.push_back(std::move(block));
}

}  // namespace brisquen
