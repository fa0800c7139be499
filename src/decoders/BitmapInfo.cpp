/*
 * Describes the 40-byte video format record as a table of names, byte offsets and forms, which
 * other code reaches through kBitmapInfoHeader or LayoutOf.
 */
#include "decoders/AviRecords.h"

namespace brisquen {

namespace {

// clang-format off
constexpr RecordField kFields[] = {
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
static_assert(HandlesCover(BitmapInfoField::biClrImportant, kFields));

}  // namespace

// The last field starts at byte 36 and takes 4, which makes the 40.
const RecordLayout kBitmapInfoHeader{"strf", 40, kFields};

}  // namespace brisquen
