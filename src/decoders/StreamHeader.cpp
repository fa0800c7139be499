/*
 * Lays out the lines shown for a "strh" record as a constant table, which kAVIStreamHeader
 * publishes with the chunk's name and the record's size.
 */
#include "decoders/AviRecords.h"

namespace brisquen {

namespace {

// clang-format off
constexpr FlagName kStreamHeaderFlags[] = {
  {0x1, ", AVISF_DISABLED"},
  {0x10000, ", AVISF_VIDEO_PALCHANGES"},
};

// Each offset is the one before plus that field's width, matching the packed AVIStreamHeader. A
// 48-byte body still shows dwSampleSize (44 + 4 = 48) but none of the rcFrame lines.
constexpr RecordField kFields[] = {
  {"fccType", 0, FieldForm::FourCC},
  {"fccHandler", 4, FieldForm::FourCC},
  {"dwFlags", 8, FieldForm::Signed32, kStreamHeaderFlags},
  {"wPriority", 12, FieldForm::Unsigned16},
  {"wLanguage", 14, FieldForm::Unsigned16},
  {"dwInitialFrames", 16, FieldForm::Signed32},
  {"dwScale", 20, FieldForm::Signed32},
  {"dwRate", 24, FieldForm::Signed32},
  {"dwStart", 28, FieldForm::Signed32},
  {"dwLength", 32, FieldForm::Signed32},
  {"dwSuggestedBufferSize", 36, FieldForm::Signed32},
  {"dwQuality", 40, FieldForm::Signed32},
  {"dwSampleSize", 44, FieldForm::Signed32},
  {"rcFrame.Left", 48, FieldForm::Signed16},
  {"rcFrame.Top", 50, FieldForm::Signed16},
  {"rcFrame.Right", 52, FieldForm::Signed16},
  {"rcFrame.Bottom", 54, FieldForm::Signed16},
};
// clang-format on
static_assert(HandlesCover(StreamHeaderField::rcFrameBottom, kFields));

}  // namespace

const RecordLayout kAVIStreamHeader{"strh", kStreamHeaderSize, kFields};

}  // namespace brisquen
