// The libFuzzer entry point of the mending: every input is a whole file, mutated as the
// structure reading's inputs are.

#include "ChunkMutator.h"
#include "MendInput.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MendFuzzInput(data, size);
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
