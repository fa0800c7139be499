#include "decoders/AviRecords.h"

namespace brisquen {

namespace {

// Many files carry the older 16-byte layout without cbSize: it has six fields.
// clang-format off
constexpr RecordField kFields[] = {
  {"wFormatTag", 0, FieldForm::WaveTag},
  {"nChannels", 2, FieldForm::Unsigned16},
  {"nSamplesPerSec", 4, FieldForm::Signed32},
  {"nAvgBytesPerSec", 8, FieldForm::Signed32},
  {"nBlockAlign", 12, FieldForm::Unsigned16},
  {"wBitsPerSample", 14, FieldForm::Unsigned16},
  {"cbSize", 16, FieldForm::Unsigned16},
};
// clang-format on
static_assert(HandlesCover(WaveFormatField::cbSize, kFields));

}  // namespace

const RecordLayout kWaveFormatEx{"strf", 18, kFields};

}  // namespace brisquen
