#pragma once
// "strf" of a video stream: BITMAPINFOHEADER, 40 bytes.

#include <cstdint>

#include "decoders/RecordTable.h"

namespace brisquen {

// clang-format off
#define BRISQUEN_BITMAP_INFO_FIELDS(FIELD, SHOWN_AS) \
  FIELD(biSize, 0, Signed32)                         \
  FIELD(biWidth, 4, Signed32)                        \
  FIELD(biHeight, 8, Signed32)                       \
  FIELD(biPlanes, 12, Unsigned16)                    \
  FIELD(biBitCount, 14, Unsigned16)                  \
  FIELD(biCompression, 16, Compression)              \
  FIELD(biSizeImage, 20, Signed32)                   \
  FIELD(biXPelsPerMeter, 24, Signed32)               \
  FIELD(biYPelsPerMeter, 28, Signed32)               \
  FIELD(biClrUsed, 32, Signed32)                     \
  FIELD(biClrImportant, 36, Signed32)
// clang-format on

BRISQUEN_RECORD(BitmapInfoField, kBitmapInfoFields, kBitmapInfoHeader, BRISQUEN_BITMAP_INFO_FIELDS,
                "strf")

}  // namespace brisquen
