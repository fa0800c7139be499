#pragma once
// The stream header record that a "strh" chunk body holds, in the published 56-byte layout.
// The walk keeps the last one read: its fccType chooses how a "strf" body is decoded.

#include <cstdint>

namespace brisquen {

#pragma pack(push, 1)
struct AVIStreamHeader {
  uint32_t fccType;
  uint32_t fccHandler;
  uint32_t dwFlags;
  uint16_t wPriority;
  uint16_t wLanguage;
  uint32_t dwInitialFrames;
  uint32_t dwScale;
  uint32_t dwRate;
  uint32_t dwStart;
  uint32_t dwLength;
  uint32_t dwSuggestedBufferSize;
  uint32_t dwQuality;
  uint32_t dwSampleSize;
  int16_t rcFrameLeft;
  int16_t rcFrameTop;
  int16_t rcFrameRight;
  int16_t rcFrameBottom;
};
#pragma pack(pop)

static_assert(sizeof(AVIStreamHeader) == 56);

}  // namespace brisquen
