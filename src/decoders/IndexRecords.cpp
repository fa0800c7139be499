// The AVI 1.0 index and the header that every OpenDML index opens with.

#include "decoders/AviRecords.h"

namespace brisquen {

namespace {

// The last 12 bytes are reserved (a standard index keeps its base offset in them).
// clang-format off
constexpr RecordField kIndxHeaderFields[] = {
  {"wLongsPerEntry", 0, FieldForm::Unsigned16},
  {"bIndexSubType", 2, FieldForm::Unsigned8},
  {"bIndexType", 3, FieldForm::Unsigned8},
  {"nEntriesInUse", 4, FieldForm::Signed32},
  {"dwChunkId", 8, FieldForm::FourCC},
};

constexpr FlagName kIdx1EntryFlags[] = {
  {kIdx1ListFlag, ", AVIIF_LIST"},
  {kIdx1KeyFrameFlag, ", AVIIF_KEYFRAME"},
  {0x20, ", AVIIF_FIRSTPART"},
  {0x40, ", AVIIF_LASTPART"},
  {0x100, ", AVIIF_NOTIME"},
  {0x0FFF0000, ", AVIIF_COMPUSE"},
};

constexpr RecordField kIdx1EntryFields[] = {
  {"ckid", 0, FieldForm::FourCC},
  {"dwFlags", 4, FieldForm::Signed32, kIdx1EntryFlags},
  {"dwChunkOffset", 8, FieldForm::Hex32},
  {"dwChunkLength", 12, FieldForm::Signed32},
};
// clang-format on
static_assert(HandlesCover(IndxHeaderField::dwChunkId, kIndxHeaderFields));
static_assert(HandlesCover(Idx1EntryField::dwChunkLength, kIdx1EntryFields));

}  // namespace

const RecordLayout kIndxHeader{"indx", kIndexHeaderSize, kIndxHeaderFields};
const RecordLayout kIdx1Entry{"idx1", kIdx1EntrySize, kIdx1EntryFields};

}  // namespace brisquen
