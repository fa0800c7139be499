/*
 * Turns a field's raw bits into the text the listing shows, and puts changed bits back into a
 * record. WriteFieldText sets the name before what WriteFieldValue writes, and AppendFieldValue
 * runs that same writer into a local buffer. Each writer returns the end of its text, where the
 * next one starts, so the caller must provide the room.
 */
#include "decoders/RecordField.h"

#include <cstring>

#include "decoders/FourCC.h"
#include "decoders/WaveFormatNames.h"
#include "platform/Format.h"
#include "platform/ShortCopy.h"

namespace brisquen {

namespace {

char* Copy(char* out, std::string_view text) {
  return CopyShort(out, text.data(), text.size());
}

// A value of 0x110 in the main header's flags reads "272, AVIF_HASINDEX, AVIF_ISINTERLEAVED".
char* WriteFlagNames(char* out, uint32_t value, std::span<const FlagName> names) {
  for (const FlagName& flag : names)
    if ((value & flag.mask) != 0) out = Copy(out, flag.text);
  return out;
}

}  // namespace

// Storing 0x200 as an Unsigned31 over the word 0x80000010 gives 0x80000200. A KeyFrame31 value
// must carry its flag in bit 31 itself: storing 1 would clear the flag.
void StoreRaw(const RecordField& field, unsigned char* record, uint64_t value) {
  const auto width = static_cast<int>(FieldWidth(field.form));
  unsigned char* at = record + field.offset;
  // A field of 31 bits shares its word with a flag in bit 31.
  if (field.form == FieldForm::Unsigned31)
    value = (value & ~kBit31) | (Le32At(at) & kBit31);
  else if (field.form == FieldForm::KeyFrame31)
    value = (value & kBit31) | (Le32At(at) & ~kBit31);
  PutLe(at, value, width);
}

char* WriteFieldValue(char* out, const RecordField& field, uint64_t raw) {
  const auto bits32 = static_cast<uint32_t>(raw);
  switch (field.form) {
    case FieldForm::Signed32:
      out = WriteDecimal(out, static_cast<int32_t>(bits32));
      return WriteFlagNames(out, bits32, field.flags);
    case FieldForm::Signed16:
      return WriteDecimal(out, static_cast<int16_t>(raw));
    case FieldForm::Unsigned32:
    case FieldForm::Unsigned16:
    case FieldForm::Unsigned8:
    case FieldForm::Unsigned64:
      return WriteUnsignedDecimal(out, raw);
    case FieldForm::FourCC:
      // The bytes in file order, a zero among them kept.
      for (int byte = 0; byte < 4; ++byte) *out++ = static_cast<char>(bits32 >> (8 * byte));
      return out;
    case FieldForm::Compression: {
      // Held in a named string because the trimmed view points into it.
      const std::string code = FourCCToStr(bits32);
      const std::string_view trimmed = TrimControl(code);
      return Copy(out, trimmed.empty() ? std::string_view("none") : trimmed);
    }
    case FieldForm::Hex32:
      return WriteHex(out, bits32, 8);
    case FieldForm::Hex64:
      return WriteHexAtLeast8(out, raw);
    case FieldForm::FrameDuration:
      out = WriteDecimal(out, static_cast<int32_t>(bits32));
      // Audio-only files carry a duration of 0: the field is shown, the rate is not.
      if (bits32 == 0) return out;
      out = Copy(out, " .. ");
      // Microseconds per frame: 40000 gives 1000000 / 40000, or 25 frames a second.
      out = Copy(out, FormatFixed1(1000000, bits32, LocaleDecimalSeparator()));
      return Copy(out, "fps");
    case FieldForm::ByteRate:
      out = WriteDecimal(out, static_cast<int32_t>(bits32));
      out = Copy(out, " .. ");
      // Widened before the multiplication, as a 32-bit product would wrap from 536870912 bytes a
      // second on.
      out = Copy(out, FormatFixed1(uint64_t{bits32} * 8, 1000, LocaleDecimalSeparator()));
      return Copy(out, "Kbit/s");
    case FieldForm::Unsigned31:
      return WriteUnsignedDecimal(out, bits32 & ~kBit31);
    case FieldForm::KeyFrame31:
      return Copy(out, (bits32 & kBit31) == 0 ? "yes" : "no");
    case FieldForm::WaveTag: {
      const auto tag = static_cast<uint16_t>(raw);
      out = WriteDecimal(out, tag);
      *out++ = ' ';
      return Copy(out, WaveFormatName(tag));
    }
  }
  return out;
}

char* WriteFieldText(char* out, const RecordField& field, uint64_t raw) {
  out = Copy(out, field.name);
  *out++ = ':';
  *out++ = ' ';
  return WriteFieldValue(out, field, raw);
}

void AppendFieldValue(std::string& out, const RecordField& field, uint64_t raw) {
  char text[kMostFieldText];
  // Appended by range, so zero bytes in a FourCC survive.
  out.append(text, WriteFieldValue(text, field, raw));
}

}  // namespace brisquen
