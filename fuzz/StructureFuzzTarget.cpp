// The libFuzzer entry point of the structure reading: every input is a whole file. Most
// mutations work on the chunk tree, the rest on bytes, as libFuzzer's own do.

#include "ChunkMutator.h"
#include "StructureInput.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadStructureInput(data, size);
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
  if (seed % 4 != 0) {
    const size_t mutated = MutateChunks(data, size, maxSize, seed / 4);
    if (mutated != 0) return mutated;
  }
  return LLVMFuzzerMutate(data, size, maxSize);
}
