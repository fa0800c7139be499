#pragma once
// A record that a chunk body holds is described by a table of its fields, in the order in which
// they are shown: where each field lies, how wide it is and how its value is written. Both
// readings of a file use the same tables: the listing turns the fields into lines, the structure
// reading keeps them in its tree. A record read from a body shorter than the record has only the
// fields that lie wholly inside what was read.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "decoders/LittleEndian.h"

namespace brisquen {

// A flag word's named bits: a name is shown when any bit of its mask is set.
struct FlagName {
  uint32_t mask;
  std::string_view text;  // with its leading comma and space
};

enum class FieldForm {
  Signed32,  // the 32 bits as a signed decimal number, then the names of its flags set
  Signed16,  // the 16 bits as a signed decimal number
  Unsigned32,
  Unsigned16,
  Unsigned8,
  Unsigned64,
  FourCC,         // the four characters, zero bytes kept
  Compression,    // the four characters without codes 0 to 32 at either end, or "none"
  Hex32,          // eight upper-case hexadecimal digits
  Hex64,          // at least eight upper-case hexadecimal digits, as an offset is written
  FrameDuration,  // signed, then the frame rate it gives (none for a duration of 0)
  ByteRate,       // signed, then the bit rate it gives
  WaveTag,        // unsigned 16-bit, then the name of the wave format
  Unsigned31,     // the low 31 bits of a 32-bit word, unsigned: bit 31 is a flag of its own
  KeyFrame31,     // "yes" when bit 31 of a 32-bit word is clear, "no" when it is set
};
// True for the forms whose text is only digits, letters of the source's own names and
// punctuation: plain ASCII without a zero byte, whatever the field holds.
constexpr bool ShownInPlainAscii(FieldForm form) {
  switch (form) {
    case FieldForm::Signed32:
    case FieldForm::Signed16:
    case FieldForm::Unsigned32:
    case FieldForm::Unsigned16:
    case FieldForm::Unsigned8:
    case FieldForm::Unsigned64:
    case FieldForm::Hex32:
    case FieldForm::Hex64:
    case FieldForm::Unsigned31:
    case FieldForm::KeyFrame31:
      return true;
    default:
      return false;
  }
}
// Bit 31, which the 31-bit forms leave to a flag of its own.
constexpr uint32_t kBit31 = 0x80000000u;

struct RecordField {
  std::string_view name;
  uint8_t offset;
  FieldForm form;
  std::span<const FlagName> flags = {};  // for a Signed32 flag word
};

// A record type: its name (the id of the chunk or table that holds it), its size in bytes, its
// fields, and the shortest body it is read from without a finding (writers of an older, shorter
// form leave its last fields out). Bytes that no field names (reserved words) are read but not
// shown. Each is made from its table by MakeLayout (RecordTable.h).
struct RecordLayout {
  std::string_view name;
  size_t size;
  std::span<const RecordField> fields;
  size_t shortest;
};

constexpr size_t FieldWidth(FieldForm form) {
  switch (form) {
    case FieldForm::Unsigned8:
      return 1;
    case FieldForm::Signed16:
    case FieldForm::Unsigned16:
    case FieldForm::WaveTag:
      return 2;
    case FieldForm::Unsigned64:
    case FieldForm::Hex64:
      return 8;
    default:
      return 4;
  }
}
// True when the whole field lies in the first `have` bytes of the record.
inline bool FieldPresent(const RecordField& field, size_t have) {
  return field.offset + FieldWidth(field.form) <= have;
}
// The bits of a field `width` bytes wide at `at`, widened without sign.
inline uint64_t RawBits(size_t width, const unsigned char* at) {
  switch (width) {
    case 1:
      return at[0];
    case 2:
      return Le16At(at);
    case 8:
      return Le64At(at);
    default:
      return Le32At(at);
  }
}
// The field's bits as stored, widened without sign.
inline uint64_t RawValue(const RecordField& field, const unsigned char* record) {
  return RawBits(FieldWidth(field.form), record + field.offset);
}
// Writes a value into the field's bits, as RawValue reads them back; the bits of other fields
// that share its word (a flag in bit 31) are kept.
void StoreRaw(const RecordField& field, unsigned char* record, uint64_t value);

// A field is named in code by its handle: an enumerator of its record's handle type, whose
// values number the layout's fields in table order, and whose LayoutOf overload names the
// layout. A misspelt handle does not compile, and a handle of one record cannot reach into
// another's bytes.
template <typename Handle>
concept FieldHandle = std::is_enum_v<Handle> && requires(Handle handle) {
  { LayoutOf(handle) } -> std::same_as<const RecordLayout&>;
};

template <FieldHandle Handle>
constexpr size_t FieldIndex(Handle handle) {
  return static_cast<size_t>(handle);
}
template <FieldHandle Handle>
const RecordField& FieldOf(Handle handle) {
  return LayoutOf(handle).fields[FieldIndex(handle)];
}
template <FieldHandle Handle>
uint64_t ReadField(Handle handle, const unsigned char* record) {
  return RawValue(FieldOf(handle), record);
}
template <FieldHandle Handle>
void StoreField(Handle handle, unsigned char* record, uint64_t value) {
  StoreRaw(FieldOf(handle), record, value);
}
// True when the field lies wholly in the first `have` bytes of the record.
template <FieldHandle Handle>
bool FieldPresent(Handle handle, size_t have) {
  return FieldPresent(FieldOf(handle), have);
}

// The value as the listing writes it, from `out` on, which has room for kMostFieldText
// characters; returns the end of what was written. Lines are made in place with it.
constexpr size_t kMostFieldText = 256;
char* WriteFieldValue(char* out, const RecordField& field, uint64_t raw);
// "name: value", the same way.
char* WriteFieldText(char* out, const RecordField& field, uint64_t raw);
// The value as the listing writes it, appended to `out`.
void AppendFieldValue(std::string& out, const RecordField& field, uint64_t raw);

// Calls visit(field, raw) for every field that lies wholly in the first `have` bytes of the
// record, in the order of the table.
template <typename Visit>
void DecodeRecord(const RecordLayout& layout, const unsigned char* record, size_t have,
                  Visit&& visit) {
  for (const RecordField& field : layout.fields)
    if (FieldPresent(field, have)) visit(field, RawValue(field, record));
}

}  // namespace brisquen
