// The format of a video stream, a "strf" body after a stream header of type "vids".

#include "scanner/ChunkScanner.h"

namespace brisquen {

namespace {

constexpr size_t kBitmapInfoHeaderSize = 40;

// clang-format off
constexpr RecordField kBitmapInfoHeader[] = {
  {"biSize", 0, FieldForm::Signed32},
  {"biWidth", 4, FieldForm::Signed32},
  {"biHeight", 8, FieldForm::Signed32},
  {"biPlanes", 12, FieldForm::Unsigned16},
  {"biBitCount", 14, FieldForm::Unsigned16},
  {"biCompression", 16, FieldForm::Compression},
  {"biSizeImage", 20, FieldForm::Signed32},
  {"biXPelsPerMeter", 24, FieldForm::Signed32},
  {"biYPelsPerMeter", 28, FieldForm::Signed32},
  {"biClrUsed", 32, FieldForm::Signed32},
  {"biClrImportant", 36, FieldForm::Signed32},
};
// clang-format on

}  // namespace

bool ChunkScanner::DumpBitmapInfo(int32_t size) {
  unsigned char record[kBitmapInfoHeaderSize];
  // The rest of a longer body is a colour table or codec data.
  return DumpRecord(kBitmapInfoHeader, record, sizeof record, size);
}

}  // namespace brisquen
