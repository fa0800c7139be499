/*
 * Writes one field of a little-endian record as "name: value" text, driven by a table entry. The
 * entry's form decides both how many bytes are read at its offset and how they are printed.
 * Nothing here checks the record's length, so a caller must ask FieldPresent, which relies on
 * FieldWidth, before calling AppendFieldText.
 */
#include "decoders/RecordFields.h"

#include "decoders/WaveFormatNames.h"
#include "platform/Format.h"
#include "scanner/FourCC.h"

namespace brisquen {

// Forms not listed count as four bytes wide, so a new narrower form needs its own case. With the
// default, cbSize at offset 16 would need 20 bytes and drop out of the 18-byte wave format record.
size_t FieldWidth(FieldForm form) {
  switch (form) {
    case FieldForm::Unsigned8:
      return 1;
    case FieldForm::Signed16:
    case FieldForm::Unsigned16:
    case FieldForm::WaveTag:
      return 2;
    default:
      return 4;
  }
}

namespace {
void AppendFlagNames(std::string& out, uint32_t value, std::span<const FlagName> names) {
  for (const FlagName& flag : names)
    if ((value & flag.mask) != 0) out += flag.text;
}
}  // namespace

void AppendFieldText(std::string& out, const RecordField& field, const unsigned char* record) {
  const unsigned char* at = record + field.offset;
  out += field.name;
  out += ": ";
  switch (field.form) {
    case FieldForm::Signed32:
      AppendDecimal(out, static_cast<int32_t>(Le32At(at)));
      AppendFlagNames(out, Le32At(at), field.flags);
      break;
    case FieldForm::Signed16:
      AppendDecimal(out, static_cast<int16_t>(Le16At(at)));
      break;
    case FieldForm::Unsigned16:
      AppendDecimal(out, Le16At(at));
      break;
    case FieldForm::Unsigned8:
      AppendDecimal(out, at[0]);
      break;
    case FieldForm::FourCC:
      out += FourCCToStr(Le32At(at));
      break;
    case FieldForm::Compression: {
      const std::string code = FourCCToStr(Le32At(at));
      const std::string_view trimmed = TrimControl(code);
      out += trimmed.empty() ? std::string_view("none") : trimmed;
      break;
    }
    case FieldForm::Hex32:
      AppendHex8(out, Le32At(at));
      break;
    case FieldForm::FrameDuration: {
      const uint32_t microseconds = Le32At(at);
      AppendDecimal(out, static_cast<int32_t>(microseconds));
      // Audio-only files carry a duration of 0: the field is shown, the rate is not.
      if (microseconds == 0) break;
      out += " .. ";
      // 40000 microseconds a frame gives 1000000 / 40000 = 25 frames a second. The division uses
      // the unsigned value, though the number before it is shown as signed.
      out += FormatFixed1(1000000, microseconds, LocaleDecimalSeparator());
      out += "fps";
      break;
    }
    case FieldForm::ByteRate: {
      const uint32_t bytesPerSecond = Le32At(at);
      AppendDecimal(out, static_cast<int32_t>(bytesPerSecond));
      out += " .. ";
      // Widened before the multiplication, since 8 times 536870912 or more overflows 32 bits.
      // 16000 bytes a second gives 128000 / 1000 = 128.
      out += FormatFixed1(uint64_t{bytesPerSecond} * 8, 1000, LocaleDecimalSeparator());
      out += "Kbit/s";
      break;
    }
    case FieldForm::WaveTag: {
      const uint16_t tag = Le16At(at);
      AppendDecimal(out, tag);
      out += ' ';
      out += WaveFormatName(tag);
      break;
    }
  }
}

}  // namespace brisquen
