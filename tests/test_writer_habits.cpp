// What real writers do that players accept: one fixture for every row of the habit table,
// laid out byte for byte as those writers lay it out. Each reads without an error, and with
// at most the one warning its row promises; each recording state of a writer killed while it
// recorded is one unfinished error for each of its forms.

#include <gtest/gtest.h>

#include <map>

#include "AviFixtures.h"
#include "RiffBuilder.h"
#include "StructureTestSupport.h"
#include "WriterRecordings.h"
#include "checks/StructureChecks.h"
#include "tree/ChunkBodies.h"
#include "tree/WriterHabits.h"

using namespace brisquen;
using namespace riff;

namespace {

std::string Le64(uint64_t value) {
  return Le32(static_cast<uint32_t>(value)) + Le32(static_cast<uint32_t>(value >> 32));
}

// A capture writer that pre-allocates its index: its OpenDML standard index ix00 comes first
// in movi and names '00db', the id of the stream's first frame, though the others are '00dc';
// idx1 points its first entry ('7Fxx', size 0) at ix00 and fills its unused entries with
// '7Fxx', size 0, offset 0. avih at 24, movi at 528 (its type at 536), ix00 at 540, the
// frames at 596, 610 and 624; idx1 at 638, its entries from 646.
std::string PreallocatingCaptureWriter() {
  constexpr uint32_t kFrame = 6;
  const auto hdrl = [](uint64_t ixAt) {
    const std::string indx =
        Le16(4) + '\0' + '\0' + Le32(1) + "00dc" + Zeros(12) + Le64(ixAt) + Le32(56) + Le32(3);
    return List("hdrl",
                Chunk("avih", avi::MainHeader(3, 1)) +
                    List("strl", Chunk("strh", avi::StreamHeader("vids", 3)) +
                                     Chunk("strf", avi::BitmapInfo()) + Chunk("indx", indx)) +
                    List("odml", Chunk("dmlh", Le32(3) + Zeros(244))));
  };
  const uint64_t movi = 12 + hdrl(0).size();
  const uint64_t moviType = movi + 8;
  const uint64_t ix = movi + 12;
  const uint64_t firstFrame = ix + 56;
  std::string ix00 = Le16(2) + '\0' + '\1' + Le32(3) + "00db" + Le64(moviType) + Le32(0);
  std::string frames;
  std::string idx1 = avi::Idx1Entry("7Fxx", 0, static_cast<uint32_t>(ix - moviType), 0);
  for (int i = 0; i < 3; ++i) {
    const std::string id = i == 0 ? "00db" : "00dc";
    const uint64_t at = firstFrame + frames.size();
    ix00 += Le32(static_cast<uint32_t>(at + 8 - moviType)) + Le32(kFrame);
    idx1 += avi::Idx1Entry(id, 0x10, static_cast<uint32_t>(at - moviType), kFrame);
    frames += Chunk(id, std::string(kFrame, static_cast<char>('A' + i)));
  }
  for (int i = 0; i < 3; ++i) idx1 += avi::Idx1Entry("7Fxx", 0, 0, 0);
  return Riff("AVI ", hdrl(ix) + List("movi", Chunk("ix00", ix00) + frames) + Chunk("idx1", idx1));
}

// An editor that writes an INFO item with the id 00 00 00 00, of odd size with its pad byte,
// after its software name. The item at 240.
std::string EditorsUnprintableItem() {
  const avi::Pieces pieces = avi::SoundAviPieces();
  return Riff("AVI ", pieces.hdrl +
                          List("INFO", Chunk("ISFT", "Editor 7") + Chunk(Zeros(4), "ab\x01")) +
                          pieces.movi + pieces.idx1);
}

// The same editor's private list after idx1: bytes of its own, no chunks. The list at 288.
std::string EditorsPrivateList() {
  const avi::Pieces pieces = avi::SoundAviPieces();
  return Riff("AVI ", pieces.hdrl + pieces.movi + pieces.idx1 +
                          List("PRMI", Le32(0x00010002) + Le32(40) + Le32(7) + NoIdBytes(28)));
}

std::string JunkAnywhere() {
  // INFO after movi, JUNK as padding before and between the lists, idx1 last.
  const avi::Pieces pieces = avi::SoundAviPieces();
  return Riff("AVI ", Chunk("JUNK", Zeros(7)) + pieces.hdrl + Chunk("JUNK", "") + pieces.movi +
                          List("INFO", Chunk("ISFT", "Brisquen")) + Chunk("JUNK", Zeros(2048)) +
                          pieces.idx1);
}

std::string RecordLists() {
  // Frames grouped in a 'rec ' list, which the idx1 names with AVIIF_LIST.
  const std::string hdrl = avi::SoundAviPieces().hdrl;
  const std::string rec = List("rec ", Chunk("00dc", "abcd") + Chunk("00dc", "xyz"));
  const std::string idx1 = avi::Idx1Entry("rec ", 0x1, 4, 28) +
                           avi::Idx1Entry("00dc", 0x10, 16, 4) +
                           avi::Idx1Entry("00dc", 0x10, 28, 3);
  return Riff("AVI ", hdrl + List("movi", rec) + Chunk("idx1", idx1));
}

// A sound file of one stream of two-byte samples (dwSampleSize 2, at 152): two chunks of four
// samples, its dwLength as its writer gives it.
std::string SoundOfLength(uint32_t length) {
  avi::Parts parts;
  parts.strf = avi::WaveFormat();
  parts.movi = {{"00wb", "abcdefgh"}, {"00wb", "ijklmnop"}};
  parts.length = length;
  return avi::Patched(avi::Patched(avi::SoundAvi(parts), 108, "auds"), 152, Le32(2));
}

// A file of one form with dmlh, a video stream of two frames and an MPEG audio stream of one
// chunk, whose dmlh dwTotalFrames adds that chunk to the frames: 3.
std::string OdmlCountingMpegAudio() {
  const std::string mp3 = avi::Patched(avi::WaveFormat(), 0, Le16(0x55));
  const std::string hdrl = List(
      "hdrl", Chunk("avih", avi::MainHeader(2, 2)) +
                  List("strl", Chunk("strh", avi::StreamHeader("vids", 2)) +
                                   Chunk("strf", avi::BitmapInfo())) +
                  List("strl", Chunk("strh", avi::StreamHeader("auds", 1)) + Chunk("strf", mp3)) +
                  List("odml", Chunk("dmlh", Le32(3) + Zeros(244))));
  const std::string movi =
      List("movi", Chunk("00dc", "abcd") + Chunk("01wb", "xy") + Chunk("00dc", "xyz"));
  const std::string idx1 = avi::Idx1Entry("00dc", 0x10, 4, 4) +
                           avi::Idx1Entry("01wb", 0x10, 16, 2) +
                           avi::Idx1Entry("00dc", 0x10, 26, 3);
  return Riff("AVI ", hdrl + movi + Chunk("idx1", idx1));
}

// GStreamer's avimux: idx1 flags each frame AVIIF_TWOCC with AVIIF_KEYFRAME, and sound with
// nothing.
std::string TwoCharacterCodeFlags() {
  const std::string hdrl =
      List("hdrl", Chunk("avih", avi::MainHeader(2, 2)) +
                       List("strl", Chunk("strh", avi::StreamHeader("vids", 2)) +
                                        Chunk("strf", avi::BitmapInfo())) +
                       List("strl", Chunk("strh", avi::StreamHeader("auds", 4)) +
                                        Chunk("strf", avi::WaveFormat())));
  const std::string movi = List("movi", Chunk("00db", "abcd") + Chunk("01wb", "wxyz") +
                                            Chunk("00db", "efgh") + Chunk("01wb", "stuv"));
  const std::string idx1 = avi::Idx1Entry("00db", 0x12, 4, 4) + avi::Idx1Entry("01wb", 0, 16, 4) +
                           avi::Idx1Entry("00db", 0x12, 28, 4) + avi::Idx1Entry("01wb", 0, 40, 4);
  return Riff("AVI ", hdrl + movi + Chunk("idx1", idx1));
}

struct HabitFixture {
  std::string bytes;
  std::vector<std::string> findings;  // kind@offset
};

std::string At(std::string_view kind, uint64_t offset) {
  return std::string(kind) + "@" + std::to_string(offset);
}

// One unfinished finding for each form, and the chunk the kill cut short.
HabitFixture Unfinished(const recordings::Recording& recording) {
  HabitFixture fixture{recording.bytes, {}};
  for (const uint64_t form : recording.forms) fixture.findings.push_back(At("unfinished", form));
  if (recording.cutChunk != 0)
    fixture.findings.push_back(At("past-end-of-file", recording.cutChunk));
  return fixture;
}

// dmlh dwTotalFrames at 312 of the OpenDML stand-in, counting the first form's 2 frames.
const std::map<std::string, HabitFixture, std::less<>> kFixtures = {
    {"PlaceholderIndexEntries", {PreallocatingCaptureWriter(), {"writer-habit@646"}}},
    {"VideoChunkTwins", {PreallocatingCaptureWriter(), {"writer-habit@646"}}},
    {"UnprintableId", {EditorsUnprintableItem(), {"writer-habit@240"}}},
    {"PrivateList", {EditorsPrivateList(), {"writer-habit@288"}}},
    {"Idx1FromFileStart", {avi::SoundAvi({.idx1FromFileStart = true}), {}}},
    {"JunkAnywhere", {JunkAnywhere(), {}}},
    {"RecordLists", {RecordLists(), {}}},
    {"DmlhCountsFirstForm",
     {avi::Patched(avi::OpenDmlStandIn(), 312, Le32(2)), {"frame-count@304"}}},
    // avih dwTotalFrames at 48 of the OpenDML stand-in, of 2 frames a form in 3 forms.
    {"MainHeaderCountsOneMore", {avi::Patched(avi::OpenDmlStandIn(), 48, Le32(3)), {}}},
    {"MainHeaderCountsEveryForm", {avi::Patched(avi::OpenDmlStandIn(), 48, Le32(6)), {}}},
    {"DmlhCountsMpegAudio", {OdmlCountingMpegAudio(), {}}},
    {"SoundLengthInChunks", {SoundOfLength(2), {}}},
    {"SoundLengthOneShort", {SoundOfLength(7), {}}},
    {"Idx1TwoCharacterCodeFlag", {TwoCharacterCodeFlags(), {}}},
    {"RecordingSizesAllOnes", Unfinished(recordings::Ffmpeg())},
    {"RecordingSizesZero", Unfinished(recordings::OpenCv())},
    {"RecordingSizesOfTheHeader", Unfinished(recordings::GStreamer())},
    {"RecordingSizesOfTheFirstWrite", Unfinished(recordings::MEncoder())},
};

// The reading of a row's fixture, with the findings the fixture promises.
StructureResult ReadFixtureOf(const WriterHabit& habit) {
  const auto fixture = kFixtures.find(habit.name);
  EXPECT_NE(fixture, kFixtures.end()) << "a row without its fixture";
  const HabitFixture none;
  const HabitFixture& expected = fixture == kFixtures.end() ? none : fixture->second;
  TestFiles files;
  StructureResult result = ReadBytes(files, expected.bytes);
  EXPECT_EQ(result.end, ReadEnd::Finished);
  EXPECT_EQ(FindingLines(result.findings), expected.findings);
  return result;
}

TEST(WriterHabits, EachRowHasAFixtureThatReadsWithoutAnError) {
  for (const WriterHabit& habit : WriterHabits()) {
    if (IsRecordingState(habit.habit)) continue;
    SCOPED_TRACE(habit.name);
    const StructureResult result = ReadFixtureOf(habit);
    EXPECT_EQ(result.findings.Errors(), 0u);
    EXPECT_LE(result.findings.Warnings(), 1u);
  }
}

TEST(WriterHabits, EachRecordingStateIsOneUnfinishedErrorAForm) {
  for (const WriterHabit& habit : WriterHabits()) {
    if (!IsRecordingState(habit.habit)) continue;
    SCOPED_TRACE(habit.name);
    EXPECT_EQ(ReadFixtureOf(habit).findings.Warnings(), 0u);
  }
}

TEST(WriterHabits, AreNamedInTheirWarnings) {
  TestFiles files;
  const auto message = [&](const std::string& bytes) {
    const StructureResult result = ReadBytes(files, bytes);
    return result.findings.Listed().empty() ? std::string() : result.findings.Listed()[0].message;
  };
  EXPECT_EQ(message(PreallocatingCaptureWriter()),
            "idx1 holds 4 entries that stand for no chunk (the first is entry 0, '7Fxx' of 0 "
            "bytes): a writer's placeholders, which players skip");
  EXPECT_EQ(message(EditorsUnprintableItem()),
            "the chunk 00 00 00 00 of 3 bytes inside LIST 'INFO' has an id that is not "
            "printable; its size fits, so it is read as a chunk");
  EXPECT_EQ(message(EditorsPrivateList()),
            "LIST 'PRMI' holds 40 bytes of a writer's own data, not chunks");
}

TEST(WriterHabits, AnUnfinishedRecordingSaysWhatItsWriterLeftAndWhatFollows) {
  TestFiles files;
  const auto messages = [&](const std::string& bytes) {
    std::vector<std::string> texts;
    const StructureResult result = ReadBytes(files, bytes);
    for (const Finding& finding : result.findings.Listed())
      if (finding.kind == FindingKind::Unfinished) texts.push_back(finding.message);
    return texts;
  };
  EXPECT_EQ(messages(recordings::OpenCv().bytes),
            std::vector<std::string>{
                "RIFF 'AVI ', LIST 'movi' and '00dc' still have the size 0 that a writer leaves "
                "until it knows the size: the recording was never finished, or was written into a "
                "pipe; 3 whole frames follow"});
  EXPECT_EQ(messages(recordings::GStreamer().bytes),
            (std::vector<std::string>{
                "RIFF 'AVI ' and LIST 'movi' still have the sizes 0x000001E6 and 0x00000004 that "
                "its writer wrote when the recording began, and chunks of the streams go on past "
                "them: the recording was never finished; 2 whole frames and 2 whole sound chunks "
                "follow",
                "RIFF 'AVIX' and LIST 'movi' still have the sizes 0x0000000C and 0 that its "
                "writer wrote when the recording began, and chunks of the streams go on past "
                "them: the recording was never finished; 2 whole frames and 1 whole sound chunk "
                "follow"}));
}

// The placeholders are counted as the rule of the index entries goes through the table; the
// rule of the habits alone, without that rule before it, goes through it itself and says the
// same.
TEST(WriterHabits, PlaceholdersAreCountedAloneAsAmongTheOtherRules) {
  TestFiles files;
  StructureResult result = ReadBytes(files, PreallocatingCaptureWriter());
  ASSERT_EQ(result.end, ReadEnd::Finished);
  TByteFile file;
  ASSERT_TRUE(file.Open(files.PathOf("structure.avi")));
  SizedFile sized(file, result.fileSize);
  ChunkBodies bodies(sized);
  FindingList alone;
  Checking checking{result.tree, result.fileSize, bodies, alone};
  RunCheck(FindingKind::WriterHabit, checking);
  alone.Finish();
  ASSERT_EQ(alone.Listed().size(), 1u);
  ASSERT_EQ(result.findings.Listed().size(), 1u);
  EXPECT_EQ(alone.Listed()[0].message, result.findings.Listed()[0].message);
  EXPECT_EQ(alone.Listed()[0].fields.found, result.findings.Listed()[0].fields.found);
}

}  // namespace
