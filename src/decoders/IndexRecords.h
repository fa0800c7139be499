#pragma once
// The AVI 1.0 index "idx1", and the 24 bytes that open every OpenDML index ("indx", "ix##",
// "##ix") as the listing shows them.

#include <cstdint>

#include "decoders/RecordTable.h"

namespace brisquen {

constexpr uint32_t kIdx1ListFlag = 0x1;       // an idx1 entry's dwFlags: AVIIF_LIST
constexpr uint32_t kIdx1KeyFrameFlag = 0x10;  // an idx1 entry's dwFlags: AVIIF_KEYFRAME
// An idx1 entry's dwFlags: AVIIF_TWOCC (the listing leaves it unnamed, as it always has).
constexpr uint32_t kIdx1TwoCharacterCodeFlag = 0x2;
// The index types of an OpenDML index header (bIndexType).
constexpr uint8_t kIndexOfIndexes = 0x00;
constexpr uint8_t kIndexOfChunks = 0x01;

// clang-format off
inline constexpr FlagName kIdx1EntryFlags[] = {
  {kIdx1ListFlag, ", AVIIF_LIST"},
  {kIdx1KeyFrameFlag, ", AVIIF_KEYFRAME"},
  {0x20, ", AVIIF_FIRSTPART"},
  {0x40, ", AVIIF_LASTPART"},
  {0x100, ", AVIIF_NOTIME"},
  {0x0FFF0000, ", AVIIF_COMPUSE"},
};

// The last 12 bytes are reserved (a standard index keeps its base offset in them).
#define BRISQUEN_INDX_HEADER_FIELDS(FIELD, SHOWN_AS) \
  FIELD(wLongsPerEntry, 0, Unsigned16)               \
  FIELD(bIndexSubType, 2, Unsigned8)                 \
  FIELD(bIndexType, 3, Unsigned8)                    \
  FIELD(nEntriesInUse, 4, Signed32)                  \
  FIELD(dwChunkId, 8, FourCC)

#define BRISQUEN_IDX1_ENTRY_FIELDS(FIELD, SHOWN_AS) \
  FIELD(ckid, 0, FourCC)                            \
  FIELD(dwFlags, 4, Signed32, kIdx1EntryFlags)      \
  FIELD(dwChunkOffset, 8, Hex32)                    \
  FIELD(dwChunkLength, 12, Signed32)
// clang-format on

BRISQUEN_RECORD(IndxHeaderField, kIndxHeaderFields, kIndxHeader, BRISQUEN_INDX_HEADER_FIELDS,
                "indx", 12)

BRISQUEN_RECORD(Idx1EntryField, kIdx1EntryFields, kIdx1Entry, BRISQUEN_IDX1_ENTRY_FIELDS, "idx1")

}  // namespace brisquen
