#pragma once
// A decoded record is described by a table of its fields, in the order of their lines: where
// each field lies and how its value is written. A record read from a body shorter than the
// record shows only the fields that lie wholly inside what was read, so the table is also
// what decides which lines a short body gets.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace brisquen {

// A flag word's named bits: a name is shown when any bit of its mask is set.
struct FlagName {
  uint32_t mask;
  std::string_view text;  // with its leading comma and space
};

enum class FieldForm {
  Signed32,  // the 32 bits as a signed decimal number
  Signed16,  // the 16 bits as a signed decimal number
  Unsigned16,
  Unsigned8,
  FourCC,         // the four characters, zero bytes kept
  Compression,    // the four characters without codes 0 to 32 at either end, or "none"
  Hex32,          // eight upper-case hexadecimal digits
  FrameDuration,  // signed, then the frame rate it gives (none for a duration of 0)
  ByteRate,       // signed, then the bit rate it gives
  WaveTag,        // unsigned 16-bit, then the name of the wave format
};

struct RecordField {
  std::string_view name;
  uint8_t offset;
  FieldForm form;
  std::span<const FlagName> flags = {};  // for a Signed32 flag word
};

size_t FieldWidth(FieldForm form);
// True when the whole field lies in the first `have` bytes of the record.
inline bool FieldPresent(const RecordField& field, size_t have) {
  return field.offset + FieldWidth(field.form) <= have;
}
// Appends "name: value" (and the names of the flags set) to the line being built.
void AppendFieldText(std::string& out, const RecordField& field, const unsigned char* record);

// The little-endian numbers of a record.
inline uint16_t Le16At(const unsigned char* bytes) {
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}
inline uint32_t Le32At(const unsigned char* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

}  // namespace brisquen
