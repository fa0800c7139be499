#pragma once
// A mutation of a fuzzer's input that knows RIFF chunks: it finds the chunk tree of the bytes
// and changes one thing a broken writer or a damaged disk would, so that inputs keep a shape
// the reading goes deep into instead of stopping at its first check.

#include <cstddef>
#include <cstdint>

// Changes the `size` bytes at `data` (room for `maxSize`) and returns their new length; 0
// where the bytes hold no chunk to work on.
size_t MutateChunks(uint8_t* data, size_t size, size_t maxSize, unsigned seed);
