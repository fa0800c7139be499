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

enum class MainHeaderField : uint8_t { BRISQUEN_FIELD_HANDLES(BRISQUEN_MAIN_HEADER_FIELDS) };
inline constexpr RecordField kMainHeaderFields[] = {
    BRISQUEN_FIELD_ROWS(BRISQUEN_MAIN_HEADER_FIELDS)};
inline constexpr RecordLayout kMainAVIHeader = MakeLayout("avih", kMainHeaderFields, 16);
inline const RecordLayout& LayoutOf(MainHeaderField) {
  return kMainAVIHeader;
}

}  // namespace brisquen
