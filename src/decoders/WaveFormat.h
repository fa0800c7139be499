#pragma once
// "strf" of an audio stream: WAVEFORMATEX, 18 bytes. Many files carry the older 16-byte form
// without cbSize, and some the 14-byte one without wBitsPerSample.

#include <cstdint>

#include "decoders/RecordTable.h"

namespace brisquen {

// clang-format off
#define BRISQUEN_WAVE_FORMAT_FIELDS(FIELD, SHOWN_AS) \
  FIELD(wFormatTag, 0, WaveTag)                      \
  FIELD(nChannels, 2, Unsigned16)                    \
  FIELD(nSamplesPerSec, 4, Signed32)                 \
  FIELD(nAvgBytesPerSec, 8, Signed32)                \
  FIELD(nBlockAlign, 12, Unsigned16)                 \
  FIELD(wBitsPerSample, 14, Unsigned16)              \
  FIELD(cbSize, 16, Unsigned16)
// clang-format on

enum class WaveFormatField : uint8_t { BRISQUEN_FIELD_HANDLES(BRISQUEN_WAVE_FORMAT_FIELDS) };
inline constexpr RecordField kWaveFormatFields[] = {
    BRISQUEN_FIELD_ROWS(BRISQUEN_WAVE_FORMAT_FIELDS)};
inline constexpr RecordLayout kWaveFormatEx =
    MakeLayout("strf", kWaveFormatFields, 0,
               kWaveFormatFields[static_cast<size_t>(WaveFormatField::wBitsPerSample)].offset);
inline const RecordLayout& LayoutOf(WaveFormatField) {
  return kWaveFormatEx;
}

}  // namespace brisquen
