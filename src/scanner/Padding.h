#pragma once

#include <cstdint>

#include "platform/CheckedMath.h"

namespace brisquen {

// A body of odd size is followed by one pad byte. 4294967295 cannot be padded: overflow error.
inline uint32_t PaddedSize(uint32_t size) {
  return CheckedAddU32(size, 1) & ~uint32_t{1};
}

}  // namespace brisquen
