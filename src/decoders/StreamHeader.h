/*
 * Lists the stream header's fields once, and BRISQUEN_RECORD makes from that list the
 * StreamHeaderField handles, the field table, the kAVIStreamHeader layout and its LayoutOf. The
 * layout's size follows from the rows with no reserved bytes added. Its shortest accepted body
 * ends where rcFrameLeft begins.
 */
#pragma once
// "strh", a stream header: 56 bytes, its frame rectangle four 16-bit values. Writers of the
// older 48-byte form leave the rectangle out.

#include <cstdint>

#include "decoders/RecordTable.h"

namespace brisquen {

// clang-format off
inline constexpr FlagName kStreamHeaderFlags[] = {
  {0x1, ", AVISF_DISABLED"},
  {0x10000, ", AVISF_VIDEO_PALCHANGES"},
};

// A handle's value is its row's position, and the shortest body below is looked up by it, so rows
// and handles share one order. The last row starts at 54 and takes 2 bytes, which gives 56.
#define BRISQUEN_STREAM_HEADER_FIELDS(FIELD, SHOWN_AS) \
  FIELD(fccType, 0, FourCC)                            \
  FIELD(fccHandler, 4, FourCC)                         \
  FIELD(dwFlags, 8, Signed32, kStreamHeaderFlags)      \
  FIELD(wPriority, 12, Unsigned16)                     \
  FIELD(wLanguage, 14, Unsigned16)                     \
  FIELD(dwInitialFrames, 16, Signed32)                 \
  FIELD(dwScale, 20, Signed32)                         \
  FIELD(dwRate, 24, Signed32)                          \
  FIELD(dwStart, 28, Signed32)                         \
  FIELD(dwLength, 32, Signed32)                        \
  FIELD(dwSuggestedBufferSize, 36, Signed32)           \
  FIELD(dwQuality, 40, Signed32)                       \
  FIELD(dwSampleSize, 44, Signed32)                    \
  SHOWN_AS(rcFrameLeft, "rcFrame.Left", 48, Signed16)  \
  SHOWN_AS(rcFrameTop, "rcFrame.Top", 50, Signed16)    \
  SHOWN_AS(rcFrameRight, "rcFrame.Right", 52, Signed16) \
  SHOWN_AS(rcFrameBottom, "rcFrame.Bottom", 54, Signed16)
// clang-format on

BRISQUEN_RECORD(StreamHeaderField, kStreamHeaderFields, kAVIStreamHeader,
                BRISQUEN_STREAM_HEADER_FIELDS, "strh", 0,
                kStreamHeaderFields[static_cast<size_t>(StreamHeaderField::rcFrameLeft)].offset)

}  // namespace brisquen
