#pragma once
// Blocks of bytes handed from the thread that reads frames to the threads that decode them,
// and back when they are done with, to be filled again. A new block of a megabyte costs its
// pages' faults (the system hands out zeroed pages); a block used again costs none, which for
// raw video is most of what reading it costs.

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace brisquen {

class ByteBlocks {
 public:
  struct Block {
    std::unique_ptr<unsigned char[]> bytes;
    size_t size = 0;
  };
  // A block of at least `size` bytes, not set to anything.
  Block Take(size_t size);
  void Give(Block block);

 private:
  // Kept for use again, at most: about what the reading runs ahead of the decoding.
  static constexpr size_t kKeptBytes = 32 * 1024 * 1024;
  std::mutex mutex_;
  std::vector<Block> free_;
  size_t freeBytes_ = 0;
};

}  // namespace brisquen
