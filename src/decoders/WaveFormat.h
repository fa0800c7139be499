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

BRISQUEN_RECORD(WaveFormatField, kWaveFormatFields, kWaveFormatEx, BRISQUEN_WAVE_FORMAT_FIELDS,
                "strf", 0,
                kWaveFormatFields[static_cast<size_t>(WaveFormatField::wBitsPerSample)].offset)

}  // namespace brisquen
