// A stream header, the body of a "strh" chunk. The record read last stays in the scan state:
// its type chooses how the stream's format chunk is decoded, in this scan or a later one.

#include "scanner/ChunkScanner.h"

namespace brisquen {

namespace {

// clang-format off
constexpr FlagName kStreamHeaderFlags[] = {
  {0x1, ", AVISF_DISABLED"},
  {0x10000, ", AVISF_VIDEO_PALCHANGES"},
};
// clang-format on

// clang-format off
constexpr RecordField kAVIStreamHeader[] = {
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

}  // namespace

bool ChunkScanner::DumpStreamHeader(int32_t size) {
  // What a short body leaves unread is zero, not the previous stream's.
  S.StreamHeader = {};
  return DumpRecord(kAVIStreamHeader, reinterpret_cast<unsigned char*>(&S.StreamHeader),
                    sizeof S.StreamHeader, size);
}

}  // namespace brisquen
