#pragma once
// Checked arithmetic on sizes and positions: a result that does not fit its type raises the
// platform's overflow or range error instead of wrapping.

#include <cstdint>
#include <limits>

#include "platform/Errors.h"

// An unsigned 32-bit sum; 2^32 or more raises the overflow error.
inline uint32_t CheckedAddU32(uint32_t a, uint32_t b) {
  const uint64_t sum = uint64_t{a} + b;
  if (sum > std::numeric_limits<uint32_t>::max()) throw EIntOverflow();
  return static_cast<uint32_t>(sum);
}

// A signed 32-bit sum; a result outside the type raises the overflow error.
inline int32_t CheckedAddI32(int32_t a, int32_t b) {
  int32_t sum;
  if (__builtin_add_overflow(a, b, &sum)) throw EIntOverflow();
  return sum;
}
