#pragma once
// The mutation of the fuzz targets whose inputs are whole files: most mutations work on the
// chunk tree, the rest on bytes, as libFuzzer's own do. Included by one entry point of each
// target, which it gives libFuzzer's hook.

#include <cstddef>
#include <cstdint>

#include "ChunkMutator.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
  if (seed % 4 != 0) {
    const size_t mutated = MutateChunks(data, size, maxSize, seed / 4);
    if (mutated != 0) return mutated;
  }
  return LLVMFuzzerMutate(data, size, maxSize);
}
