// Copies of the committed ffmpeg files damaged the way disks, cables and crashed recorders
// damage them, and OpenDML captures of several gibibytes cut short (sparse files): each fault
// gives the one finding that names it, at its offset, and few others if any.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "AviFixtures.h"
#include "GoldenFiles.h"
#include "RiffBuilder.h"
#include "StructureTestSupport.h"
#include "decoders/LittleEndian.h"

using namespace brisquen;
using namespace riff;

namespace {

// Writes the damaged file and returns its path.
using Make = std::function<std::string(TestFiles&)>;

struct DamageCase {
  const char* name;
  Make make;
  std::string finding;  // kind@offset
  uint64_t most;        // the findings the fault may bring, that one among them
  friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
};

class Damage : public testing::TestWithParam<DamageCase> {};

TEST_P(Damage, GivesTheFindingThatNamesIt) {
  TestFiles files;
  const StructureResult result = ReadStructure(GetParam().make(files));
  ASSERT_EQ(result.end, ReadEnd::Finished);
  const std::vector<std::string> findings = FindingLines(result.findings);
  EXPECT_NE(std::find(findings.begin(), findings.end(), GetParam().finding), findings.end())
      << testing::PrintToString(findings);
  EXPECT_LE(result.findings.Total(), GetParam().most) << testing::PrintToString(findings);
  EXPECT_EQ(result.readsPastEnd, 0u);
}

std::string Data(const char* name) {
  return ReadWhole(DataPath(name));
}

Make Cut(const char* name, size_t size) {
  return [=](TestFiles& files) { return files.Write("cut.avi", Data(name).substr(0, size)); };
}

Make Patch(const char* name, size_t offset, std::string bytes) {
  return [=](TestFiles& files) {
    return files.Write("patched.avi", avi::Patched(Data(name), offset, bytes));
  };
}

// A sector's bytes lost: everything after them moved back by `count`.
Make Removed(const char* name, size_t offset, size_t count) {
  return [=](TestFiles& files) { return files.Write("lost.avi", Data(name).erase(offset, count)); };
}

// A block of another file's bytes inserted: everything after them moved on by its length,
// while the sizes of the lists that hold them stay as they were.
Make Inserted(const char* name, size_t offset, std::string bytes) {
  return [=](TestFiles& files) {
    return files.Write("inserted.avi", Data(name).insert(offset, bytes));
  };
}

// Every offset of the idx1 whose entries begin at `entries` made `by` larger, as some camera
// firmware writes them.
Make Idx1OffsetsAdded(const char* name, size_t entries, size_t count, uint32_t by) {
  return [=](TestFiles& files) {
    std::string bytes = Data(name);
    for (size_t at = entries + 8; at < entries + 16 * count; at += 16) {
      const uint32_t offset = Le32At(reinterpret_cast<const unsigned char*>(bytes.data()) + at);
      bytes = avi::Patched(std::move(bytes), at, Le32(offset + by));
    }
    return files.Write("shifted.avi", bytes);
  };
}

// Every key-frame flag of the idx1 whose entries begin at `entries` cleared.
Make Idx1FlagsCleared(const char* name, size_t entries, size_t count) {
  return [=](TestFiles& files) {
    std::string bytes = Data(name);
    for (size_t at = entries + 4; at < entries + 16 * count; at += 16)
      bytes = avi::Patched(std::move(bytes), at, Le32(0));
    return files.Write("flags.avi", bytes);
  };
}

// Two entries of an idx1 swapped.
Make Idx1EntriesSwapped(const char* name, size_t first, size_t second) {
  return [=](TestFiles& files) {
    const std::string bytes = Data(name);
    return files.Write("swapped.avi",
                       avi::Patched(avi::Patched(bytes, first, bytes.substr(second, 16)), second,
                                    bytes.substr(first, 16)));
  };
}

// The OpenDML stand-in with the qwBaseOffset of its second form's ix00 made larger by 4096.
Make StandardIndexBaseOff() {
  return [](TestFiles& files) {
    std::string bytes = avi::OpenDmlStandIn();
    const size_t base = bytes.find("ix00", bytes.find("AVIX")) + 8 + 12;
    const uint32_t low = Le32At(reinterpret_cast<const unsigned char*>(bytes.data()) + base);
    return files.Write("base.avi", avi::Patched(bytes, base, Le32(low + 4096)));
  };
}

// A file built here with a bit of it flipped.
Make BuiltWithBitFlipped(const std::string& bytes, size_t at, int bit) {
  return [=](TestFiles& files) {
    std::string flipped = bytes;
    flipped[at + bit / 8] = static_cast<char>(flipped[at + bit / 8] ^ (1 << (bit % 8)));
    return files.Write("flipped.avi", flipped);
  };
}

// The sound AVI of AviFixtures.h with its frames in a LIST 'rec ' (its type at 232), and no
// index.
std::string SoundAviWithARecList() {
  avi::Parts parts;
  parts.flags = 0;
  parts.idx1 = false;
  parts.movi = {{"LIST", "rec " + Chunk("00dc", "abcd") + Chunk("00dc", "xyz")}};
  return avi::SoundAvi(parts);
}

// The sound AVI of AviFixtures.h with three frames, at 224, 236 and 248, the second's code
// flipped from "dc" to "db".
Make FrameCodeBitFlipped() {
  return [](TestFiles& files) {
    avi::Parts parts;
    parts.movi = {{"00dc", "abcd"}, {"00dc", "xyz"}, {"00dc", "efgh"}};
    parts.totalFrames = parts.length = 3;
    return files.Write("flipped.avi", avi::Patched(avi::SoundAvi(parts), 236 + 3, "b"));
  };
}

// The OpenDML stand-in with the size of the first frame of its second form 8 too large: it
// ends inside the header of the frame after it.
Make StandardIndexFrameSizeFlipped() {
  return [](TestFiles& files) {
    std::string bytes = avi::OpenDmlStandIn();
    const size_t size = bytes.find("00dc", bytes.find("AVIX")) + 4;
    return files.Write("flipped.avi", avi::Patched(bytes, size, Le32(6 | 8)));
  };
}

Make Appended(const char* name, std::string tail) {
  return [=](TestFiles& files) { return files.Write("joined.avi", Data(name) + tail); };
}

// A bit of a size field flipped, and the same bit of `alsoAt` where one is given: an index
// entry's length that holds the same damage.
Make FlipBit(const char* name, size_t sizeAt, int bit, std::optional<size_t> alsoAt = {}) {
  return [=](TestFiles& files) {
    std::string bytes = Data(name);
    for (const std::optional<size_t> at : {std::optional(sizeAt), alsoAt})
      if (at) bytes[*at + bit / 8] = static_cast<char>(bytes[*at + bit / 8] ^ (1 << (bit % 8)));
    return files.Write("flipped.avi", bytes);
  };
}

// A size field set to what the file's own size field says, plus `change`.
Make SizeChanged(const char* name, size_t sizeAt, int64_t change) {
  return [=](TestFiles& files) {
    const std::string bytes = Data(name);
    const auto size = static_cast<uint32_t>(static_cast<unsigned char>(bytes[sizeAt]) |
                                            static_cast<unsigned char>(bytes[sizeAt + 1]) << 8 |
                                            static_cast<unsigned char>(bytes[sizeAt + 2]) << 16 |
                                            static_cast<unsigned char>(bytes[sizeAt + 3]) << 24);
    return files.Write("resized.avi", avi::Patched(bytes, sizeAt, Le32(size + change)));
  };
}

std::string Le64(uint64_t value) {
  return Le32(static_cast<uint32_t>(value)) + Le32(static_cast<uint32_t>(value >> 32));
}

// An OpenDML capture of four RIFF forms of one frame of nearly 2 GiB each, the last one
// beginning past 4 GiB: hdrl with a super index of the forms' ix00 and dmlh, then in each
// form's movi its frame and its ix00; idx1 for the first form. Only the headers are written,
// the frames are holes.
struct SparseCapture {
  static constexpr uint32_t kForms = 4;
  static constexpr uint32_t kFrame = 0x7FFF0000;
  int64_t size = 0;
  std::vector<int64_t> forms;  // where each RIFF form begins
  std::vector<TestFiles::Piece> pieces;

  SparseCapture() {
    const auto hdrl = [](const std::string& entries) {
      const std::string indx = Le16(4) + '\0' + '\0' + Le32(kForms) + "00dc" + Zeros(12) + entries;
      return List("hdrl",
                  Chunk("avih", avi::MainHeader(1, 1)) +
                      List("strl", Chunk("strh", avi::StreamHeader("vids", kForms)) +
                                       Chunk("strf", avi::BitmapInfo()) + Chunk("indx", indx)) +
                      List("odml", Chunk("dmlh", Le32(kForms) + Zeros(244))));
    };
    const auto ix00 = [](uint64_t moviType) {
      return Chunk("ix00", Le16(2) + '\0' + '\1' + Le32(1) + "00dc" + Le64(moviType) + Le32(0) +
                               Le32(4 + 8) + Le32(kFrame));
    };
    constexpr uint64_t kIx = 8 + 24 + 8;
    const size_t hdrlSize = hdrl(Zeros(kForms * 16)).size();
    const uint64_t moviBody = 4 + 8 + kFrame + kIx;  // its type, the frame, ix00
    const std::string idx1 = Chunk("idx1", avi::Idx1Entry("00dc", 0x10, 4, kFrame));
    const uint64_t first = 12 + hdrlSize + 8 + moviBody + idx1.size();
    const uint64_t avix = 12 + 8 + moviBody;
    for (uint32_t form = 0; form < kForms; ++form)
      forms.push_back(static_cast<int64_t>(form == 0 ? 0 : first + (form - 1) * avix));
    std::string entries;
    for (const int64_t form : forms) {
      const uint64_t movi = form == 0 ? 12 + hdrlSize : form + 12;
      entries += Le64(movi + 12 + 8 + kFrame) + Le32(kIx) + Le32(1);
    }
    for (const int64_t form : forms) {
      const uint64_t movi = form == 0 ? 12 + hdrlSize : form + 12;
      const std::string head =
          form == 0 ? Header("RIFF", static_cast<uint32_t>(first - 8)) + "AVI " + hdrl(entries)
                    : Header("RIFF", static_cast<uint32_t>(avix - 8)) + "AVIX";
      pieces.push_back({form, head + Header("LIST", static_cast<uint32_t>(moviBody)) + "movi" +
                                  Header("00dc", kFrame)});
      pieces.push_back(
          {static_cast<int64_t>(movi + 20 + kFrame), ix00(movi + 8) + (form == 0 ? idx1 : "")});
    }
    size = forms.back() + static_cast<int64_t>(avix);
  }

  // The capture cut after `size` bytes.
  std::string Write(TestFiles& files, int64_t cut) const {
    std::vector<TestFiles::Piece> kept;
    for (const TestFiles::Piece& piece : pieces)
      if (piece.offset < cut)
        kept.push_back(
            {piece.offset, piece.bytes.substr(0, static_cast<size_t>(cut - piece.offset))});
    return files.WriteSparse("capture.avi", cut, kept);
  }
};

const SparseCapture kCapture;

Make CaptureCutAt(int64_t size) {
  return [=](TestFiles& files) { return kCapture.Write(files, size); };
}

// video-pcm.avi: hdrl at 12 (its second strl at 4416, its JUNK at 4516), movi at 9936 (its
// size at 9940, its type at 9944): 00dc at 9948, 01wb at 10452 and 12508, 00dc at 14564,
// 01wb at 15072 and 17128; idx1 at 17392 (its entries from 17400); 17496 bytes.
constexpr const char* kVideo = "video-pcm.avi";

INSTANTIATE_TEST_SUITE_P(
    FfmpegFiles, Damage,
    testing::Values(
        DamageCase{"CutInAHeader", Cut(kVideo, 200), "past-end-of-file@164", 1},
        DamageCase{"CutInAnInfoItemsHeader", Cut("info-tags.avi", 0x1270), "past-end-of-file@4684",
                   1},
        DamageCase{"CutInAFrame", Cut(kVideo, 10000), "past-end-of-file@9948", 1},
        DamageCase{"CutInAnAudioOnlyFile", Cut("audio-only.avi", 6000), "past-end-of-file@5620", 1},
        DamageCase{"CutAtAChunkBoundary", Cut(kVideo, 12508), "past-end-of-file@9936", 1},
        DamageCase{"CutInIdx1", Cut(kVideo, 17440), "past-end-of-file@17392", 1},
        // A high bit: the size passes movi. A low one: it ends inside the next chunk's header.
        DamageCase{"HighSizeBitFlipped", FlipBit(kVideo, 9952, 24), "bad-size@9948", 1},
        DamageCase{"LowSizeBitFlipped", FlipBit(kVideo, 10456, 2), "bad-size@10452", 1},
        DamageCase{"FormatSizeBitFlipped", FlipBit("palette.avi", 0xA8, 20), "bad-size@164", 1},
        // The last chunk's size reaches into the header of idx1 after movi: its size, not
        // movi's, is damaged.
        DamageCase{"LastSizeBitFlippedIntoTheIndex", FlipBit(kVideo, 17132, 3), "bad-size@17128",
                   1},
        // A lost sector over the headers of two audio chunks: the bytes that form no chunk,
        // and the index entries that point into them as one.
        DamageCase{"ZeroedOverChunkHeaders", Patch(kVideo, 10440, Zeros(4096)),
                   "skipped-bytes@10452", 2},
        // A lost block that zeroed a frame's tail too: measured from where its zeros begin.
        DamageCase{"LostBlockOverAFramesTail", Patch(kVideo, 10240, Zeros(4096)),
                   "skipped-bytes@10240", 2},
        // The same over the ends of strl, hdrl and everything after them: one run.
        DamageCase{"ZeroedOverListEnds", Patch("info-tags.avi", 0x1000, Zeros(4096)),
                   "skipped-bytes@4340", 2},
        // Bytes lost inside a frame: the frame's size runs into the chunk after it, which the
        // reading finds inside it; the old index shows how many bytes are missing. Lost over
        // the next chunk's header, the chunk is gone and the bytes left of it form no chunk.
        DamageCase{"SectorLostInsideAChunk", Removed(kVideo, 10600, 512), "bad-size@10452", 3},
        DamageCase{"FourKiBLostOverSeveralChunks", Removed(kVideo, 10600, 4096), "bad-size@10452",
                   3},
        DamageCase{"SectorLostOverAChunkHeader", Removed(kVideo, 12000, 512), "skipped-bytes@12508",
                   3},
        // Bytes inserted: the chunks after them lie past movi's size, which falls short by as
        // many as the RIFF's; the old index shows how many bytes were inserted. On a block of
        // the disk before the first frame; inside a frame, whose end the reading then meets in
        // the middle of its own bytes; near movi's end, the last chunk moved past it.
        DamageCase{"SectorInsertedBeforeTheFirstFrame", Inserted(kVideo, 9948, ForeignText(512)),
                   "skipped-bytes@9948", 1},
        DamageCase{"ZerosInsertedBeforeTheFirstFrame", Inserted(kVideo, 9948, Zeros(4096)),
                   "skipped-bytes@9948", 1},
        DamageCase{"SectorInsertedInsideAFrame", Inserted(kVideo, 10752, ForeignText(512)),
                   "skipped-bytes@12508", 1},
        DamageCase{"FourKiBInsertedNearMovisEnd", Inserted(kVideo, 16896, ForeignText(4096)),
                   "skipped-bytes@17128", 1},
        // Before an idx1 longer than the bytes inserted: the RIFF's size now ends on one of
        // its entries, which begins with an id as a frame does, and is no unfinished recording.
        DamageCase{"SectorInsertedBeforeALongIdx1",
                   [](TestFiles& files) {
                     avi::Parts parts;
                     parts.movi.clear();
                     for (uint32_t i = 0; i < 40; ++i)
                       parts.movi.emplace_back("00dc", NoIdBytes(100, i + 1));
                     parts.totalFrames = parts.length = 40;
                     return files.Write("inserted.avi",
                                        avi::SoundAvi(parts).insert(512, ForeignText(512)));
                   },
                   "skipped-bytes@548", 1},
        // Inside the frame before the last, which alone lies after them: the old index's last
        // entry has none after it to tell its shift from that of a frame of the same size.
        DamageCase{"SectorInsertedBeforeTheLastFrame",
                   [](TestFiles& files) {
                     avi::Parts parts;
                     parts.movi.clear();
                     for (const size_t size : {100, 100, 900, 100})
                       parts.movi.emplace_back("00dc", NoIdBytes(size, 7));
                     parts.totalFrames = parts.length = 4;
                     return files.Write("inserted.avi",
                                        avi::SoundAvi(parts).insert(1024, ForeignText(512)));
                   },
                   "skipped-bytes@1348", 1},
        // Inside the last frame: its end, where the reading meets the bytes, is movi's.
        DamageCase{"SectorInsertedInsideTheLastFrame",
                   Inserted("audio-only.avi", 7168, ForeignText(512)), "skipped-bytes@7636", 1},
        // Letters of another file over frames and their headers: none of them is taken for a
        // chunk, and the sound chunk after them is found.
        DamageCase{"ForeignSectorOverChunkHeaders", Patch(kVideo, 10240, ForeignText(4096)),
                   "skipped-bytes@10452", 2},
        DamageCase{"Idx1OffsetsFourTooLarge", Idx1OffsetsAdded(kVideo, 17400, 6, 4),
                   "index-entry@17400", 1},
        // Players show twice the duration.
        // Seeking fails in every player; the frames are read out of order.
        DamageCase{"Idx1KeyFramesCleared", Idx1FlagsCleared(kVideo, 17400, 6), "index-entry@17392",
                   1},
        DamageCase{"Idx1EntriesSwapped", Idx1EntriesSwapped(kVideo, 17400, 17416),
                   "index-entry@17416", 1},
        // Entries zeroed in an index that names every other chunk: damage, not placeholders.
        DamageCase{"Idx1EntriesZeroed", Patch(kVideo, 17432, Zeros(32)), "index-entry@17432", 1},
        // One bit of one entry: flags no writer sets, a sound chunk flagged unlike the others
        // of its stream (every one of them, or none but it), a length that its chunk does not
        // have.
        DamageCase{"Idx1FlagBitNoWriterSets", Patch(kVideo, 17420, Le32(0x04000010)),
                   "index-entry@17416", 1},
        DamageCase{"Idx1NoTimeOnAFrame", Patch(kVideo, 17404, Le32(0x110)), "index-entry@17400",
                   1},
        // A JPEG frame, a key frame by its own bytes, not flagged as one.
        DamageCase{"Idx1JpegFrameNotFlagged", Patch(kVideo, 17452, Le32(0)), "index-entry@17448",
                   1},
        // A flag one writer sets on every frame, on one frame alone.
        DamageCase{"Idx1TwoCharacterCodeOnOneFrame", Patch(kVideo, 17452, Le32(0x12)),
                   "index-entry@17448", 1},
        DamageCase{"Idx1SoundKeyFrameCleared", Patch(kVideo, 17420, Le32(0)), "index-entry@17416",
                   1},
        DamageCase{"Idx1SoundKeyFrameFlaggedAlone",
                   [](TestFiles& files) {
                     std::string bytes = Data(kVideo);
                     for (const size_t entry : {1, 2, 4})
                       bytes = avi::Patched(std::move(bytes), 17404 + 16 * entry, Le32(0));
                     return files.Write("flags.avi", bytes);
                   },
                   "index-entry@17480", 1},
        DamageCase{"Idx1LengthBitFlipped", FlipBit(kVideo, 17460, 11), "index-entry@17448", 1},
        // A frame's size one bit too large, which the standard index of its form knows.
        DamageCase{"SizeBitFlippedThatAStandardIndexKnows", StandardIndexFrameSizeFlipped(),
                   "bad-size@" + std::to_string(avi::OpenDmlStandIn().find(
                                     "00dc", avi::OpenDmlStandIn().find("AVIX"))),
                   1},
        DamageCase{"StandardIndexBaseOff", StandardIndexBaseOff(),
                   "odml-index-entry@" + std::to_string(avi::OpenDmlStandIn().find(
                                             "ix00", avi::OpenDmlStandIn().find("AVIX"))),
                   1},
        DamageCase{"SoundLengthDoubled", Patch(kVideo, 4468, Le32(6400)), "frame-count@4428", 1},
        // The movi after it is still movi.
        DamageCase{"HdrlSizeBitFlipped", FlipBit(kVideo, 16, 12), "bad-size@12", 1},
        // A bit flipped in a list's type: what the list holds, where it lies, says its type.
        DamageCase{"HdrlTypeBitFlipped", FlipBit(kVideo, 20, 0), "list-type@20", 1},
        DamageCase{"StreamListTypeBitFlipped", FlipBit(kVideo, 96, 3), "list-type@96", 1},
        DamageCase{"SoundStreamListTypeBitFlipped", FlipBit(kVideo, 4424, 30), "list-type@4424",
                   1},
        DamageCase{"InfoTypeBitFlipped", FlipBit("info-tags.avi", 4692, 8), "list-type@4692", 1},
        DamageCase{"OdmlTypeBitFlipped",
                   BuiltWithBitFlipped(avi::OpenDmlStandIn(), avi::OpenDmlStandIn().find("odml"),
                                       17),
                   "list-type@" + std::to_string(avi::OpenDmlStandIn().find("odml")), 1},
        DamageCase{"RecTypeBitFlipped", BuiltWithBitFlipped(SoundAviWithARecList(), 232, 9),
                   "list-type@232", 1},
        DamageCase{"HdrlAndStreamListTypesBitFlipped",
                   [](TestFiles& files) {
                     std::string bytes = Data(kVideo);
                     bytes[21] = 'D';
                     bytes[96] = 'r';
                     return files.Write("flipped.avi", bytes);
                   },
                   "list-type@96", 2},
        // A bit flipped in a chunk's id gives it to another stream, or to none: idx1 gives the
        // chunk its own id.
        DamageCase{"SoundIdBitFlippedIntoTheVideoStream", Patch(kVideo, 10452, "00wb"),
                   "index-entry@10452", 1},
        DamageCase{"SoundIdBitFlippedIntoNoStream", Patch(kVideo, 12508, "21wb"),
                   "index-entry@12508", 1},
        DamageCase{"VideoIdBitFlippedIntoTheSoundStream", Patch(kVideo, 14564, "01dc"),
                   "index-entry@14564", 1},
        DamageCase{"FrameCodeBitFlipped", FrameCodeBitFlipped(), "index-entry@236", 1},
        // Without an index, the stream headers tell: a stream that neither avih nor hdrl counts
        // (video-pcm.avi without idx1, and without the avih flag that says it has one).
        DamageCase{"SoundIdBitFlippedIntoNoStreamWithoutAnIndex",
                   [](TestFiles& files) {
                     std::string bytes = Data(kVideo).substr(0, 17392);
                     bytes = avi::Patched(bytes, 4, Le32(17392 - 8));
                     bytes = avi::Patched(bytes, 44, Le32(0x900));
                     return files.Write("flipped.avi", avi::Patched(bytes, 12508, "21wb"));
                   },
                   "stream-count@12508", 2},
        // In an AVIX form, the standard index gives the chunk its id.
        DamageCase{"IdBitFlippedInAnExtensionForm",
                   [](TestFiles& files) {
                     const std::string bytes = avi::OpenDmlStandIn();
                     return files.Write("flipped.avi",
                                        avi::Patched(bytes, bytes.find("00dc", bytes.find("AVIX")),
                                                     "01dc"));
                   },
                   "odml-index-entry@" + std::to_string(avi::OpenDmlStandIn().find(
                                             "00dc", avi::OpenDmlStandIn().find("AVIX"))),
                   1},
        DamageCase{"FirstFormTypedAvix", Patch(kVideo, 8, "AVIX"), "not-avi@8", 1},
        DamageCase{"JunkSizeTooLarge", Patch(kVideo, 4520, Le32(0x00100000)), "bad-size@4516", 1},
        DamageCase{"RiffSizeTooSmall", SizeChanged(kVideo, 4, -4096), "past-parent@9936", 1},
        DamageCase{"RiffSizeTooLarge", SizeChanged(kVideo, 4, 4096), "past-end-of-file@0", 1},
        DamageCase{"RiffSizeZero", Patch(kVideo, 4, Le32(0)), "unfinished@0", 1},
        DamageCase{"RiffSizeUnfilled", Patch(kVideo, 4, Le32(0xFFFFFFFF)), "unfinished@0", 1},
        DamageCase{"MoviSizeTooSmall", SizeChanged(kVideo, 9940, -16), "past-parent@17128", 1},
        DamageCase{"MoviSizeTooLarge", SizeChanged(kVideo, 9940, 16), "past-parent@17392", 1},
        DamageCase{"MoviSizeZero", Patch(kVideo, 9940, Le32(0)), "unfinished@9936", 1},
        DamageCase{"MoviSizeUnfilled", Patch(kVideo, 9940, Le32(0xFFFFFFFF)), "unfinished@9936", 1},
        DamageCase{"RiffAndMoviSizesZero",
                   [](TestFiles& files) {
                     return files.Write(
                         "crashed.avi",
                         avi::Patched(avi::Patched(Data(kVideo), 4, Le32(0)), 9940, Le32(0)));
                   },
                   "unfinished@0", 1},
        // A crashed recorder: the sizes left at 0 and its last chunk unfinished.
        DamageCase{"RiffAndMoviSizesZeroCutInAFrame",
                   [](TestFiles& files) {
                     return files.Write(
                         "crashed.avi",
                         avi::Patched(avi::Patched(Data(kVideo), 4, Le32(0)), 9940, Le32(0))
                             .substr(0, 16000));
                   },
                   "unfinished@0", 2},
        DamageCase{"MoviTypeZeroed", Patch(kVideo, 9944, Zeros(4)), "missing-movi@9944", 1},
        DamageCase{"TwoFilesJoined", Appended(kVideo, Data("audio-only.avi")), "joined-file@17496",
                   1},
        // The first file's sizes still count what was cut away: its cut frame's size runs into
        // the second file's headers, which end the first form.
        DamageCase{"JoinedAfterACutInsideAFrame",
                   [](TestFiles& files) {
                     return files.Write("joined.avi", Data(kVideo).substr(0, 14664) + Data(kVideo));
                   },
                   "joined-file@14664", 3},
        DamageCase{"ZeroTail", Appended(kVideo, Zeros(4096)), "skipped-bytes@17496", 1}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    SparseCaptures, Damage,
    testing::Values(
        // Cut where its second form began: only the super index shows what is missing.
        DamageCase{"CutWhereAvixBegins", CaptureCutAt(kCapture.forms[1]), "past-end-of-file@260",
                   1},
        DamageCase{"CutInsideAvix", CaptureCutAt(kCapture.forms[1] + 100),
                   "past-end-of-file@" + std::to_string(kCapture.forms[1] + 24), 1},
        DamageCase{"CutInsideAvixPastFourGiB", CaptureCutAt(kCapture.forms[3] + 1000),
                   "past-end-of-file@" + std::to_string(kCapture.forms[3] + 24), 1}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(Damage, TheWholeSparseCaptureHasNoFindings) {
  TestFiles files;
  ASSERT_GT(kCapture.forms[3], int64_t{1} << 32);
  const StructureResult result = ReadStructure(kCapture.Write(files, kCapture.size));
  ASSERT_EQ(result.end, ReadEnd::Finished);
  EXPECT_EQ(FindingLines(result.findings), std::vector<std::string>{});
}

// The messages of the new kinds and of a cut say what happened, with the numbers that matter.
TEST(Damage, IsToldInPlainWords) {
  TestFiles files;
  const auto messages = [&](const Make& make) {
    const StructureResult result = ReadStructure(make(files));
    std::vector<std::string> lines;
    for (const Finding& finding : result.findings.Listed()) lines.push_back(finding.message);
    return lines;
  };
  using Lines = std::vector<std::string>;
  EXPECT_EQ(messages(Patch(kVideo, 4, Le32(0))),
            Lines{"RIFF 'AVI ' still has the size 0 that a writer leaves until it knows the "
                  "size: the recording was never finished, or was written into a pipe; 2 whole "
                  "frames and 4 whole sound chunks follow"});
  EXPECT_EQ(messages(FlipBit(kVideo, 96, 3)),
            Lines{"LIST at 0x00000058 has the type '{trl' where 'strl' belongs: it holds a "
                  "stream header in hdrl"});
  EXPECT_EQ(
      messages(Patch(kVideo, 12508, "21wb")),
      Lines{"'21wb' of 2048 bytes is one bit from '01wb', the id idx1 entry 2 gives it, which "
            "fits a stream of the file where its own fits none: a bit of its id is damaged"});
  EXPECT_EQ(messages(Appended(kVideo, Data("audio-only.avi"))),
            Lines{"a second AVI file begins here"});
  EXPECT_EQ(messages(Patch(kVideo, 9944, Zeros(4))),
            Lines{"LIST at 0x000026D0 has the type 00 00 00 00 where 'movi' belongs: the data "
                  "chunks it holds make it the movi list"});
  // idx1 gives the chunk the length up to the next chunk: the chunk is whole with it.
  EXPECT_EQ(messages(FlipBit(kVideo, 9952, 24)),
            Lines{"'00dc' gives the size 16777712, which passes the end of LIST 'movi' at "
                  "0x000026D0; the next chunk begins 496 bytes after its header; idx1 gives it as "
                  "many bytes: the chunk is whole with that length"});
  EXPECT_EQ(messages(FlipBit(kVideo, 10456, 2)),
            Lines{"'01wb' gives the size 2052, but the next chunk begins 2048 bytes after its "
                  "header; idx1 gives it as many bytes: the chunk is whole with that length"});
  // An index whose entry of the chunk has the same damage knows nothing of its length.
  EXPECT_EQ(messages(FlipBit(kVideo, 10456, 2, 17428)),
            Lines{"'01wb' gives the size 2052, but the next chunk begins 2048 bytes after its "
                  "header"});
  EXPECT_EQ(messages(StandardIndexFrameSizeFlipped()),
            Lines{"'00dc' gives the size 14, but the next chunk begins 6 bytes after its header; "
                  "'ix00' gives it as many bytes: the chunk is whole with that length"});
  EXPECT_EQ(messages(Patch(kVideo, 17420, Le32(0x04000010))),
            Lines{"idx1 entry 1 flags '01wb' with the bits 0x04000000 of dwFlags, which no writer "
                  "sets there: the entry is damaged"});
  EXPECT_EQ(messages(Patch(kVideo, 17420, Le32(0))),
            Lines{"idx1 flags 3 of the 4 chunks of sound stream 1 as key frames: writers flag "
                  "every chunk of uncompressed sound or none, and entry 1 is damaged"});
  EXPECT_EQ(messages(Removed(kVideo, 10600, 512))[1],
            "'01wb' gives the size 2048, but the next chunk begins 1536 bytes after its header: "
            "the chunks from 0x00002EDC on lie 512 bytes before where idx1 puts them: 512 bytes "
            "are missing here");
  // Lost over a chunk's header: the bytes left of that chunk form none, and the old index
  // shows what is missing.
  EXPECT_EQ(messages(Removed(kVideo, 12000, 512))[1],
            "1544 bytes inside LIST 'movi' form no chunk: the chunks from 0x000036E4 on lie 512 "
            "bytes before where idx1 puts them: 512 bytes are missing here");
  EXPECT_EQ(messages(Inserted(kVideo, 9948, ForeignText(512))),
            Lines{"512 bytes inside LIST 'movi' form no chunk: the chunks from 0x000028DC on lie "
                  "512 bytes after where idx1 puts them: 512 bytes were inserted here, and the "
                  "sizes of LIST 'movi' and RIFF 'AVI ' fall short by as many"});
  EXPECT_EQ(messages(Inserted(kVideo, 10752, ForeignText(512))),
            Lines{"512 bytes inside LIST 'movi' form no chunk: the chunks from 0x000032DC on lie "
                  "512 bytes after where idx1 puts them: 512 bytes were inserted here, and the "
                  "sizes of LIST 'movi' and RIFF 'AVI ' fall short by as many; they began on a "
                  "block of 512 bytes inside '01wb' at 0x000028D4, which is not whole"});
  // Without an index, the sizes alone tell it.
  const auto withoutIndex = [](TestFiles& files) {
    const std::string bytes = avi::Patched(Data(kVideo).substr(0, 17392), 4, Le32(17392 - 8));
    return files.Write("inserted.avi", std::string(bytes).insert(9948, ForeignText(512)));
  };
  EXPECT_EQ(messages(withoutIndex)[0],
            "512 bytes inside LIST 'movi' form no chunk: the chunks after them run on 512 bytes "
            "past the sizes of LIST 'movi' and RIFF 'AVI ': 512 bytes were inserted here");
  EXPECT_EQ(messages(Idx1OffsetsAdded(kVideo, 17400, 6, 4)),
            Lines{"idx1 entries 0 to 5 are off by one constant: the chunks from 0x000026DC on lie "
                  "4 bytes before where idx1 puts them, and are read with it"});
  EXPECT_EQ(messages(Patch(kVideo, 10440, Zeros(4096))),
            (Lines{"4112 bytes inside LIST 'movi' form no chunk",
                   "idx1 entries 1 and 2 name chunks at 0x000028D4 and 0x000030DC, but the bytes "
                   "there form no chunk"}));
  EXPECT_EQ(messages(Patch("info-tags.avi", 0x1000, Zeros(4096))),
            (Lines{"RIFF 'AVI ' holds hdrl but no movi list",
                   "3852 zero bytes inside LIST 'strl', LIST 'hdrl' and RIFF 'AVI ' and after the "
                   "last chunk of the file form no chunk"}));
  EXPECT_EQ(messages(Patch(kVideo, 17400 + 8, Le32(0x100000))),
            Lines{"idx1 entry 0 names '00dc' of 496 bytes at 0x001026D8 (0x00100000 from 'movi' "
                  "at 0x000026D8), but that lies past the end of the file"});
  EXPECT_EQ(messages(Appended(kVideo, Zeros(4096))),
            Lines{"4096 zero bytes after the last chunk of the file form no chunk"});
  EXPECT_EQ(messages(Appended(kVideo, std::string(1, 'x'))),
            Lines{"1 byte after the last chunk of the file forms no chunk"});
  EXPECT_EQ(messages(CaptureCutAt(kCapture.forms[1])),
            Lines{"'indx' entry 1 names an index at 0xFFFE02B4, past the end of the file at "
                  "0x7FFF0294: the file is cut short, and at least 6442254552 bytes are missing"});
}

}  // namespace
