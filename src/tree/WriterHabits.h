#pragma once
// What real writers do that players accept, as data: one row a habit, with where the reading
// meets it and what it makes of it. The reader and the rules ask the functions below rather
// than test for a habit themselves, and the tests hold one fixture a row, by its name, laid
// out byte for byte as those writers lay it out.

#include <cstdint>
#include <span>
#include <string_view>

namespace brisquen {

enum class Habit : uint8_t {
  PlaceholderIndexEntries,
  VideoChunkTwins,
  UnprintableId,
  PrivateList,
  Idx1FromFileStart,
  JunkAnywhere,
  RecordLists,
  DmlhCountsFirstForm,
  MainHeaderCountsOneMore,
  MainHeaderCountsEveryForm,
  DmlhCountsMpegAudio,
  SoundLengthInChunks,
  SoundLengthOneShort,
  Idx1TwoCharacterCodeFlag,
  // What a capture writer leaves on disk while it records, as each one was found when it was
  // killed: a recording never finished, which players refuse or play in part.
  RecordingSizesAllOnes,
  RecordingSizesZero,
  RecordingSizesOfTheHeader,
  RecordingSizesOfTheFirstWrite,
};
// The first of the recording states: rows from here on are reported as unfinished.
constexpr Habit kFirstRecordingState = Habit::RecordingSizesAllOnes;

struct WriterHabit {
  Habit habit;
  std::string_view name;     // also the name of its fixture in the tests
  std::string_view writers;  // the writers seen to do it
  std::string_view where;    // where the reading meets it
  std::string_view reading;  // what the reading makes of it, and what it reports
};

std::span<const WriterHabit> WriterHabits();

// A recording state's row rather than a quirk that players accept.
bool IsRecordingState(Habit habit);
// A size that a recording writer puts in a RIFF or movi header to be corrected when it stops:
// 0, 0xFFFFFFFF, or the 0xFFFFEFF8 that ends movi at 4 GiB.
bool IsPlaceholderSize(uint32_t size);

// An OpenDML file's avih dwTotalFrames as writers give it: the frames of the first form, one
// more (the frame that opened the second form), or the frames of every form; a file of one
// form counts its frames.
bool MainHeaderTotalAccepted(uint64_t total, uint64_t firstForm, uint64_t every, bool openDml);
// dmlh dwTotalFrames as writers give it: every video frame, or those and the chunks of MPEG
// audio streams.
bool OdmlTotalAccepted(uint64_t total, uint64_t frames, uint64_t mpegAudioChunks);

// A sound stream's dwLength as writers give it for `samples` samples in `chunks` chunks: the
// samples, one fewer, or the chunks.
bool SoundLengthAccepted(uint64_t length, uint64_t samples, uint64_t chunks);

// An idx1 entry that stands for no chunk: its id names no stream of a file of `streams`
// streams (a placeholder such as "7Fxx"), or it gives the size 0.
bool IsPlaceholderEntry(uint32_t ckid, uint32_t size, uint32_t streams);
// Whether an index's chunk id and a chunk's id name the same chunks: "00db" and "00dc" are
// frames of one stream, as one capture writer mixes them.
bool SameChunkId(uint32_t indexed, uint32_t found);
// The bits of an idx1 entry's dwFlags that writers set on the chunk of id `ckid`: AVIIF_LIST,
// AVIIF_KEYFRAME, AVIIF_TWOCC (one writer sets it on every frame), and AVIIF_NOTIME on a chunk
// that is neither a frame nor sound (a palette change).
uint32_t Idx1FlagsWritersSet(uint32_t ckid);
// A list of a type that the reading does not know, which may hold a writer's own bytes
// rather than chunks.
bool MayHoldPrivateBytes(uint32_t listType);

}  // namespace brisquen
