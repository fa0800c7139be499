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

BRISQUEN_RECORD(OdmlHeaderField, kOdmlHeaderFields, kOdmlHeader, BRISQUEN_ODML_HEADER_FIELDS,
                "dmlh", 244, FieldsEnd(kOdmlHeaderFields))

BRISQUEN_RECORD(StandardIndexHeaderField, kStandardIndexHeaderFields, kStandardIndexHeader,
                BRISQUEN_STANDARD_INDEX_HEADER_FIELDS, "ix##", 4)

BRISQUEN_RECORD(SuperIndexEntryField, kSuperIndexEntryFields, kSuperIndexEntry,
                BRISQUEN_SUPER_INDEX_ENTRY_FIELDS, "indx")

BRISQUEN_RECORD(StandardIndexEntryField, kStandardIndexEntryFields, kStandardIndexEntry,
                BRISQUEN_STANDARD_INDEX_ENTRY_FIELDS, "ix##")

}  // namespace brisquen
