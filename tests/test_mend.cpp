// Mending: damaged copies of a committed ffmpeg file mended by brisquen-list --mend as a user
// runs it, each copy read back by the structure reading and by ffmpeg; the key-frame flags of
// the new index; what is refused and what a failing write leaves behind.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>

#include "AviFixtures.h"
#include "GoldenFiles.h"
#include "ProgramRun.h"
#include "RiffBuilder.h"
#include "StructureTestSupport.h"
#include "TestFiles.h"
#include "decoders/ChunkIds.h"
#include "decoders/LittleEndian.h"
#include "tree/ChunkBodies.h"

using namespace brisquen;

namespace {

// video-pcm.avi: its RIFF and movi size fields, its data chunks (MJPEG frames and PCM), idx1.
constexpr size_t kRiffSizeField = 4;
constexpr size_t kMoviSizeField = 9940;
// The LIST 'strl' of the video stream, and of the sound stream.
constexpr size_t kVideoStrl = 88, kSoundStrl = 4416;
// avih, and the JUNK after the video stream's strf.
constexpr size_t kAvih = 24, kStrlJunk = 212;
// Offsets of chunk headers, not of their data. Neighbours differ by 8 header bytes plus the body:
// kB - kA is 504 for a 496-byte frame, kC - kB is 2056 for 2048 bytes of sound. kA and kD are the
// frames, the other four are sound.
constexpr uint64_t kA = 9948, kB = 10452, kC = 12508, kD = 14564, kE = 15072, kF = 17128;
constexpr uint64_t kIdx1 = 17392;
// The 104 bytes after kIdx1 are the index's 8-byte header and six entries of 16 bytes, one for
// each chunk in kAll.
constexpr uint64_t kFileSize = 17496;
// Has to stand above kDamageCases, which copies it while the globals of this file are initialised
// from top to bottom; below it, the cases would read a vector not yet built.
const std::vector<uint64_t> kAll = {kA, kB, kC, kD, kE, kF};

std::string Put32(std::string bytes, uint64_t offset, uint32_t value) {
  return avi::Patched(std::move(bytes), offset, riff::Le32(value));
}

std::string Zeroed(std::string bytes, uint64_t offset, size_t count) {
  return avi::Patched(std::move(bytes), offset, std::string(count, '\0'));
}

// Does no bounds check: the four bytes from `offset` on must lie inside `bytes`.
uint32_t Le32In(const std::string& bytes, uint64_t offset) {
  return Le32At(reinterpret_cast<const unsigned char*>(bytes.data()) + offset);
}

std::string Removed(std::string bytes, uint64_t offset, size_t count) {
  return bytes.erase(offset, count);
}

std::string Inserted(std::string bytes, uint64_t offset, const std::string& inserted) {
  return bytes.insert(offset, inserted);
}

struct DamageCase {
  const char* name;
  std::function<std::string(const std::string&)> damage;
  std::vector<std::vector<uint64_t>> copies;  // the input's chunks each copy holds, in order
  std::vector<std::string> said = {};         // lines the mending prints among others
  // The copy holds the chunks as they were before the damage: a size the old index gave back.
  bool asBefore = false;
  friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
};

// Works on its own copy of the list, so passing kAll leaves kAll as it is. Moving kA by kFileSize
// gives 9948 + 17496 = 27444, the same frame in the second of two joined files.
std::vector<uint64_t> Shifted(std::vector<uint64_t> offsets, uint64_t by) {
  for (uint64_t& offset : offsets) offset += by;
  return offsets;
}

// clang-format off
const DamageCase kDamageCases[] = {
  {"CutInsideAFrame", [](const std::string& s) { return s.substr(0, kD + 100); }, {{kA, kB, kC}}},
  {"CutAtAChunkBoundary", [](const std::string& s) { return s.substr(0, kD); }, {{kA, kB, kC}}},
  // Found by the random damage test: the frame before the cut header is whole.
  {"CutOneByteIntoAHeader", [](const std::string& s) { return s.substr(0, kB + 1); }, {{kA}}},
  {"CutBeforeIdx1", [](const std::string& s) { return s.substr(0, kIdx1); }, {kAll}},
  {"CutInsideIdx1", [](const std::string& s) { return s.substr(0, kIdx1 + 40); }, {kAll}},
  {"UnfinishedSizesOfAllOnes", [](const std::string& s) {
     return Put32(Put32(s.substr(0, kIdx1), kRiffSizeField, 0xFFFFFFFF), kMoviSizeField,
                  0xFFFFFFFF);
   }, {kAll}},
  {"UnfinishedSizesOfAllOnesCutInsideTheLastFrame", [](const std::string& s) {
     return Put32(Put32(s.substr(0, kF + 100), kRiffSizeField, 0xFFFFFFFF), kMoviSizeField,
                  0xFFFFFFFF);
   }, {{kA, kB, kC, kD, kE}}, {
     "000026D0 corrected: LIST 'movi' size 0xFFFFFFFF is written as the size of what the copy "
     "holds: the recording was never finished",
     "000042E8 dropped: '01wb' of 256 bytes is cut short by the end of the file",
   }},
  {"UnfinishedSizesOfZero", [](const std::string& s) {
     return Put32(Put32(s.substr(0, kIdx1), kRiffSizeField, 0), kMoviSizeField, 0);
   }, {kAll}, {
     "00000000 corrected: RIFF 'AVI ' size 0 is written as the size of what the copy holds: "
     "the recording was never finished",
     "mended: 6 frames kept, 0 dropped, 0 bytes left out, index rebuilt",
   }},
  {"UnfinishedSizesOfZeroCutInsideTheLastFrame", [](const std::string& s) {
     return Put32(Put32(s.substr(0, kF + 100), kRiffSizeField, 0), kMoviSizeField, 0);
   }, {{kA, kB, kC, kD, kE}}, {
     "mended: 5 frames kept, 1 dropped, 100 bytes left out, index rebuilt",
   }},
  {"MoviTypeZeroed", [](const std::string& s) { return Zeroed(s, kMoviSizeField + 4, 4); },
   {kAll}, {
     "000026D0 corrected: LIST 00 00 00 00 is written as LIST 'movi': the chunks it holds are "
     "frames",
   }},
  {"PreallocatedZeroTail",
   [](const std::string& s) { return s.substr(0, kIdx1) + std::string(8192, '\0'); }, {kAll}},
  {"ZerosOverChunkHeaders", [](const std::string& s) { return Zeroed(s, kB, 4096); },
   {{kA, kD, kE, kF}}},
  // The chunk the lost bytes reached is dropped; every chunk after them is kept.
  {"SectorLostInsideAChunk", [](const std::string& s) { return Removed(s, 10600, 512); },
   {{kA, kC - 512, kD - 512, kE - 512, kF - 512}}, {
     "000028D4 dropped: '01wb' of 2048 bytes has a size that cannot be right",
   }},
  {"FourKiBLostOverSeveralChunks", [](const std::string& s) { return Removed(s, 10600, 4096); },
   {{kA, kE - 4096, kF - 4096}}},
  {"SectorLostOverAChunkHeader", [](const std::string& s) { return Removed(s, 12000, 512); },
   {{kA, kD - 512, kE - 512, kF - 512}}, {
     "000028D4 dropped: '01wb' of 2048 bytes is not whole: the bytes after it form no chunk, and "
     "the damage they show begins inside it",
   }},
  // Bytes inserted on a block of the disk where a chunk begins leave every chunk whole; inside
  // a frame, they make it not whole. The chunks after them lie past movi's size.
  {"SectorInsertedBeforeTheFirstFrame",
   [](const std::string& s) { return Inserted(s, kA, riff::ForeignText(512)); },
   {Shifted(kAll, 512)}},
  {"SectorInsertedInsideAFrame",
   [](const std::string& s) { return Inserted(s, 10752, riff::ForeignText(512)); },
   {{kA, kC + 512, kD + 512, kE + 512, kF + 512}}, {
     "000028D4 dropped: '01wb' of 2048 bytes is not whole: the bytes after it form no chunk, and "
     "the damage they show begins inside it",
   }},
  {"FourKiBInsertedNearMovisEnd",
   [](const std::string& s) { return Inserted(s, 16896, riff::ForeignText(4096)); },
   {{kA, kB, kC, kD, kF + 4096}}},
  // Another file's text over the end of a frame and two chunks' headers.
  {"ForeignSectorOverChunkHeaders",
   [](const std::string& s) { return avi::Patched(s, 10240, riff::ForeignText(4096)); },
   {{kD, kE, kF}}},
  {"Idx1KeyFramesCleared", [](const std::string& s) {
     std::string cleared = s;
     for (uint64_t at = kIdx1 + 8 + 4; at < kFileSize; at += 16) cleared = Put32(cleared, at, 0);
     return cleared;
   }, {kAll}, {"rebuilt: the old index flags no frame as a key frame: the copy's flags are the "
               "codec's"}},
  {"SoundLengthDoubled", [](const std::string& s) { return Put32(s, 4428 + 8 + 32, 6400); },
   {kAll}, {"0000114C corrected: strh of stream 1 dwLength 3200 (was 6400)"}},
  {"HdrlSizeBitFlipped", [](const std::string& s) { return Put32(s, 16, 8892 ^ 0x1000); }, {kAll},
   {"0000000C corrected: LIST 'hdrl' size 12988 is written as the size of the headers it holds: "
    "its size reached into movi"}},
  // A bit flipped in a list's type: the copy writes the type its place and chunks give it.
  {"HdrlTypeBitFlipped", [](const std::string& s) { return avi::Patched(s, 20, "i"); }, {kAll},
   {"0000000C corrected: LIST 'idrl' is written as LIST 'hdrl': it holds avih, as only hdrl does"}},
  {"StreamListTypeBitFlipped", [](const std::string& s) {
     return avi::Patched(s, kVideoStrl + 8, "{");
   }, {kAll}, {
     "00000058 corrected: LIST '{trl' is written as LIST 'strl': it holds a stream header in hdrl",
   }},
  {"FirstFormTypedAvix", [](const std::string& s) { return avi::Patched(s, 8, "AVIX"); }, {kAll},
   {"00000000 corrected: RIFF 'AVIX' is written as RIFF 'AVI ': it holds the file's hdrl"}},
  // The frame whose tail the block zeroed is dropped with the chunks whose headers it took.
  {"LostBlockOverAFramesTail", [](const std::string& s) { return Zeroed(s, 10240, 4096); },
   {{kD, kE, kF}}, {"000026DC dropped: '00dc' of 496 bytes is not whole"}},
  // A size one bit smaller ends inside the frame; the old index's length ends where the next
  // chunk begins, and the frame is kept with it.
  {"SizeBitFlippedDown", [](const std::string& s) { return Put32(s, kD + 4, 500 ^ 0x10); },
   {kAll}, {"000038E4 corrected: '00dc' size 484 is written as 500: the old index gives it that "
            "length, which ends where the next chunk begins"}, true},
  // The same where the old index's length holds the same damage: it knows nothing.
  {"SizeBitFlippedDownInTheIndexToo", [](const std::string& s) {
     return Put32(Put32(s, kD + 4, 500 ^ 0x10), kIdx1 + 8 + 3 * 16 + 12, 500 ^ 0x10);
   }, {{kA, kB, kC, kE, kF}}},
  // The last frame's size one bit larger reaches into the header of idx1 after movi: the
  // frame is kept with the old index's length, without idx1's bytes.
  {"LastSizeBitFlippedIntoTheIndex", [](const std::string& s) { return Put32(s, kF + 4, 256 | 8); },
   {kAll}, {"000042E8 corrected: '01wb' size 264 is written as 256: the old index gives it that "
            "length, which ends where its list ends"}, true},
  // A bit flipped in an entry's length damages the index alone: the chunk ends where the next
  // one begins, and is kept with its own length.
  {"Idx1LengthBitFlipped", [](const std::string& s) {
     return Put32(s, kIdx1 + 8 + 3 * 16 + 12, 500 ^ 0x800);
   }, {kAll}, {"000038E4 rebuilt: the old index gives '00dc' 2548 bytes, but it holds 500 bytes up "
               "to the next chunk: the copy's index gives its own length"}},
  // Found by the random damage test: a size 8 too large ends just past the next chunk's
  // header, which is still found; the old index gives the chunk its length, and it is kept.
  {"SizeBitFlippedPastTheNextHeader", [](const std::string& s) { return Put32(s, kA + 4, 496 ^ 8); },
   {kAll}, {"000026DC corrected: '00dc' size 504 is written as 496: the old index gives it that "
            "length, which ends where the next chunk begins"}, true},
  // Found by the random damage test: a bit flipped in an id damages that chunk alone.
  {"IdBitFlipped", [](const std::string& s) { return avi::Patched(s, kD + 3, "k"); },
   {{kA, kB, kC, kE, kF}}},
  // A bit flipped in the digits of an id gives the chunk to another stream, or to none: its
  // bytes are whole, but whose they are is not sure, and it is dropped.
  {"SoundIdBitFlippedIntoTheVideoStream", [](const std::string& s) {
     return avi::Patched(s, kB, "00wb");
   }, {{kA, kC, kD, kE, kF}}, {
     "000028D4 dropped: '00wb' of 2048 bytes has a damaged id: the old index names it '01wb'",
   }},
  {"VideoIdBitFlippedIntoTheSoundStream", [](const std::string& s) {
     return avi::Patched(s, kD, "01dc");
   }, {{kA, kB, kC, kE, kF}}, {
     "000038E4 dropped: '01dc' of 500 bytes has a damaged id: the old index names it '00dc'",
   }},
  {"SoundIdBitFlippedIntoNoStreamWithoutAnIndex", [](const std::string& s) {
     return avi::Patched(Put32(s.substr(0, kIdx1), kRiffSizeField, static_cast<uint32_t>(kIdx1 - 8)),
                         kC, "21wb");
   }, {{kA, kB, kD, kE, kF}}, {
     "000030DC dropped: '21wb' of 2048 bytes has a damaged id: no stream's headers describe it, "
     "and it is one bit from '01wb'",
   }},
  // The old index's size makes the chunk whole: the copy keeps it with that size.
  {"SizeBitFlippedUp", [](const std::string& s) { return Put32(s, kC + 4, 2048 | 0x100000); },
   {kAll}, {
     "000030DC corrected: '01wb' size 1050624 is written as 2048: the old index gives it that "
     "length, which ends where the next chunk begins",
     "mended: 6 frames kept, 0 dropped, 0 bytes left out, index rebuilt",
   }, true},
  // Other bytes over the size tell of damage its body may share: the old index's length is
  // not taken.
  {"SizeOverwritten", [](const std::string& s) { return Put32(s, kC + 4, 0x00F00800); },
   {{kA, kB, kD, kE, kF}}, {
     "000030DC dropped: '01wb' of 15730688 bytes has a size that cannot be right; the old index "
     "gives it 2048 bytes, which would end where the next chunk begins, but more than a bit of its "
     "size is damaged",
   }},
  {"Idx1Removed", [](const std::string& s) {
     return Put32(s.substr(0, kIdx1), kRiffSizeField, static_cast<uint32_t>(kIdx1 - 8));
   }, {kAll}},
  {"Idx1PartlyZeroed", [](const std::string& s) { return Zeroed(s, kIdx1 + 8 + 16, 32); },
   {kAll}},
  // The dwChunkOffset of the second entry, where no chunk begins.
  {"Idx1EntryNamesNothing", [](const std::string& s) { return Put32(s, kIdx1 + 8 + 16 + 8, 3); },
   {kAll}},
  {"TwoFilesJoined", [](const std::string& s) { return s + s; },
   {kAll, Shifted(kAll, kFileSize)}},
  // The first file's sizes still count the frames it lost: its cut frame runs into the second.
  {"JoinedAfterACutInsideAFrame", [](const std::string& s) { return s.substr(0, kD + 100) + s; },
   {{kA, kB, kC}, Shifted(kAll, kD + 100)}, {
     "000038E4 dropped: '00dc' of 500 bytes has a size that cannot be right",
   }},
  // A stream's headers are found where they are whole, and each chunk keeps its stream.
  {"StreamListRenamedJunk", [](const std::string& s) {
     return avi::Patched(s, kVideoStrl, "JUNK");
   }, {kAll}, {
     "00000058 corrected: 'JUNK' of 4320 bytes holds the stream list of stream 0 and is written "
     "as LIST 'strl' again",
     "mended: 6 frames kept, 0 dropped, 0 bytes left out, index rebuilt",
   }},
  {"StreamListHeaderZeroed", [](const std::string& s) { return Zeroed(s, kVideoStrl, 12); },
   {kAll}, {
     "00000064 corrected: the stream headers of stream 0 are written in a LIST 'strl' again: its "
     "list header was lost",
   }},
  {"SoundStreamListHeaderZeroed", [](const std::string& s) {
     return Zeroed(s, kSoundStrl, 12);
   }, {kAll}},
  // A header chunk of a size that cannot be right is rebuilt or left out, never copied whole.
  {"StrlJunkOfAllOnes", [](const std::string& s) { return Put32(s, kStrlJunk + 4, 0xFFFFFFFF); },
   {kAll}, {
     "000000D4 corrected: 'JUNK' of 4294967295 bytes passes its list and is written with the size "
     "4120, which fits it",
   }},
  {"IndxPastTheEndOfTheFile", [](const std::string& s) {
     return Put32(avi::Patched(s, kStrlJunk, "indx"), kStrlJunk + 4, 50000000);
   }, {kAll}, {
     "000000D4 replaced: the old index 'indx' in LIST 'strl' is not copied: the copy's indexes "
     "are written anew",
     "mended: 6 frames kept, 0 dropped, 4128 bytes left out, index rebuilt",
   }},
  {"StrhOfAllOnes", [](const std::string& s) { return Put32(s, kVideoStrl + 12 + 4, 0xFFFFFFFF); },
   {kAll}, {
     "00000064 corrected: 'strh' of 4294967295 bytes is written as its record of 56 bytes\n",
   }},
  {"AvihOneByteTooLong", [](const std::string& s) { return Put32(s, kAvih + 4, 57); }, {kAll}, {
     "00000018 corrected: 'avih' of 57 bytes is written as its record of 56 bytes\n",
   }},
  {"AvihOfOneByte", [](const std::string& s) { return Put32(s, kAvih + 4, 1); }, {kAll}, {
     "00000018 corrected: 'avih' of 1 byte is written as its record of 56 bytes, from the 1 byte "
     "the file holds and zeros for the fields it lacks",
   }},
  // One bit flipped in the size of movi: its chunks are read to where they end.
  {"MoviSizePastTheForm", [](const std::string& s) {
     return Put32(s, kMoviSizeField, Le32In(s, kMoviSizeField) | 0x100000);
   }, {kAll}, {
     "000026D0 corrected: LIST 'movi' of 1056024 bytes passes the end of its form: it holds the "
     "6 chunks after it, and is written with the size of what the copy holds",
   }},
  {"ListOfNoBytesInAStreamList", [](const std::string& s) {
     return avi::Patched(s, kStrlJunk, riff::Header("LIST", 0) + riff::Header("JUNK", 4104));
   }, {kAll}, {
     "000000D4 dropped: 'LIST' of 0 bytes has a size that cannot be right and is not copied",
   }},
  {"VideoFormatOf20Bytes", [](const std::string& s) {
     return avi::Patched(Put32(s, kVideoStrl + 12 + 64 + 4, 20), kVideoStrl + 12 + 64 + 8 + 20,
                         riff::Header("JUNK", 12));
   }, {kAll}, {
     "000000A4 corrected: 'strf' of 20 bytes is written as its record of 40 bytes, from the 20 "
     "bytes the file holds and zeros for the fields it lacks",
   }},
  {"SizeBitFlippedUpWithoutAnIndex", [](const std::string& s) {
     return Put32(Put32(s.substr(0, kIdx1), kRiffSizeField, static_cast<uint32_t>(kIdx1 - 8)),
                  kC + 4, 2048 | 0x100000);
   }, {{kA, kB, kD, kE, kF}}, {
     "000030DC dropped: '01wb' of 1050624 bytes has a size that cannot be right\n",
     "mended: 5 frames kept, 1 dropped, 2056 bytes left out, index rebuilt",
   }},
};
// clang-format on

struct FileState {
  size_t hash;
  // Catches a rewrite that puts the same bytes back, which the hash alone would miss.
  timespec modified;
  bool operator==(const FileState& other) const {
    return hash == other.hash && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

FileState StateOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0);
  return {std::hash<std::string>{}(ReadWhole(path)), status.st_mtim};
}

// Expects `out` to end in a four-character extension, which it cuts off before adding the number.
// Counting starts at 0 but names start at 2: for out.avi, 0 gives out.avi and 1 gives out-2.avi.
std::string CopyName(const std::string& out, size_t number) {
  if (number == 0) return out;
  return out.substr(0, out.size() - 4) + "-" + std::to_string(number + 1) + ".avi";
}

QStringList FilesIn(const std::string& path) {
  // Hidden files are listed too, so that a leftover temporary file whose name starts with a dot is
  // counted.
  return QDir(QString::fromStdString(path)).entryList(QDir::Files | QDir::Hidden);
}

// The copy has no findings, holds exactly the whole chunks `offsets` of the input in its
// 'movi' in order, and its stream headers count what they hold.
void ExpectMendedCopy(const std::string& input, const std::string& path,
                      const std::vector<uint64_t>& offsets) {
  const StructureResult result = ReadStructure(path);
  // Leaves only this helper when it fails; the calling test goes on with its next copy.
  ASSERT_EQ(result.end, ReadEnd::Finished);
  EXPECT_EQ(FindingLines(result.findings), std::vector<std::string>{});
  const std::string copy = ReadWhole(path);
  const ChunkTree& tree = result.tree;
  std::vector<std::string> copied, expected;
  std::map<int, uint64_t> chunks, bytes;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    // The test for kNoNode has to come first, as a node without a parent has no valid index to
    // look up. Only direct children of 'movi' pass.
    if (node.parent == kNoNode || tree[node.parent].type != kMoviType) continue;
    // Takes header and body together, so a changed id or size field shows up as well as changed
    // data.
    copied.push_back(copy.substr(node.offset, 8 + node.size));
    ++chunks[StreamOfDataChunk(node.id)];
    // Counts bodies without their headers, since a sound stream's length is worked out from its
    // data bytes alone.
    bytes[StreamOfDataChunk(node.id)] += node.size;
  }
  for (const uint64_t offset : offsets)
    expected.push_back(input.substr(offset, 8 + Le32In(input, offset + 4)));
  EXPECT_EQ(copied.size(), expected.size());
  // Compared inside EXPECT_TRUE so that a mismatch prints this sentence and not the binary
  // contents of both lists.
  EXPECT_TRUE(copied == expected) << "the copy's chunks are not the input's";
  // Stream 0 counts frames, stream 1 two-byte samples (its dwSampleSize).
  std::vector<uint64_t> lengths;
  for (uint32_t i = 0; i < tree.Size(); ++i)
    if (tree[i].body == BodyKind::StreamHeader)
      lengths.push_back(Le32In(copy, tree[i].offset + 40));
  // For the undamaged set of chunks this is 2 frames and (2048 + 2048 + 2048 + 256) / 2 = 3200
  // samples. A stream with no chunks counts as 0, because the map makes the missing entry.
  EXPECT_EQ(lengths, (std::vector<uint64_t>{chunks[0], bytes[1] / 2}));
  // The avih chunk starts at 24, after the 12 bytes of the RIFF header and the 12 of the hdrl list
  // header; its body starts 8 further on and dwTotalFrames 16 into that.
  EXPECT_EQ(Le32In(copy, 24 + 8 + 16), chunks[0]) << "avih dwTotalFrames";
}

class MendDamaged : public testing::TestWithParam<DamageCase> {
 protected:
  // Damages video-pcm.avi as the case says and mends it into out.avi; the copies' names.
  std::vector<std::string> Mend() {
    input_ = GetParam().damage(ReadWhole(DataPath("video-pcm.avi")));
    const std::string path = files_.Write("damaged.avi", input_);
    // Taken before the program runs and compared after it, so that a write to the input is noticed
    // even though the mending succeeds.
    const FileState before = StateOf(path);
    const ProgramRun run = ListWith({"--mend", Q(path), Q(files_.PathOf("out.avi"))});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    for (const std::string& line : GetParam().said)
      EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nnot in\n" << run.out;
    EXPECT_TRUE(StateOf(path) == before) << "the input was changed";
    std::vector<std::string> copies;
    // The names come from the number of copies the case expects, not from the folder. A missing
    // copy shows when a test reads it, a surplus one when the files are counted.
    for (size_t n = 0; n < GetParam().copies.size(); ++n)
      copies.push_back(CopyName(files_.PathOf("out.avi"), n));
    return copies;
  }

  TestFiles files_;
  // The damaged bytes, kept because the expected chunks are cut out of them by offset.
  std::string input_;
};

TEST_P(MendDamaged, KeepsEveryWholeChunkAndTheCopyHasNoFindings) {
  const std::vector<std::string> copies = Mend();
  for (size_t n = 0; n < copies.size(); ++n) {
    SCOPED_TRACE(copies[n]);
    ExpectMendedCopy(GetParam().asBefore ? ReadWhole(DataPath("video-pcm.avi")) : input_, copies[n],
                     GetParam().copies[n]);
  }
  // The copy holds nothing the input does not but a list header written again and a new idx1.
  for (const std::string& copy : copies)
    EXPECT_LE(ReadWhole(copy).size(), input_.size() + 12 + 8 + 16 * kAll.size()) << copy;
  // Nothing else is left in the folder: no temporary file, no further copy.
  EXPECT_EQ(FilesIn(files_.PathOf("")).size(), 1 + copies.size());
}

TEST_P(MendDamaged, FfmpegReadsTheCopyWithoutAnError) {
  const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
  if (ffmpeg.isEmpty()) GTEST_SKIP() << "ffmpeg is not installed (scripts/setup installs it)";
  for (const std::string& copy : Mend()) {
    const ProgramRun run =
        RunProgram(ffmpeg, {"-nostdin", "-v", "error", "-i", Q(copy), "-f", "null", "-"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err + run.out, "") << copy;
  }
}

INSTANTIATE_TEST_SUITE_P(CopiesOfAnFfmpegFile, MendDamaged, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<DamageCase>& info) {
                           return std::string(info.param.name);
                         });

// Blocks of a disk inserted right after a frame that ends on a block: the frame is whole
// where no block begins inside it, for the blocks can only have begun at its end; where one
// does, they may have begun there as well, and the frame is not copied. Inserted inside the
// last frame, they move its end past movi's.
TEST(MendInserted, KeepsTheFrameBeforeOnlyWhereNoBlockBeginsInsideIt) {
  struct Case {
    std::vector<uint32_t> sizes;  // of the frames from 224 on
    uint64_t at;                  // where the blocks are inserted
    std::vector<size_t> kept;     // the frames the copy holds
  };
  const Case cases[] = {{{280, 100, 50}, 512, {0, 1, 2}},
                        {{792, 100, 50}, 1024, {1, 2}},
                        {{792, 100, 50}, 512, {1, 2}},
                        {{280, 100, 900}, 1024, {0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    avi::Parts parts;
    parts.movi.clear();
    for (size_t i = 0; i < c.sizes.size(); ++i)
      parts.movi.emplace_back("00dc", std::string(c.sizes[i], static_cast<char>('a' + i)));
    parts.totalFrames = parts.length = static_cast<uint32_t>(c.sizes.size());
    const std::string sound = avi::SoundAvi(parts);
    TestFiles files;
    const std::string path =
        files.Write("inserted.avi", std::string(sound).insert(c.at, riff::ForeignText(512)));
    const ProgramRun run = ListWith({"--mend", Q(path), Q(files.PathOf("out.avi"))});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const StructureResult copy = ReadStructure(files.PathOf("out.avi"));
    EXPECT_EQ(FindingLines(copy.findings), std::vector<std::string>{});
    const std::string bytes = ReadWhole(files.PathOf("out.avi"));
    std::vector<std::string> bodies, expected;
    for (uint32_t i = 0; i < copy.tree.Size(); ++i)
      if (copy.tree[i].id == MakeId("00dc"))
        bodies.push_back(bytes.substr(copy.tree[i].BodyStart(), copy.tree[i].size));
    for (const size_t i : c.kept) expected.push_back(parts.movi[i].second);
    EXPECT_EQ(bodies, expected);
  }
}

TEST(MendCommand, SaysWhatItDoesAndWithoutOutWritesNothing) {
  TestFiles files;
  const std::string path =
      files.Write("cut.avi", ReadWhole(DataPath("video-pcm.avi")).substr(0, kD + 100));
  const ProgramRun plan = ListWith({"--mend", Q(path)});
  EXPECT_EQ(plan.status, 0);
  EXPECT_EQ(plan.out,
            "00000018 corrected: avih dwTotalFrames 1 (was 2)\n"
            "00000064 corrected: strh of stream 0 dwLength 1 (was 2)\n"
            "0000114C corrected: strh of stream 1 dwLength 2048 (was 3200)\n"
            "000026D0 rebuilt: idx1 is written after 'movi' from the chunks the copy holds\n"
            "000038E4 dropped: '00dc' of 500 bytes is cut short by the end of the file\n"
            "plan: 3 frames kept, 1 dropped, 100 bytes left out, index rebuilt\n");
  EXPECT_EQ(FilesIn(files.PathOf("")), QStringList{"cut.avi"});
  const ProgramRun mend = ListWith({"--mend", Q(path), Q(files.PathOf("out.avi"))});
  EXPECT_EQ(mend.status, 0);
  const std::string said = mend.out.substr(mend.out.rfind("mended:"));
  EXPECT_EQ(said.substr(0, said.find('\n') + 1),
            "mended: 3 frames kept, 1 dropped, 100 bytes left out, index rebuilt\n");
  // A copy too small to share a block with its input is written, but for the zeros a new file
  // holds without their being written.
  uint64_t written = 0;
  ASSERT_EQ(std::sscanf(said.c_str() + said.find('\n') + 1,
                        "copy: %" SCNu64 " bytes written, 0 shared with the input\n", &written),
            1)
      << said;
  EXPECT_GT(written, 0u);
  EXPECT_LE(written, ReadWhole(files.PathOf("out.avi")).size());
}

TEST(MendCommand, AFileWithoutFaultsHasNothingToMend) {
  TestFiles files;
  for (const char* name : {"video-pcm.avi", "audio-only.avi", "palette.avi", "info-tags.avi"}) {
    SCOPED_TRACE(name);
    const ProgramRun run = ListWith({"--mend", Q(DataPath(name)), Q(files.PathOf("out.avi"))});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "nothing to mend\n");
    EXPECT_TRUE(FilesIn(files.PathOf("")).isEmpty());
  }
}

TEST(MendCommand, AFileWhoseHdrlIsLostIsNotMended) {
  TestFiles files;
  const std::string path =
      files.Write("lost.avi", Zeroed(ReadWhole(DataPath("video-pcm.avi")), 12, 12));
  const ProgramRun run = ListWith({"--mend", Q(path), Q(files.PathOf("out.avi"))});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out.substr(run.out.rfind("cannot mend")),
            "cannot mend: hdrl is lost: no stream header describes the frames\n");
  EXPECT_EQ(FilesIn(files.PathOf("")), QStringList{"lost.avi"});
}

struct RefusalCase {
  const char* name;
  std::function<std::string(const std::string&)> damage;
  std::string why;
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

// clang-format off
const RefusalCase kRefusalCases[] = {
  // No header of the video stream is left: its frames are not given to the sound stream.
  {"VideoStreamListZeroed", [](const std::string& s) { return Zeroed(s, kVideoStrl, 4096); },
   "stream 0 has no header that describes its frames"},
  {"SoundStreamListZeroed", [](const std::string& s) { return Zeroed(s, kSoundStrl, 4096); },
   "stream 1 has no header that describes its frames"},
  // The video stream's header says it is sound: its frames have no header of theirs.
  {"VideoStreamTypedAsSound", [](const std::string& s) {
     return avi::Patched(s, kVideoStrl + 12 + 8, "auds");
   }, "stream 0 has no header that describes its frames"},
};
// clang-format on

class MendRefused : public testing::TestWithParam<RefusalCase> {};

TEST_P(MendRefused, SaysWhyAndWritesNothing) {
  TestFiles files;
  const std::string path =
      files.Write("damaged.avi", GetParam().damage(ReadWhole(DataPath("video-pcm.avi"))));
  const ProgramRun run = ListWith({"--mend", Q(path), Q(files.PathOf("out.avi"))});
  EXPECT_EQ(run.status, 3) << run.out << run.err;
  EXPECT_NE(run.out.find("cannot mend: " + GetParam().why + "\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("mended:"), std::string::npos) << run.out;
  EXPECT_EQ(FilesIn(files.PathOf("")), QStringList{"damaged.avi"});
}

INSTANTIATE_TEST_SUITE_P(CopiesOfAnFfmpegFile, MendRefused, testing::ValuesIn(kRefusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(MendCommand, RefusesItsInputUnderAnyNameAndAnExistingOutWithoutForce) {
  TestFiles files;
  const std::string cut = ReadWhole(DataPath("video-pcm.avi")).substr(0, kD);
  const std::string path = files.Write("cut.avi", cut);
  const std::string other = files.Write("other.avi", "keep me");
  ASSERT_EQ(link(path.c_str(), files.PathOf("linked.avi").c_str()), 0);
  // A sound file has nothing to mend, and is not to be named as its own copy either.
  const std::string sound = files.Write("sound.avi", ReadWhole(DataPath("video-pcm.avi")));
  for (const auto& [input, name] :
       {std::pair{path, path}, {path, files.PathOf("linked.avi")}, {sound, sound}}) {
    for (const QStringList& force : {QStringList{}, QStringList{"--force"}}) {
      const ProgramRun run =
          ListWith(QStringList{"--mend"} + force + QStringList{Q(input), Q(name)});
      EXPECT_EQ(run.status, 64) << name;
      EXPECT_NE(run.err.find("it is the file being mended"), std::string::npos) << run.err;
    }
  }
  const ProgramRun refused = ListWith({"--mend", Q(path), Q(other)});
  EXPECT_EQ(refused.status, 64);
  EXPECT_NE(refused.err.find("it exists (--force replaces it)"), std::string::npos);
  EXPECT_EQ(ReadWhole(other), "keep me");
  EXPECT_EQ(ReadWhole(path), cut);
  const ProgramRun forced = ListWith({"--mend", "--force", Q(path), Q(other)});
  EXPECT_EQ(forced.status, 0) << forced.err;
  ExpectMendedCopy(cut, other, {kA, kB, kC});
}

TEST(MendCommand, AnOutThatCannotTakeTheCopyIsRefusedBeforeItIsWritten) {
  TestFiles files;
  const std::string path =
      files.Write("cut.avi", ReadWhole(DataPath("video-pcm.avi")).substr(0, kD));
  ASSERT_EQ(symlink(files.PathOf("nowhere/x.avi").c_str(), files.PathOf("dangling.avi").c_str()),
            0);
  ASSERT_EQ(mkdir(files.PathOf("folder.avi").c_str(), 0755), 0);
  const struct {
    std::string out;
    std::string why;
  } cases[] = {
      {files.PathOf("dangling.avi"), "it is a link to nothing"},
      {files.PathOf("folder.avi"), "it is a folder"},
      {files.PathOf("nowhere/out.avi"),
       "its folder '" + files.PathOf("nowhere") + "' does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    const ProgramRun run = ListWith({"--mend", "--force", Q(path), Q(c.out)});
    EXPECT_EQ(run.status, 64);
    EXPECT_EQ(run.err, "brisquen-list: will not write '" + c.out + "': " + c.why + "\n");
    EXPECT_EQ(run.out, "") << "the mending began";
  }
  EXPECT_EQ(FilesIn(files.PathOf("")), QStringList{"cut.avi"});
}

TEST(MendCommand, ACopyOfJoinedFilesNotWrittenTakesTheOthersWithIt) {
  TestFiles files;
  const std::string whole = ReadWhole(DataPath("video-pcm.avi"));
  // A file cut at a chunk's end whose RIFF size was made to fit: a form of its own.
  const std::string cut = Put32(whole.substr(0, kD), kRiffSizeField, static_cast<uint32_t>(kD - 8));
  const std::string path = files.Write("joined.avi", cut + whole + cut);
  // A file size limit of 16 KiB: the copies of the cut files fit, the whole file's does not.
  const ProgramRun run =
      RunProgram("/bin/sh", {"-c", "ulimit -f 32 && exec \"$0\" --mend \"$1\" \"$2\"",
                             BRISQUEN_LIST, Q(path), Q(files.PathOf("out.avi"))});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("cannot write '" + files.PathOf("out-2.avi") + "'"), std::string::npos)
      << run.err;
  EXPECT_EQ(FilesIn(files.PathOf("")), QStringList{"joined.avi"});
}

// brisquen-list --mend as a shell runs it on a file system without unnamed files, interrupted
// by `signal` (0 for none) once the whole copy lies under its temporary name; what the shell
// says of how it ended.
ProgramRun MendWithoutUnnamedFiles(const std::string& input, const std::string& out, int signal) {
  const QString environment =
      QString("LD_PRELOAD='%1' ASAN_OPTIONS=verify_asan_link_order=0 %2")
          .arg(NO_UNNAMED_FILES_SHIM,
               signal != 0 ? QString("BRISQUEN_SHIM_SIGNAL=%1").arg(signal) : QString());
  return RunProgram("/bin/sh",
                    {"-c", environment + " \"$0\" --mend \"$1\" \"$2\"; echo \"status $?\"",
                     BRISQUEN_LIST, Q(input), Q(out)});
}

TEST(MendCommand, AnInterruptLeavesNoTemporaryFileWhereFilesCannotBeUnnamed) {
  TestFiles files;
  const std::string path =
      files.Write("cut.avi", ReadWhole(DataPath("video-pcm.avi")).substr(0, kD));
  const ProgramRun whole = MendWithoutUnnamedFiles(path, files.PathOf("out.avi"), 0);
  EXPECT_EQ(whole.out.substr(whole.out.rfind("status")), "status 0\n") << whole.err;
  EXPECT_EQ(FilesIn(files.PathOf("")), (QStringList{"cut.avi", "out.avi"}));
  ASSERT_EQ(std::remove(files.PathOf("out.avi").c_str()), 0);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const ProgramRun run = MendWithoutUnnamedFiles(path, files.PathOf("out.avi"), signal);
    EXPECT_EQ(run.out.substr(run.out.rfind("status")),
              "status " + std::to_string(128 + signal) + "\n")
        << run.err;
    EXPECT_EQ(FilesIn(files.PathOf("")), QStringList{"cut.avi"});
  }
}

TEST(MendCommand, AFailingWriteLeavesNothingBehind) {
  TestFiles files;
  const std::string path =
      files.Write("cut.avi", ReadWhole(DataPath("video-pcm.avi")).substr(0, kD));
  // A file size limit of 4 KiB (eight blocks of 512 bytes) stops the copy's writing midway.
  const ProgramRun run =
      RunProgram("/bin/sh", {"-c", "ulimit -f 8 && exec \"$0\" --mend \"$1\" \"$2\"", BRISQUEN_LIST,
                             Q(path), Q(files.PathOf("out.avi"))});
  // Writing past the limit raises SIGXFSZ, which by default ends the process, so this status is
  // reached only if the program survives the signal and sees the write fail.
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
  EXPECT_EQ(FilesIn(files.PathOf("")), QStringList{"cut.avi"});
}

}  // namespace
