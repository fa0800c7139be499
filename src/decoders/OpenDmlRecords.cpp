// The records of the OpenDML extension: the header of the whole file, and the two levels of
// its index (a super index per stream, pointing at standard indexes that point at chunks).

#include "decoders/AviRecords.h"

namespace brisquen {

namespace {

// clang-format off
// The rest of the 248-byte record is reserved.
constexpr RecordField kOdmlHeaderFields[] = {
  {"dwTotalFrames", 0, FieldForm::Unsigned32},
};

constexpr RecordField kStandardIndexHeaderFields[] = {
  {"wLongsPerEntry", 0, FieldForm::Unsigned16},
  {"bIndexSubType", 2, FieldForm::Unsigned8},
  {"bIndexType", 3, FieldForm::Unsigned8},
  {"nEntriesInUse", 4, FieldForm::Unsigned32},
  {"dwChunkId", 8, FieldForm::FourCC},
  {"qwBaseOffset", 12, FieldForm::Hex64},
};

constexpr RecordField kSuperIndexEntryFields[] = {
  {"qwOffset", 0, FieldForm::Hex64},
  {"dwSize", 8, FieldForm::Unsigned32},
  {"dwDuration", 12, FieldForm::Unsigned32},
};

// The size's bit 31 is set when the chunk is not a key frame: one word, two fields.
constexpr RecordField kStandardIndexEntryFields[] = {
  {"dwOffset", 0, FieldForm::Hex32},
  {"dwSize", 4, FieldForm::Unsigned31},
  {"keyFrame", 4, FieldForm::KeyFrame31},
};
// clang-format on
static_assert(HandlesCover(OdmlHeaderField::dwTotalFrames, kOdmlHeaderFields));
static_assert(HandlesCover(StandardIndexHeaderField::qwBaseOffset, kStandardIndexHeaderFields));
static_assert(HandlesCover(SuperIndexEntryField::dwDuration, kSuperIndexEntryFields));
static_assert(HandlesCover(StandardIndexEntryField::keyFrame, kStandardIndexEntryFields));

}  // namespace

const RecordLayout kOdmlHeader{"dmlh", 4, kOdmlHeaderFields};
const RecordLayout kStandardIndexHeader{"ix##", kIndexHeaderSize, kStandardIndexHeaderFields};
const RecordLayout kSuperIndexEntry{"indx", kSuperIndexEntrySize, kSuperIndexEntryFields};
const RecordLayout kStandardIndexEntry{"ix##", kStandardIndexEntrySize, kStandardIndexEntryFields};

}  // namespace brisquen
