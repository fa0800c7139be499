#pragma once
// Every number in a RIFF file is little-endian, whatever machine reads or writes it: these are
// the only places that turn its bytes into numbers and numbers into its bytes.

#include <cstdint>

namespace brisquen {

constexpr uint16_t Le16At(const unsigned char* bytes) {
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

constexpr uint32_t Le32At(const unsigned char* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

constexpr uint64_t Le64At(const unsigned char* bytes) {
  return uint64_t{Le32At(bytes)} | uint64_t{Le32At(bytes + 4)} << 32;
}

// The low `width` bytes of the value, least significant first: how every number is written.
constexpr void PutLe(unsigned char* bytes, uint64_t value, int width) {
  for (int at = 0; at < width; ++at) bytes[at] = static_cast<unsigned char>(value >> (8 * at));
}

}  // namespace brisquen
