// The findings of the structure reading: one damaged file per kind of finding, each with the
// findings expected (kind and offset), and files that are sound, written by ffmpeg or built
// as ffmpeg writes them, with none (the habits of other writers: test_writer_habits.cpp).

#include <gtest/gtest.h>

#include "AviFixtures.h"
#include "GoldenFiles.h"
#include "RiffBuilder.h"
#include "StructureTestSupport.h"
#include "WorkedExample.h"
#include "checks/StructureChecks.h"
#include "tree/ChunkBodies.h"

using namespace brisquen;
using namespace riff;

namespace {

struct FindingCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> findings;  // kind@offset, in the order of their offsets
  friend void PrintTo(const FindingCase& c, std::ostream* os) { *os << c.name; }
};

// The OpenDML stand-in (see the table below) with one of its super index entries pointing at
// `target`, the size there given as that chunk's own.
std::string SuperIndexEntryAt(uint32_t target) {
  const std::string bytes = avi::OpenDmlStandIn();
  const std::string size = bytes.substr(target + 4, 4);
  return avi::Patched(avi::Patched(bytes, 260, Le32(target) + Le32(0)), 268, size);
}

// The stand-in's ix00 at 740 with a base 4 KiB short of its own, wrapped below zero, and each of
// its entries 4 KiB further: sums taken modulo 2^64 land on the very frames named before.
std::string StandardIndexBaseWrapped() {
  std::string bytes = avi::OpenDmlStandIn();
  uint64_t base = 0;
  for (int k = 7; k >= 0; --k) base = base << 8 | static_cast<unsigned char>(bytes[760 + k]);
  base -= 0x1000;
  bytes = avi::Patched(bytes, 760,
                       Le32(static_cast<uint32_t>(base)) + Le32(static_cast<uint32_t>(base >> 32)));
  for (const size_t entry : {772, 780}) {
    uint32_t offset = 0;
    for (int k = 3; k >= 0; --k)
      offset = offset << 8 | static_cast<unsigned char>(bytes[entry + k]);
    bytes = avi::Patched(bytes, entry, Le32(offset + 0x1000));
  }
  return bytes;
}

class Findings : public testing::TestWithParam<FindingCase> {};

TEST_P(Findings, AreThoseOfTheDamage) {
  TestFiles files;
  StructureResult result = ReadBytes(files, GetParam().bytes);
  ASSERT_EQ(result.end, ReadEnd::Finished);
  EXPECT_EQ(FindingLines(result.findings), GetParam().findings);

  // Every rule alone finds its own kind and nothing else, so the table's rules stand apart.
  TByteFile file;
  ASSERT_TRUE(file.Open(files.PathOf("structure.avi")));
  SizedFile sized(file, result.fileSize);
  ChunkBodies bodies(sized);
  std::vector<std::string> alone;
  for (size_t kind = 0; kind < kFindingKinds; ++kind) {
    FindingList findings;
    Checking checking{result.tree, result.fileSize, bodies, findings};
    RunCheck(static_cast<FindingKind>(kind), checking);
    for (const Finding& finding : findings.Listed())
      EXPECT_EQ(finding.kind, static_cast<FindingKind>(kind));
    findings.Finish();
    for (const std::string& line : FindingLines(findings)) alone.push_back(line);
  }
  std::sort(alone.begin(), alone.end());
  std::vector<std::string> together = FindingLines(result.findings);
  std::sort(together.begin(), together.end());
  EXPECT_EQ(alone, together);
}

// The sound AVI of AviFixtures.h: avih at 24, strh at 100, strf at 164, movi at 212 (its type
// at 220), frames at 224 and 236, idx1 at 248 with its entries at 256 and 272, 288 bytes.
const std::string kSound = avi::SoundAvi();

INSTANTIATE_TEST_SUITE_P(
    Damaged, Findings,
    testing::Values(
        FindingCase{"EmptyFile", "", {"not-riff@0"}},
        FindingCase{"BeginsWithAnotherChunk", Chunk("JUNK", "abcd"), {"not-riff@0"}},
        FindingCase{"ShorterThanAHeader", "RIFF", {"not-riff@0", "skipped-bytes@0"}},
        FindingCase{"WaveForm",
                    Riff("WAVE", Chunk("fmt ", avi::WaveFormat()) + Chunk("data", "abcd")),
                    {"not-avi@8"}},
        // Cut inside the body of the first frame: one finding at the frame, naming its movi
        // and the form too.
        FindingCase{"CutInsideAFrame", kSound.substr(0, 234), {"past-end-of-file@224"}},
        // A writer that never came back to fill in the sizes (as when writing into a pipe):
        // one finding, not the one list passing the other.
        FindingCase{"UnfinishedSizes",
                    Header("RIFF", 0xFFFFFFFF) + "AVI " + Header("LIST", 0xFFFFFFFF) + "movi" +
                        Chunk("00dc", "abcd"),
                    {"unfinished@0"}},
        // movi counts 4 bytes too few: its last frame (and its pad byte) runs past it, and
        // idx1 follows the frame.
        FindingCase{
            "ChunkRunsPastItsList", avi::Patched(kSound, 216, Le32(24)), {"past-parent@236"}},
        // A frame of 3 bytes without its pad byte at 35, where the next frame begins.
        FindingCase{"NoPadByte",
                    Riff("AVI ", List("movi", Header("00dc", 3) + "xyz" + Chunk("00dc", "abcd"))),
                    {"missing-pad-byte@35"}},
        // A size damaged into 1 GiB: the chunk's size is wrong, and the next chunk (at 36)
        // is read.
        FindingCase{
            "DamagedSize",
            Riff("AVI ", List("movi", Header("01wb", 0x40000000) + "abcd" + Chunk("01wb", "wxyz"))),
            {"bad-size@24"}},
        // The same in a whole file: the frame keeps its index entry and its place in the
        // counts, so the one finding is its size.
        FindingCase{
            "DamagedSizeOfAFrame", avi::Patched(kSound, 228, Le32(0x40000000)), {"bad-size@224"}},
        FindingCase{"BytesAfterTheLastChunk", kSound + Zeros(5), {"skipped-bytes@288"}},
        FindingCase{
            "ListTooShortForItsType", Riff("AVI ", Header("LIST", 2) + "ab"), {"short-record@12"}},
        FindingCase{"Idx1EntryOfTheWrongSize",
                    avi::Patched(kSound, 272 + 12, Le32(5)),
                    {"index-entry@272"}},
        FindingCase{
            "Idx1EntryOfTheWrongId", avi::Patched(kSound, 256, "00wb"), {"index-entry@256"}},
        // The OpenDML stand-in: indx at 212 with its entries at 244, 260 and 276; dmlh at 304;
        // the forms' ix00 at 600 (nEntriesInUse at 612), 740 (entries at 772, 780) and 840.
        FindingCase{"SuperIndexEntryPointsBeside",
                    avi::Patched(avi::OpenDmlStandIn(), 260, Le32(741)),
                    {"odml-index-entry@260"}},
        FindingCase{
            "SuperIndexEntryPointsAtItself", SuperIndexEntryAt(212), {"odml-index-entry@260"}},
        // The first ix00 made a super index (bIndexType 0 at 611): the indx entry that names
        // it (244) is wrong, and so, read as a super index, is the ix00 itself.
        FindingCase{"SuperIndexEntryPointsAtAnotherSuperIndex",
                    avi::Patched(avi::OpenDmlStandIn(), 611, std::string(1, '\0')),
                    {"odml-index-entry@244", "odml-index-entry@600", "odml-index-entry@632"}},
        FindingCase{"StandardIndexBaseAndOffsetPass2To64",
                    StandardIndexBaseWrapped(),
                    {"odml-index-entry@772", "odml-index-entry@780"}},
        FindingCase{"StandardIndexEntryOfTheWrongSize",
                    avi::Patched(avi::OpenDmlStandIn(), 784, Le32(7 | 0x80000000u)),
                    {"odml-index-entry@780"}},
        FindingCase{"StandardIndexUsesMoreEntriesThanItHolds",
                    avi::Patched(avi::OpenDmlStandIn(), 612, Le32(3)),
                    {"odml-index-entry@600"}},
        FindingCase{"OdmlHeaderCountsAFrameTooMany",
                    avi::Patched(avi::OpenDmlStandIn(), 312, Le32(7)),
                    {"frame-count@304"}},
        // In an OpenDML file the main header counts the first form's frames (2), or one more,
        // or all of them (6), as writers do; 4 is none of these.
        FindingCase{"OpenDmlMainHeaderCountsNeitherFormNorFile",
                    avi::Patched(avi::OpenDmlStandIn(), 24 + 8 + 16, Le32(4)),
                    {"frame-count@24"}},
        FindingCase{
            "MainHeaderCountsAFrameTooMany", avi::SoundAvi({.totalFrames = 3}), {"frame-count@24"}},
        FindingCase{"StreamHeaderLength", avi::SoundAvi({.length = 5}), {"frame-count@100"}},
        FindingCase{"StreamCount", avi::SoundAvi({.streams = 2}), {"stream-count@24"}},
        FindingCase{"MissingIndex", avi::SoundAvi({.idx1 = false}), {"missing-index@24"}},
        FindingCase{"ShortVideoFormat",
                    avi::SoundAvi({.strf = avi::BitmapInfo().substr(0, 36)}),
                    {"short-record@164"}}),
    [](const testing::TestParamInfo<FindingCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Sound, Findings,
    testing::Values(FindingCase{"SoundAvi", kSound, {}},
                    // A frame a writer dropped: a chunk of size 0 and its entry of size 0.
                    FindingCase{
                        "DroppedFrame",
                        avi::SoundAvi({.totalFrames = 3,
                                       .length = 3,
                                       .movi = {{"00dc", "abcd"}, {"00dc", ""}, {"00dc", "xyz"}}}),
                        {}},
                    FindingCase{"OpenDmlOfThreeForms", avi::OpenDmlStandIn(), {}},
                    FindingCase{"WorkedExample", WorkedExampleFile(), {}},
                    FindingCase{"FfmpegVideoPcm", ReadWhole(DataPath("video-pcm.avi")), {}},
                    FindingCase{"FfmpegPalette", ReadWhole(DataPath("palette.avi")), {}},
                    FindingCase{"FfmpegAudioOnly", ReadWhole(DataPath("audio-only.avi")), {}},
                    FindingCase{"FfmpegInfoTags", ReadWhole(DataPath("info-tags.avi")), {}}),
    [](const testing::TestParamInfo<FindingCase>& info) { return std::string(info.param.name); });

// More chunks without their pad byte than the rules keep from their one walk of the tree: each
// rule that asks walks it again, and every one is still found, once, in file order.
TEST(Findings, OfAFaultInEveryChunkAreFoundPastWhatIsKept) {
  constexpr uint32_t kOddChunks = 70000;
  std::string frames;
  for (uint32_t i = 0; i < kOddChunks; ++i) frames += Header("00dc", 1) + "x";
  TestFiles files;
  const StructureResult result = ReadBytes(
      files, Riff("AVI ", List("movi", frames + Chunk("00dc", "ab"))), {.everyFinding = true});
  ASSERT_EQ(result.end, ReadEnd::Finished);
  ASSERT_EQ(result.findings.Size(), kOddChunks);
  for (uint32_t i = 0; i < kOddChunks; ++i) {
    const FindingView finding = result.findings.At(i);
    ASSERT_EQ(finding.kind, FindingKind::MissingPadByte) << i;
    ASSERT_EQ(finding.offset, 24 + 9 * (i + 1)) << i;  // where the chunk after it begins
  }
}

}  // namespace

namespace {

TEST(FindingList, ListsTheFirstTenOfAKindAndSumsUpTheRestWhereTheyBegin) {
  FindingList findings;
  for (uint64_t i = 0; i < 12; ++i)
    findings.Add(FindingKind::IndexEntry, Severity::Error, 100 + i, 7,
                 [&] { return "entry " + std::to_string(i); });
  findings.Add(FindingKind::FrameCount, Severity::Warning, 50, 3, [] { return "frames"; });
  findings.Finish();

  EXPECT_EQ(findings.Total(), 13u);
  EXPECT_EQ(FindingsSummary(findings), "13 findings (12 errors, 1 warning)");
  const std::vector<Finding>& listed = findings.Listed();
  ASSERT_EQ(listed.size(), 12u);  // the warning, ten entries, and the sum of the other two
  EXPECT_EQ(listed.front().message, "frames");
  EXPECT_EQ(listed[10].message, "entry 9");
  const Finding& sum = listed.back();
  EXPECT_EQ(sum.kind, FindingKind::IndexEntry);
  EXPECT_EQ(sum.offset, 110u);  // where the first unlisted one was
  EXPECT_EQ(sum.message, "2 more findings of this kind from here on, not listed one by one");
}

// Enough messages to fill many blocks of kept text, among them one longer than a block and
// an empty one, read back in their order, from the last to the first, and leaping between
// blocks: each is what was added.
TEST(FindingList, GivesBackEveryMessageAsAddedInAnyOrder) {
  FindingList findings;
  std::vector<std::string> messages;
  for (uint64_t i = 0; i < 40000; ++i) {
    std::string message = "idx1 entry " + std::to_string(i) + " names '00dc' at 0x" +
                          std::to_string(i * 24) + ", but no chunk begins there";
    if (i == 20000) message = std::string(300000, 'x') + "end";
    if (i == 20001) message.clear();
    messages.push_back(message);
    findings.Add(FindingKind::IndexEntry, Severity::Error, i, kNoNode, [&] { return message; },
                 {.entry = i});
  }
  findings.Finish();
  ASSERT_EQ(findings.Size(), messages.size());
  std::vector<size_t> order;
  for (size_t i = 0; i < messages.size(); ++i) order.push_back(i);
  for (size_t i = messages.size(); i-- > 0;) order.push_back(i);
  for (size_t i = 0; i < messages.size(); i += 7919) order.push_back(messages.size() - 1 - i);
  for (const size_t i : order) {
    const FindingView finding = findings.At(i);
    ASSERT_EQ(finding.message, messages[i]) << i;
    EXPECT_EQ(finding.fields.entry, i);
  }
}

}  // namespace
