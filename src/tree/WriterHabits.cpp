/*
 * Holds what is known of how AVI writers depart from the format, twice over: as a table of text
 * rows and as small tests that the reading and the checks can ask. The tests don't consult the
 * table, so a change to what a test accepts needs its row's wording changed by hand, and the other
 * way round. The table is constant and the tests keep no state, so they can be called in any
 * order. Row order is the one thing tied to the enum, and it is checked while compiling.
 */
#include "tree/WriterHabits.h"

#include <iterator>

#include "decoders/ChunkIds.h"
#include "decoders/IndexRecords.h"

namespace brisquen {

namespace {

// clang-format off
constexpr WriterHabit kHabits[] = {
  {Habit::PlaceholderIndexEntries, "PlaceholderIndexEntries",
   "capture writers that pre-allocate their index",
   "idx1 entries whose id names no stream of the file (a writer that pre-allocates its index "
   "fills the unused entries with '7Fxx'), and entries of size 0",
   "not checked against chunks; one writer-habit warning for the table that holds them"},
  {Habit::VideoChunkTwins, "VideoChunkTwins", "a capture writer",
   "an index that names '00db' where the stream's chunks are '00dc', or the other way round",
   "the same stream: the entries are checked against either id; no finding"},
  {Habit::UnprintableId, "UnprintableId", "an editor",
   "inside an INFO list or a list of a writer's own, an id that is not four printable "
   "characters, whose size ends where the list ends or where the next plausible chunk begins",
   "a chunk, named by its id in hexadecimal; one writer-habit warning"},
  {Habit::PrivateList, "PrivateList", "an editor",
   "a LIST of a type the reading does not know whose body forms no chunk",
   "the list is a writer's own data, not read for chunks; one writer-habit warning"},
  {Habit::Idx1FromFileStart, "Idx1FromFileStart", "older writers",
   "idx1 offsets that count from the start of the file rather than from the 'movi' type",
   "the first entries show which base the writer used; no finding"},
  {Habit::JunkAnywhere, "JunkAnywhere", "most writers",
   "JUNK before, between and inside the lists; top-level lists in any order",
   "chunks like any other; no finding"},
  {Habit::RecordLists, "RecordLists", "interleaving writers",
   "frames grouped in 'rec ' lists, which idx1 names with AVIIF_LIST",
   "the entry is checked against the list; no finding"},
  {Habit::DmlhCountsFirstForm, "DmlhCountsFirstForm", "OpenDML writers",
   "dmlh dwTotalFrames counting the frames of the first RIFF form only",
   "one frame-count warning, as players take their count from the streams"},
  {Habit::MainHeaderCountsOneMore, "MainHeaderCountsOneMore", "an OpenDML capture writer",
   "avih dwTotalFrames of an OpenDML file counting the frames of the first form and the frame "
   "that opened the second",
   "the count fits; no finding"},
  {Habit::MainHeaderCountsEveryForm, "MainHeaderCountsEveryForm", "OpenDML writers",
   "avih dwTotalFrames of an OpenDML file counting the frames of every form",
   "the count fits; no finding"},
  {Habit::DmlhCountsMpegAudio, "DmlhCountsMpegAudio", "an OpenDML writer",
   "dmlh dwTotalFrames adding the chunks of MPEG audio streams to the video frames",
   "the count fits; no finding"},
  {Habit::SoundLengthInChunks, "SoundLengthInChunks", "VLC's AVI muxer",
   "a sound stream of samples of one size whose strh dwLength counts its chunks, not samples",
   "the length fits; no finding"},
  {Habit::SoundLengthOneShort, "SoundLengthOneShort", "GStreamer's avimux",
   "a sound stream's strh dwLength one sample short of the samples it holds",
   "the length fits; no finding"},
  {Habit::Idx1TwoCharacterCodeFlag, "Idx1TwoCharacterCodeFlag", "GStreamer's avimux",
   "idx1 entries of frames flagged AVIIF_TWOCC with AVIIF_KEYFRAME (0x12), and of sound "
   "flagged with nothing",
   "flags a writer sets; no finding"},
  {Habit::RecordingSizesAllOnes, "RecordingSizesAllOnes", "ffmpeg, into a file or a pipe",
   "RIFF and LIST 'movi' of 0xFFFFFFFF, avih and strh counts of 0, JUNK in each strl reserved "
   "for its super index, no idx1; cut anywhere, inside a frame too",
   "one unfinished error naming the whole frames; a chunk cut short at the end is its own "
   "past-end-of-file error"},
  {Habit::RecordingSizesZero, "RecordingSizesZero", "OpenCV's MJPEG writer",
   "RIFF of 0, hdrl with odml and dmlh of 0, JUNK up to 0x1000, LIST 'movi' of 0 there, counts "
   "of 0, no idx1; the frame being written has the size 0 until it is whole",
   "one unfinished error naming the whole frames, and the frame being written among the sizes"},
  {Habit::RecordingSizesOfTheHeader, "RecordingSizesOfTheHeader",
   "GStreamer's avimux, VLC's AVI muxer",
   "RIFF whose size ends where the chunks of movi begin, LIST 'movi' of 4, counts of 0, no "
   "idx1; avimux also reserves JUNK in each strl, and past 1 GiB writes ix## and idx1 after the "
   "first form's chunks and begins RIFF 'AVIX' of 12 with LIST 'movi' of 0",
   "the sizes are the header's, and frames go on after them: one unfinished error a form"},
  {Habit::RecordingSizesOfTheFirstWrite, "RecordingSizesOfTheFirstWrite", "MEncoder",
   "RIFF whose size ends at a chunk inside movi (what was written when the header was), LIST "
   "'movi' of 0xFFFFEFF8 (its end at 4 GiB) after JUNK up to 0x1000, a video count of 0, no idx1",
   "one unfinished error naming the whole frames"},
};
// clang-format on

constexpr bool RowsInOrder() {
  // A row's place must equal the value of its habit, so that a habit can serve as an index into
  // the table. Two swapped rows fail here, and the assertion below then stops the build.
  for (size_t i = 0; i < std::size(kHabits); ++i)
    if (static_cast<size_t>(kHabits[i].habit) != i) return false;
  // The loop alone would pass a table whose last rows are missing. The last habit is named here,
  // so one added after it needs this line moved on along with its new row.
  return std::size(kHabits) == static_cast<size_t>(Habit::RecordingSizesOfTheFirstWrite) + 1;
}
static_assert(RowsInOrder(), "one row for every habit, in the order of the habits");

// List types whose bodies are read as chunks whatever they hold. A type added here can no longer
// be taken for a writer's own data.
constexpr uint32_t kKnownLists[] = {kHdrlType, kStrlType, kMoviType,
                                    kInfoType, kOdmlType, kRecType};

}  // namespace

// The span views a constant array that lives as long as the program, so callers may keep it.
std::span<const WriterHabit> WriterHabits() {
  return kHabits;
}

// Relies on the order of the enum: each habit from kFirstRecordingState on counts as a recording
// state, so a habit of another kind has to be placed before it.
bool IsRecordingState(Habit habit) {
  return habit >= kFirstRecordingState;
}

// The third value is a movi list at 0x1000 made to end at 4 GiB: its body begins at 0x1008, and
// 0x1008 + 0xFFFFEFF8 = 0x100000000. A movi size of 4 is not matched, though some writers leave it
// while recording, because it is also the true size of an empty list; telling those apart needs
// more than the size.
bool IsPlaceholderSize(uint32_t size) {
  constexpr uint32_t kMoviToFourGiB = 0xFFFFEFF8;
  return size == 0 || size == kUnfilledSize || size == kMoviToFourGiB;
}

// With 100 frames in the first form and 250 in every form, an OpenDML file may say 100, 101 or
// 250; any other file may only say 100.
bool MainHeaderTotalAccepted(uint64_t total, uint64_t firstForm, uint64_t every, bool openDml) {
  return total == firstForm || (openDml && (total == firstForm + 1 || total == every));
}

// With no MPEG audio chunks both comparisons are the same, so only the exact frame count passes.
bool OdmlTotalAccepted(uint64_t total, uint64_t frames, uint64_t mpegAudioChunks) {
  return total == frames || total == frames + mpegAudioChunks;
}

// For 48000 samples in 47 chunks, the lengths 48000, 47999 and 47 pass. The stream's kind is not
// looked at here, so whether a count in chunks makes sense for it is for the caller to know.
bool SoundLengthAccepted(uint64_t length, uint64_t samples, uint64_t chunks) {
  return length == samples || length + 1 == samples || length == chunks;
}

// Size 0 is enough by itself, even when the id names a real stream. Stream numbers start at 0, so
// with 2 streams an id of stream 2 is already a placeholder, and with no streams every entry is
// one. A negative number means the id names no stream.
bool IsPlaceholderEntry(uint32_t ckid, uint32_t size, uint32_t streams) {
  const int stream = StreamOfDataChunk(ckid);
  return size == 0 || stream < 0 || static_cast<uint32_t>(stream) >= streams;
}

// The low 16 bits hold the first two characters of the id, the stream's digits. So '00db' matches
// '00dc', but '01dc' does not; ids that are not both video frames must be equal.
bool SameChunkId(uint32_t indexed, uint32_t found) {
  if (indexed == found) return true;
  return IsVideoFrameId(indexed) && IsVideoFrameId(found) && (indexed & 0xFFFF) == (found & 0xFFFF);
}

// The result is a mask of the flags that raise no question, not a set that must all be present: an
// entry with no flags fits it too. The no-time bit is included only for ids that are neither video
// frames nor audio data, since those two take up playing time.
uint32_t Idx1FlagsWritersSet(uint32_t ckid) {
  constexpr uint32_t kNoTime = 0x100;
  const bool timed = IsVideoFrameId(ckid) || IsAudioDataId(ckid);
  return kIdx1ListFlag | kIdx1TwoCharacterCodeFlag | kIdx1KeyFrameFlag | (timed ? 0u : kNoTime);
}

// Judges by the type alone, so true means only that the body may be private; whether its bytes
// form a chunk has to be looked at separately.
bool MayHoldPrivateBytes(uint32_t listType) {
  for (const uint32_t known : kKnownLists)
    if (known == listType) return false;
  return true;
}

}  // namespace brisquen
