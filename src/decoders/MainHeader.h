/*
 * Sets out the record as a single list of fields, each with its offset and form, which
 * BRISQUEN_RECORD takes together with the chunk id and the count of reserved bytes.
 */
#pragma once
// "avih", the main header: 56 bytes, the last 16 reserved.

#include <cstdint>

#include "decoders/RecordTable.h"

namespace brisquen {

constexpr uint32_t kHasIndexFlag = 0x10;  // dwFlags: AVIF_HASINDEX

// clang-format off
inline constexpr FlagName kMainHeaderFlags[] = {
  {kHasIndexFlag, ", AVIF_HASINDEX"},
  {0x20, ", AVIF_MUSTUSEINDEX"},
  {0x100, ", AVIF_ISINTERLEAVED"},
  {0x10000, ", AVIF_WASCAPTUREFILE"},
  {0x20000, ", AVIF_COPYRIGHTED"},
};

// Ten fields of four bytes end at byte 40, and the 16 reserved bytes passed below bring the record
// to 56. The order here is the order shown.
#define BRISQUEN_MAIN_HEADER_FIELDS(FIELD, SHOWN_AS) \
  FIELD(dwMicroSecPerFrame, 0, FrameDuration)        \
  FIELD(dwMaxBytesPerSec, 4, ByteRate)               \
  FIELD(dwPaddingGranularity, 8, Signed32)           \
  FIELD(dwFlags, 12, Signed32, kMainHeaderFlags)     \
  FIELD(dwTotalFrames, 16, Signed32)                 \
  FIELD(dwInitialFrames, 20, Signed32)               \
  FIELD(dwStreams, 24, Signed32)                     \
  FIELD(dwSuggestedBufferSize, 28, Signed32)         \
  FIELD(dwWidth, 32, Signed32)                       \
  FIELD(dwHeight, 36, Signed32)
// clang-format on

BRISQUEN_RECORD(MainHeaderField, kMainHeaderFields, kMainAVIHeader, BRISQUEN_MAIN_HEADER_FIELDS,
                "avih", 16)

}  // namespace brisquen
