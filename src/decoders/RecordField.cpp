#include "decoders/RecordField.h"

#include "decoders/FourCC.h"
#include "decoders/LittleEndian.h"
#include "decoders/WaveFormatNames.h"
#include "platform/Format.h"

namespace brisquen {

size_t FieldWidth(FieldForm form) {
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

uint64_t RawValue(const RecordField& field, const unsigned char* record) {
  const unsigned char* at = record + field.offset;
  switch (FieldWidth(field.form)) {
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

namespace {
void AppendFlagNames(std::string& out, uint32_t value, std::span<const FlagName> names) {
  for (const FlagName& flag : names)
    if ((value & flag.mask) != 0) out += flag.text;
}
}  // namespace

void AppendFieldValue(std::string& out, const RecordField& field, uint64_t raw) {
  const auto bits32 = static_cast<uint32_t>(raw);
  switch (field.form) {
    case FieldForm::Signed32:
      AppendDecimal(out, static_cast<int32_t>(bits32));
      AppendFlagNames(out, bits32, field.flags);
      break;
    case FieldForm::Signed16:
      AppendDecimal(out, static_cast<int16_t>(raw));
      break;
    case FieldForm::Unsigned32:
    case FieldForm::Unsigned16:
    case FieldForm::Unsigned8:
      AppendDecimal(out, static_cast<int64_t>(raw));
      break;
    case FieldForm::Unsigned64:
      AppendUnsignedDecimal(out, raw);
      break;
    case FieldForm::FourCC:
      out += FourCCToStr(bits32);
      break;
    case FieldForm::Compression: {
      const std::string code = FourCCToStr(bits32);
      const std::string_view trimmed = TrimControl(code);
      out += trimmed.empty() ? std::string_view("none") : trimmed;
      break;
    }
    case FieldForm::Hex32:
      AppendHex8(out, bits32);
      break;
    case FieldForm::Hex64: {
      char digits[16];
      out.append(digits, WriteHexAtLeast8(digits, raw));
      break;
    }
    case FieldForm::FrameDuration:
      AppendDecimal(out, static_cast<int32_t>(bits32));
      // Audio-only files carry a duration of 0: the field is shown, the rate is not.
      if (bits32 == 0) break;
      out += " .. ";
      out += FormatFixed1(1000000, bits32, LocaleDecimalSeparator());
      out += "fps";
      break;
    case FieldForm::ByteRate:
      AppendDecimal(out, static_cast<int32_t>(bits32));
      out += " .. ";
      out += FormatFixed1(uint64_t{bits32} * 8, 1000, LocaleDecimalSeparator());
      out += "Kbit/s";
      break;
    case FieldForm::WaveTag: {
      const auto tag = static_cast<uint16_t>(raw);
      AppendDecimal(out, tag);
      out += ' ';
      out += WaveFormatName(tag);
      break;
    }
  }
}

void AppendFieldText(std::string& out, const RecordField& field, const unsigned char* record) {
  out += field.name;
  out += ": ";
  AppendFieldValue(out, field, RawValue(field, record));
}

}  // namespace brisquen
