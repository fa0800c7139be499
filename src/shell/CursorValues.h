#pragma once
// Under the structure window's hex pane: the offset of the byte under the cursor, in
// hexadecimal and decimal, and what the bytes from there read as, little-endian as RIFF stores
// them: u8 to u64, signed and unsigned, and as a FourCC.

#include <QLabel>
#include <cstdint>
#include <span>

namespace brisquen {

// "0x000000E6 (230)  u8 48  i8 48  u16 12336  i16 12336  u32 ...  FourCC 00dc": each value as
// far as the bytes reach; the FourCC shown as the tree shows ids.
QString InspectedValues(uint64_t offset, std::span<const unsigned char> bytes);

class CursorValues : public QLabel {
 public:
  CursorValues();
  // Up to eight bytes from the cursor on.
  void ShowAt(uint64_t offset, std::span<const unsigned char> bytes);
};

}  // namespace brisquen
