/*
 * Describes the AVI main header as a constant table, which the shared record code walks to show,
 * read or store its fields. Flag names hang on the dwFlags row alone, and a row added without its
 * handle stops the build.
 */
#include "decoders/AviRecords.h"

namespace brisquen {

namespace {

// clang-format off
constexpr FlagName kMainHeaderFlags[] = {
  {kHasIndexFlag, ", AVIF_HASINDEX"},
  {0x20, ", AVIF_MUSTUSEINDEX"},
  {0x100, ", AVIF_ISINTERLEAVED"},
  {0x10000, ", AVIF_WASCAPTUREFILE"},
  {0x20000, ", AVIF_COPYRIGHTED"},
};

// The record's last 16 bytes are reserved.
constexpr RecordField kFields[] = {
  {"dwMicroSecPerFrame", 0, FieldForm::FrameDuration},
  {"dwMaxBytesPerSec", 4, FieldForm::ByteRate},
  {"dwPaddingGranularity", 8, FieldForm::Signed32},
  {"dwFlags", 12, FieldForm::Signed32, kMainHeaderFlags},
  {"dwTotalFrames", 16, FieldForm::Signed32},
  {"dwInitialFrames", 20, FieldForm::Signed32},
  {"dwStreams", 24, FieldForm::Signed32},
  {"dwSuggestedBufferSize", 28, FieldForm::Signed32},
  {"dwWidth", 32, FieldForm::Signed32},
  {"dwHeight", 36, FieldForm::Signed32},
};
// clang-format on
static_assert(HandlesCover(MainHeaderField::dwHeight, kFields));

}  // namespace

// The fields end at byte 40, so a body cut to 38 bytes still shows all but dwHeight.
const RecordLayout kMainAVIHeader{"avih", kMainHeaderSize, kFields};

}  // namespace brisquen
