#include "tree/WriterHabits.h"

#include <iterator>

#include "decoders/ChunkIds.h"

namespace brisquen {

namespace {

// clang-format off
constexpr WriterHabit kHabits[] = {
  {Habit::PlaceholderIndexEntries, "PlaceholderIndexEntries",
   "idx1 entries whose id names no stream of the file (a writer that pre-allocates its index "
   "fills the unused entries with '7Fxx'), and entries of size 0",
   "not checked against chunks; one writer-habit warning for the table that holds them"},
  {Habit::VideoChunkTwins, "VideoChunkTwins",
   "an index that names '00db' where the stream's chunks are '00dc', or the other way round",
   "the same stream: the entries are checked against either id; no finding"},
  {Habit::UnprintableId, "UnprintableId",
   "inside an INFO list or a list of a writer's own, an id that is not four printable "
   "characters, whose size ends where the list ends or where the next plausible chunk begins",
   "a chunk, named by its id in hexadecimal; one writer-habit warning"},
  {Habit::PrivateList, "PrivateList",
   "a LIST of a type the reading does not know whose body forms no chunk",
   "the list is a writer's own data, not read for chunks; one writer-habit warning"},
  {Habit::Idx1FromFileStart, "Idx1FromFileStart",
   "idx1 offsets that count from the start of the file rather than from the 'movi' type",
   "the first entries show which base the writer used; no finding"},
  {Habit::JunkAnywhere, "JunkAnywhere",
   "JUNK before, between and inside the lists; top-level lists in any order",
   "chunks like any other; no finding"},
  {Habit::RecordLists, "RecordLists",
   "frames grouped in 'rec ' lists, which idx1 names with AVIIF_LIST",
   "the entry is checked against the list; no finding"},
  {Habit::DmlhCountsFirstForm, "DmlhCountsFirstForm",
   "dmlh dwTotalFrames counting the frames of the first RIFF form only",
   "one frame-count warning, as players take their count from the streams"},
};
// clang-format on

constexpr bool RowsInOrder() {
  for (size_t i = 0; i < std::size(kHabits); ++i)
    if (static_cast<size_t>(kHabits[i].habit) != i) return false;
  return std::size(kHabits) == static_cast<size_t>(Habit::DmlhCountsFirstForm) + 1;
}
static_assert(RowsInOrder(), "one row for every habit, in the order of the habits");

constexpr uint32_t kKnownLists[] = {kHdrlType, kStrlType, kMoviType,
                                    kInfoType, kOdmlType, kRecType};

}  // namespace

std::span<const WriterHabit> WriterHabits() {
  return kHabits;
}

const WriterHabit& HabitRow(Habit habit) {
  return kHabits[static_cast<size_t>(habit)];
}

bool IsPlaceholderEntry(uint32_t ckid, uint32_t size, uint32_t streams) {
  const int stream = StreamOfDataChunk(ckid);
  return size == 0 || stream < 0 || static_cast<uint32_t>(stream) >= streams;
}

bool SameChunkId(uint32_t indexed, uint32_t found) {
  if (indexed == found) return true;
  return IsVideoFrameId(indexed) && IsVideoFrameId(found) && (indexed & 0xFFFF) == (found & 0xFFFF);
}

bool MayHoldPrivateBytes(uint32_t listType) {
  for (const uint32_t known : kKnownLists)
    if (known == listType) return false;
  return true;
}

}  // namespace brisquen
