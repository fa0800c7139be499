#pragma once

#include <cstdint>
#include <string>

namespace brisquen {

// The four characters of a code read little-endian, lowest byte first; zero bytes are kept.
std::string FourCCToStr(uint32_t value);

// The four bytes of an id, lowest first, with a to z made upper case and every other byte kept:
// all four at once, since every byte a walk steps over passes through here, and every chunk
// the reading takes asks for its stream's type.
constexpr uint32_t FoldAsciiId(uint32_t id) {
  constexpr uint32_t kOnes = 0x01010101u;
  constexpr uint32_t kHighBits = 0x80808080u;
  const uint32_t low7 = id & ~kHighBits;
  const uint32_t atLeastA = low7 + (0x80 - 'a') * kOnes;
  const uint32_t aboveZ = low7 + (0x80 - 'z' - 1) * kOnes;
  const uint32_t lowerCase = atLeastA & ~aboveZ & ~id & kHighBits;
  return id - (lowerCase >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

}  // namespace brisquen
