#pragma once
// The records that AVI chunk bodies hold, as field tables (RecordField.h). Each table lies in
// the file named for its record; the names in the tables are those of the published layouts.

#include "decoders/RecordField.h"

namespace brisquen {

// "avih", 56 bytes: the main header.
extern const RecordLayout kMainAVIHeader;
// "strh", 56 bytes: a stream header, its frame rectangle four 16-bit values.
extern const RecordLayout kAVIStreamHeader;
// "strf" of a video stream, 40 bytes.
extern const RecordLayout kBitmapInfoHeader;
// "strf" of an audio stream, 18 bytes (16 in the older layout without cbSize).
extern const RecordLayout kWaveFormatEx;

// The 24 bytes that open every OpenDML index ("indx", "ix##", "##ix").
extern const RecordLayout kIndxHeader;
// An entry of the AVI 1.0 index "idx1", 16 bytes.
extern const RecordLayout kIdx1Entry;

// "dmlh", the OpenDML header: the frames of every RIFF form of the file.
extern const RecordLayout kOdmlHeader;
// The 24 bytes that open a standard index chunk ("ix##"): the common fields, then, where an
// index of indexes has reserved words, the base that its entries' offsets count from.
extern const RecordLayout kStandardIndexHeader;
// An entry of a super index ("indx" of index type 0): where one standard index lies.
extern const RecordLayout kSuperIndexEntry;
// An entry of a standard index: a chunk's body as an offset from the base, and its size with
// bit 31 set when the chunk is not a key frame.
extern const RecordLayout kStandardIndexEntry;

// The index types of an OpenDML index header (bIndexType).
constexpr uint8_t kIndexOfIndexes = 0x00;
constexpr uint8_t kIndexOfChunks = 0x01;
// Bit 31 of a standard index entry's size: the chunk is not a key frame.
constexpr uint32_t kNotKeyFrame = 0x80000000u;
// The flags that the checks and the mending read and write, named once with their tables.
constexpr uint32_t kHasIndexFlag = 0x10;      // avih dwFlags: AVIF_HASINDEX
constexpr uint32_t kIdx1ListFlag = 0x1;       // an idx1 entry's dwFlags: AVIIF_LIST
constexpr uint32_t kIdx1KeyFrameFlag = 0x10;  // an idx1 entry's dwFlags: AVIIF_KEYFRAME

}  // namespace brisquen
