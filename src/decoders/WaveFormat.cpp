// The format of an audio stream, a "strf" body after a stream header of type "auds". Many
// files carry the older 16-byte layout without cbSize: it shows six lines.

#include "scanner/ChunkScanner.h"

namespace brisquen {

namespace {

constexpr size_t kWaveFormatExSize = 18;

// clang-format off
constexpr RecordField kWaveFormatEx[] = {
  {"wFormatTag", 0, FieldForm::WaveTag},
  {"nChannels", 2, FieldForm::Unsigned16},
  {"nSamplesPerSec", 4, FieldForm::Signed32},
  {"nAvgBytesPerSec", 8, FieldForm::Signed32},
  {"nBlockAlign", 12, FieldForm::Unsigned16},
  {"wBitsPerSample", 14, FieldForm::Unsigned16},
  {"cbSize", 16, FieldForm::Unsigned16},
};
// clang-format on

}  // namespace

bool ChunkScanner::DumpWaveFormat(int32_t size) {
  unsigned char record[kWaveFormatExSize];
  return DumpRecord(kWaveFormatEx, record, sizeof record, size);
}

}  // namespace brisquen
