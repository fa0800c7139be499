#pragma once
// Copies of the few bytes that make up most of a listing line (an offset, a field's name, a
// short text) in moves of fixed widths: a call to the library's copy for each costs more than
// the bytes themselves.

#include <cstddef>
#include <cstring>

// Copies `count` bytes from `from` to `out` and returns the end of the copy. Up to 32 bytes it
// takes two moves of the widest of 16, 8, 4 that fits, overlapping in the middle; it reads and
// writes no byte outside the `count` given.
inline char* CopyShort(char* out, const char* from, size_t count) {
  if (count >= 16) {
    if (count > 32) {
      std::memcpy(out, from, count);
    } else {
      std::memcpy(out, from, 16);
      std::memcpy(out + count - 16, from + count - 16, 16);
    }
  } else if (count >= 8) {
    std::memcpy(out, from, 8);
    std::memcpy(out + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(out, from, 4);
    std::memcpy(out + count - 4, from + count - 4, 4);
  } else {
    for (size_t i = 0; i < count; ++i) out[i] = from[i];
  }
  return out + count;
}
