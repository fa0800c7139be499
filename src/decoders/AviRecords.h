#pragma once
// The records that AVI chunk bodies hold, as field tables (RecordField.h). Each table lies in
// the file named for its record; the names in the tables are those of the published layouts.

#include "decoders/RecordField.h"

namespace brisquen {

// The sizes of the records, for buffers that hold one: the layouts below are made with them.
constexpr size_t kMainHeaderSize = 56;
constexpr size_t kStreamHeaderSize = 56;
constexpr size_t kIndexHeaderSize = 24;  // of either kind of OpenDML index
constexpr size_t kIdx1EntrySize = 16;
constexpr size_t kSuperIndexEntrySize = 16;
constexpr size_t kStandardIndexEntrySize = 8;
// The largest record that both readings decode in full.
constexpr size_t kLargestRecord = 56;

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

// The handles of each record's fields (RecordField.h), in the order of its table, named as
// the published layouts name them.
// clang-format off
enum class MainHeaderField : uint8_t {
  dwMicroSecPerFrame, dwMaxBytesPerSec, dwPaddingGranularity, dwFlags, dwTotalFrames,
  dwInitialFrames, dwStreams, dwSuggestedBufferSize, dwWidth, dwHeight,
};
enum class StreamHeaderField : uint8_t {
  fccType, fccHandler, dwFlags, wPriority, wLanguage, dwInitialFrames, dwScale, dwRate, dwStart,
  dwLength, dwSuggestedBufferSize, dwQuality, dwSampleSize, rcFrameLeft, rcFrameTop,
  rcFrameRight, rcFrameBottom,
};
enum class BitmapInfoField : uint8_t {
  biSize, biWidth, biHeight, biPlanes, biBitCount, biCompression, biSizeImage, biXPelsPerMeter,
  biYPelsPerMeter, biClrUsed, biClrImportant,
};
enum class WaveFormatField : uint8_t {
  wFormatTag, nChannels, nSamplesPerSec, nAvgBytesPerSec, nBlockAlign, wBitsPerSample, cbSize,
};
enum class IndxHeaderField : uint8_t {
  wLongsPerEntry, bIndexSubType, bIndexType, nEntriesInUse, dwChunkId,
};
enum class Idx1EntryField : uint8_t { ckid, dwFlags, dwChunkOffset, dwChunkLength };
enum class OdmlHeaderField : uint8_t { dwTotalFrames };
enum class StandardIndexHeaderField : uint8_t {
  wLongsPerEntry, bIndexSubType, bIndexType, nEntriesInUse, dwChunkId, qwBaseOffset,
};
enum class SuperIndexEntryField : uint8_t { qwOffset, dwSize, dwDuration };
enum class StandardIndexEntryField : uint8_t { dwOffset, dwSize, keyFrame };

inline const RecordLayout& LayoutOf(MainHeaderField) { return kMainAVIHeader; }
inline const RecordLayout& LayoutOf(StreamHeaderField) { return kAVIStreamHeader; }
inline const RecordLayout& LayoutOf(BitmapInfoField) { return kBitmapInfoHeader; }
inline const RecordLayout& LayoutOf(WaveFormatField) { return kWaveFormatEx; }
inline const RecordLayout& LayoutOf(IndxHeaderField) { return kIndxHeader; }
inline const RecordLayout& LayoutOf(Idx1EntryField) { return kIdx1Entry; }
inline const RecordLayout& LayoutOf(OdmlHeaderField) { return kOdmlHeader; }
inline const RecordLayout& LayoutOf(StandardIndexHeaderField) { return kStandardIndexHeader; }
inline const RecordLayout& LayoutOf(SuperIndexEntryField) { return kSuperIndexEntry; }
inline const RecordLayout& LayoutOf(StandardIndexEntryField) { return kStandardIndexEntry; }
// clang-format on

// The index types of an OpenDML index header (bIndexType).
constexpr uint8_t kIndexOfIndexes = 0x00;
constexpr uint8_t kIndexOfChunks = 0x01;
// Bit 31 of a standard index entry's size: the chunk is not a key frame.
constexpr uint32_t kNotKeyFrame = kBit31;
// The flags that the checks and the mending read and write, named once with their tables.
constexpr uint32_t kHasIndexFlag = 0x10;      // avih dwFlags: AVIF_HASINDEX
constexpr uint32_t kIdx1ListFlag = 0x1;       // an idx1 entry's dwFlags: AVIIF_LIST
constexpr uint32_t kIdx1KeyFrameFlag = 0x10;  // an idx1 entry's dwFlags: AVIIF_KEYFRAME

}  // namespace brisquen
