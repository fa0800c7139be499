#pragma once
// The records of the OpenDML extension: the header of the whole file, and the two levels of
// its index (a super index per stream, pointing at standard indexes that point at chunks).

#include <cstdint>

#include "decoders/RecordTable.h"

namespace brisquen {

// Bit 31 of a standard index entry's size: the chunk is not a key frame.
constexpr uint32_t kNotKeyFrame = kBit31;

// clang-format off
// "dmlh": 248 bytes, all but the first word reserved. Writers that fill in only that word are
// read without a finding.
#define BRISQUEN_ODML_HEADER_FIELDS(FIELD, SHOWN_AS) \
  FIELD(dwTotalFrames, 0, Unsigned32)

// The 24 bytes that open a standard index chunk ("ix##"): the common fields, then, where an
// index of indexes has reserved words, the base that its entries' offsets count from.
#define BRISQUEN_STANDARD_INDEX_HEADER_FIELDS(FIELD, SHOWN_AS) \
  FIELD(wLongsPerEntry, 0, Unsigned16)                         \
  FIELD(bIndexSubType, 2, Unsigned8)                           \
  FIELD(bIndexType, 3, Unsigned8)                              \
  FIELD(nEntriesInUse, 4, Unsigned32)                          \
  FIELD(dwChunkId, 8, FourCC)                                  \
  FIELD(qwBaseOffset, 12, Hex64)

// An entry of a super index ("indx" of index type 0): where one standard index lies.
#define BRISQUEN_SUPER_INDEX_ENTRY_FIELDS(FIELD, SHOWN_AS) \
  FIELD(qwOffset, 0, Hex64)                                \
  FIELD(dwSize, 8, Unsigned32)                             \
  FIELD(dwDuration, 12, Unsigned32)

// An entry of a standard index: a chunk's body as an offset from the base, and its size with
// bit 31 set when the chunk is not a key frame: one word, two fields.
#define BRISQUEN_STANDARD_INDEX_ENTRY_FIELDS(FIELD, SHOWN_AS) \
  FIELD(dwOffset, 0, Hex32)                                   \
  FIELD(dwSize, 4, Unsigned31)                                \
  FIELD(keyFrame, 4, KeyFrame31)
// clang-format on

enum class OdmlHeaderField : uint8_t { BRISQUEN_FIELD_HANDLES(BRISQUEN_ODML_HEADER_FIELDS) };
inline constexpr RecordField kOdmlHeaderFields[] = {
    BRISQUEN_FIELD_ROWS(BRISQUEN_ODML_HEADER_FIELDS)};
inline constexpr RecordLayout kOdmlHeader =
    MakeLayout("dmlh", kOdmlHeaderFields, 244, FieldsEnd(kOdmlHeaderFields));
inline const RecordLayout& LayoutOf(OdmlHeaderField) {
  return kOdmlHeader;
}

enum class StandardIndexHeaderField : uint8_t {
  BRISQUEN_FIELD_HANDLES(BRISQUEN_STANDARD_INDEX_HEADER_FIELDS)
};
inline constexpr RecordField kStandardIndexHeaderFields[] = {
    BRISQUEN_FIELD_ROWS(BRISQUEN_STANDARD_INDEX_HEADER_FIELDS)};
inline constexpr RecordLayout kStandardIndexHeader =
    MakeLayout("ix##", kStandardIndexHeaderFields, 4);
inline const RecordLayout& LayoutOf(StandardIndexHeaderField) {
  return kStandardIndexHeader;
}

enum class SuperIndexEntryField : uint8_t {
  BRISQUEN_FIELD_HANDLES(BRISQUEN_SUPER_INDEX_ENTRY_FIELDS)
};
inline constexpr RecordField kSuperIndexEntryFields[] = {
    BRISQUEN_FIELD_ROWS(BRISQUEN_SUPER_INDEX_ENTRY_FIELDS)};
inline constexpr RecordLayout kSuperIndexEntry = MakeLayout("indx", kSuperIndexEntryFields);
inline const RecordLayout& LayoutOf(SuperIndexEntryField) {
  return kSuperIndexEntry;
}

enum class StandardIndexEntryField : uint8_t {
  BRISQUEN_FIELD_HANDLES(BRISQUEN_STANDARD_INDEX_ENTRY_FIELDS)
};
inline constexpr RecordField kStandardIndexEntryFields[] = {
    BRISQUEN_FIELD_ROWS(BRISQUEN_STANDARD_INDEX_ENTRY_FIELDS)};
inline constexpr RecordLayout kStandardIndexEntry = MakeLayout("ix##", kStandardIndexEntryFields);
inline const RecordLayout& LayoutOf(StandardIndexEntryField) {
  return kStandardIndexEntry;
}

}  // namespace brisquen
