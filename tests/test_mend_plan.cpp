// The mending's plan and writer in the library, on byte-exact fixtures: the key-frame flags of
// the new index, and a writing that fails or is stopped.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QStandardPaths>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include "AviFixtures.h"
#include "GoldenFiles.h"
#include "ProgramRun.h"
#include "RiffBuilder.h"
#include "StructureTestSupport.h"
#include "TestFiles.h"
#include "WriterRecordings.h"
#include "checks/StructureReading.h"
#include "decoders/ChunkIds.h"
#include "decoders/LittleEndian.h"
#include "decoders/TextBytes.h"
#include "mend/MendFileSink.h"
#include "mend/MendKeyFrames.h"
#include "mend/MendPlan.h"
#include "mend/MendWriter.h"
#include "mend/MendedCopy.h"

using namespace brisquen;
using namespace riff;

namespace {

// The sink of a test: keeps the bytes, or fails once it holds `failAt` of them.
class MemorySink : public MendSink {
 public:
  explicit MemorySink(size_t failAt = SIZE_MAX) : failAt_(failAt) {}
  bool Write(const unsigned char* bytes, size_t count) override {
    if (bytes_.size() + count > failAt_) return false;
    bytes_.append(reinterpret_cast<const char*>(bytes), count);
    return true;
  }
  bool Copy(int fd, uint64_t offset, uint64_t count) override {
    std::string piece(count, '\0');
    if (pread(fd, piece.data(), count, static_cast<off_t>(offset)) != static_cast<ssize_t>(count))
      return false;
    return Write(reinterpret_cast<const unsigned char*>(piece.data()), count);
  }
  std::string Failure() const override { return "the test's disk is full"; }
  const std::string& Bytes() const { return bytes_; }

 private:
  size_t failAt_;
  std::string bytes_;
};

// A file mended in the library: its reading, plan and copy.
struct Mended {
  MendPlan plan;
  MendWriteResult result;
  std::string copy;
};

Mended MendBytes(const std::string& bytes, MemorySink& sink, const MendWriteOptions& options = {}) {
  TestFiles files;
  const std::string path = files.Write("in.avi", bytes);
  TByteFile file;
  EXPECT_TRUE(file.Open(path));
  const StructureResult reading = ReadStructure(file);
  SizedFile sized(file, reading.fileSize);
  const MendInput input{reading.tree, sized};
  Mended mended{PlanMend(input, AviForms(reading.tree).at(0)), {}, {}};
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  mended.result = WriteMend(input, fd, mended.plan, sink, options);
  close(fd);
  mended.copy = sink.Bytes();
  return mended;
}

// A file mended in the library into memory, with forms of at most `formLimit` bytes and its
// long stretches kept on offsets modulo `blockSize`.
Mended MendInMemory(const std::string& bytes, uint64_t formLimit, uint32_t blockSize) {
  TestFiles files;
  const std::string path = files.Write("in.avi", bytes);
  TByteFile file;
  EXPECT_TRUE(file.Open(path));
  const StructureResult reading = ReadStructure(file);
  SizedFile sized(file, reading.fileSize);
  MendInput input{reading.tree, sized};
  input.formLimit = formLimit;
  input.blockSize = blockSize;
  Mended mended{PlanMend(input, AviForms(reading.tree).at(0)), {}, {}};
  EXPECT_EQ(mended.plan.verdict, MendPlan::Verdict::Mend) << mended.plan.whyNot;
  MemorySink sink;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  mended.result = WriteMend(input, fd, mended.plan, sink);
  close(fd);
  mended.copy = sink.Bytes();
  return mended;
}

// The flags of the copy's idx1 entries, which end the copy.
std::vector<uint32_t> Idx1Flags(const std::string& copy, size_t entries) {
  std::vector<uint32_t> flags;
  for (size_t i = 0; i < entries; ++i) {
    const size_t at = copy.size() - 16 * (entries - i) + 4;
    flags.push_back(Le32At(reinterpret_cast<const unsigned char*>(copy.data()) + at));
  }
  return flags;
}

std::string VideoFormat(std::string_view compression) {
  return Le32(40) + Le32(32) + Le32(24) + Le16(1) + Le16(24) + std::string(compression) +
         Le32(2304) + Zeros(16);
}

// Where the fixture's strh keeps fccHandler.
constexpr size_t kHandler = 100 + 8 + 4;

struct KeyFrameCase {
  const char* name;
  std::string compression;
  std::string first, second;  // the frames' bodies
  bool oldIndex;              // an idx1 that says the second frame is no key frame
  std::vector<uint32_t> flags;
  bool guessed;
  friend void PrintTo(const KeyFrameCase& c, std::ostream* os) { *os << c.name; }
};

const std::string kIntraVop("\0\0\1\xB6\x10\x20", 6);
const std::string kPredictedVop("\0\0\1\xB6\x50\x20", 6);
// An H.264 frame with its parameter sets before the IDR slice, and one with a plain slice.
const std::string kIdrFrame("\0\0\0\1\x67\x42\0\0\0\1\x68\xCE\0\0\1\x65\x88", 17);
const std::string kSliceFrame("\0\0\0\1\x41\x9A", 6);
// MPEG-2 pictures, intra and predicted (picture_coding_type 1 and 2), which only the codec
// library's parser tells apart here.
const std::string kIntraPicture("\0\0\1\0\x00\x0F\xFF\xF8", 8);
const std::string kPredictedPicture("\0\0\1\0\x00\x17\xFF\xF8", 8);

// clang-format off
const KeyFrameCase kKeyFrameCases[] = {
  {"MjpegEveryFrame", "MJPG", "ab", "cd", false, {0x10, 0x10}, false},
  // Where the codec's parser tells, the old index decides; where every picture of the codec
  // stands alone, a frame it does not flag is a damaged flag.
  {"OldIndexDecides", "XVID", kIntraVop, kIntraVop, true, {0x10, 0}, false},
  {"OldIndexOfAnIntraCodecCorrected", "MJPG", "ab", "cd", true, {0x10, 0x10}, false},
  {"Mpeg4VopType", "XVID", kIntraVop, kPredictedVop, false, {0x10, 0}, false},
  {"Mpeg4PredictedFirst", "DX50", kPredictedVop, kIntraVop, false, {0, 0x10}, false},
  {"H264IdrSlice", "H264", kIdrFrame, kSliceFrame, false, {0x10, 0}, false},
  {"Mpeg2PictureType", "MPG2", kPredictedPicture, kIntraPicture, false, {0, 0x10}, false},
  {"UnknownCodecGuessed", "ABCD", "ab", "cd", false, {0x10, 0}, true},
};
// clang-format on

class MendKeyFrames : public testing::TestWithParam<KeyFrameCase> {};

TEST_P(MendKeyFrames, FlagsOfTheNewIndex) {
  const KeyFrameCase& c = GetParam();
  avi::Parts parts;
  parts.strf = VideoFormat(c.compression);
  parts.movi = {{"00dc", c.first}, {"00dc", c.second}};
  parts.idx1 = c.oldIndex;
  std::string bytes = avi::Patched(avi::SoundAvi(parts), kHandler, c.compression);
  // The flags of the old idx1's second entry.
  if (c.oldIndex) bytes = avi::Patched(bytes, bytes.rfind("idx1") + 8 + 16 + 4, Le32(0));
  MemorySink sink;
  const Mended mended = MendBytes(bytes, sink);
  ASSERT_EQ(mended.result.end, MendWriteEnd::Written);
  EXPECT_EQ(Idx1Flags(mended.copy, 2), c.flags);
  EXPECT_EQ(mended.plan.keyFramesGuessed, c.guessed);
  TestFiles files;
  EXPECT_EQ(FindingLines(ReadBytes(files, mended.copy).findings), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Codecs, MendKeyFrames, testing::ValuesIn(kKeyFrameCases),
                         [](const testing::TestParamInfo<KeyFrameCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(MendKeyFrames, BytesThatDoNotTellDecideNothing) {
  const KeyFrameRule mpeg4 = KeyFrameRuleOf(MakeId("vids"), MakeId("XVID"), MakeId("XVID"));
  const KeyFrameRule h264 = KeyFrameRuleOf(MakeId("vids"), MakeId("H264"), MakeId("H264"));
  ASSERT_EQ(mpeg4, KeyFrameRule::Parsed);
  ASSERT_EQ(h264, KeyFrameRule::Parsed);
  const auto* bytes = reinterpret_cast<const unsigned char*>("\0\0\1\xB3 header only");
  EXPECT_EQ(KeyFrameFromBytes(mpeg4, bytes, 16), std::nullopt);
  // Lengths of four bytes in place of start codes: a sequence parameter set, then an IDR slice.
  const std::string lengths("\0\0\0\2\x67\x42\0\0\0\2\x65\x88", 12);
  EXPECT_EQ(KeyFrameFromBytes(h264, reinterpret_cast<const unsigned char*>(lengths.data()), 12),
            true);
  // A VOP start code cut off after its code: the coding type is not there to read.
  EXPECT_EQ(KeyFrameFromBytes(mpeg4, bytes, 3), std::nullopt);
}

struct StreamCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> movi;
  std::string whyNot;  // empty: mended
  std::string type = "vids";
  std::string moviType = "movi";  // a damaged type reads every printable id as a chunk
};

// Where the fixture's strh keeps fccType.
constexpr size_t kStreamType = 100 + 8;

// The one stream of SoundAvi, and data chunks that it does or does not describe.
// clang-format off
const StreamCase kStreamCases[] = {
  {"FramesAndAPaletteChange", {{"00dc", "ab"}, {"00pc", "cd"}, {"00db", "ef"}}, ""},
  {"ANumberPastTheStreams", {{"00dc", "ab"}, {"01wb", "cd"}},
   "stream 1 has no header that describes its frames"},
  {"SoundInAVideoStream", {{"00dc", "ab"}, {"00wb", "cd"}},
   "stream 0 has no header that describes its frames"},
  {"AChunkOfNoStreamIsDropped", {{"abcd", "cd"}, {"00dc", "ab"}}, ""},
  {"ADamagedCodeIsDropped", {{"00&c", "cd"}, {"00dc", "ab"}}, ""},
  // A stream of neither video nor sound takes every code of a data chunk, and no other: the
  // reading of the copy's movi would take '00nc' for bytes that form no chunk.
  {"ACodeOfNoDataChunkInATextStream", {{"00tx", "ab"}, {"00nc", "cd"}, {"00tx", "ef"}}, "",
   "txts", "oovi"},
  {"ACodeOfNoDataChunkInAStreamOfNoType", {{"00dc", "ab"}, {"00nc", "cd"}}, "",
   std::string(4, '\0'), "oovi"},
  // A digit one bit from the stream's, of a stream that neither hdrl nor avih counts.
  {"ADigitFlippedIntoNoStreamIsDropped", {{"00dc", "ab"}, {"20dc", "cd"}}, ""},
};
// clang-format on

TEST(MendStreams, AChunkIsKeptOnlyInTheStreamItsHeadersDescribe) {
  for (const StreamCase& c : kStreamCases) {
    SCOPED_TRACE(c.name);
    avi::Parts parts;
    parts.movi = c.movi;
    parts.idx1 = false;
    MemorySink sink;
    const std::string bytes = avi::SoundAvi(parts);
    const Mended mended = MendBytes(
        avi::Patched(avi::Patched(bytes, kStreamType, c.type), bytes.find("movi"), c.moviType),
        sink);
    EXPECT_EQ(mended.plan.verdict,
              c.whyNot.empty() ? MendPlan::Verdict::Mend : MendPlan::Verdict::CannotMend);
    EXPECT_EQ(mended.plan.whyNot, c.whyNot);
    if (mended.plan.verdict != MendPlan::Verdict::Mend) continue;
    TestFiles files;
    EXPECT_EQ(ReadBytes(files, mended.copy).findings.Errors(), 0u);
  }
}

// Lists nested far deeper than any writer nests them, among the headers and as 'rec ' lists in
// movi, each level of the latter with a frame: the lists below the 32nd level are left out
// with what they hold, and planning and writing the copy walk no deeper than that.
// An avih of no bytes in a list before the file's own: the copy writes records whole, and its
// reading would take that one, all zeros, for the file's main header. It is left out.
TEST(MendLists, AnotherMainHeaderBeforeTheFilesOwnIsLeftOut) {
  TestFiles files;
  const std::string sound = avi::SoundAvi();
  const std::string odml = "LIST" + Le32(12) + "odml" + "avih" + Le32(0);
  std::string input = sound.substr(0, 24) + odml + sound.substr(24);
  input = avi::Patched(input, 4, Le32(static_cast<uint32_t>(input.size() - 8)));
  const uint32_t hdrlSize = Le32At(reinterpret_cast<const unsigned char*>(sound.data()) + 16);
  input = avi::Patched(input, 16, Le32(hdrlSize + static_cast<uint32_t>(odml.size())));
  const Mended mended = MendInMemory(input, uint64_t{1} << 30, 0);
  std::vector<std::string> dropped;
  for (const MendAction& action : mended.plan.actions)
    if (action.kind == MendActionKind::Dropped) dropped.push_back(action.message);
  EXPECT_EQ(dropped, std::vector<std::string>{"another avih in LIST 'odml' is not copied: the "
                                              "copy's main header is the one at 0x0000002C"});
  EXPECT_EQ(FindingLines(ReadBytes(files, mended.copy).findings), std::vector<std::string>{});
}

TEST(MendLists, NestedDeeperThanAnyWriterNestsThemAreLeftOut) {
  constexpr uint32_t kLevels = 100000;
  // Written from the outside in: a list built around the one it holds would copy them all.
  std::string headers, frames;
  for (uint32_t level = 0; level < kLevels; ++level) {
    const uint32_t inside = kLevels - 1 - level;  // the lists inside this one
    headers += Header("LIST", 4 + 12 * inside) + "abcd";
    frames += Header("LIST", 4 + 10 + 22 * inside + 10) + "rec " + Chunk("00dc", "f");
  }
  frames += Chunk("00dc", "z");
  const std::string hdrl =
      List("hdrl", Chunk("avih", avi::MainHeader(2, 1)) +
                       List("strl", Chunk("strh", avi::StreamHeader("vids", 2)) +
                                        Chunk("strf", avi::BitmapInfo())) +
                       headers);
  const std::string bytes = Riff("AVI ", hdrl + List("movi", Chunk("00dc", "ab") + frames));
  MemorySink sink;
  const Mended mended = MendBytes(bytes, sink);
  ASSERT_EQ(mended.plan.verdict, MendPlan::Verdict::Mend) << mended.plan.whyNot;
  ASSERT_EQ(mended.result.end, MendWriteEnd::Written);
  // The frame before the lists, and one in each 'rec ' list from the 2nd level to the 32nd.
  EXPECT_EQ(mended.plan.dataChunksKept, 1u + 31u);
  // The 'rec ' list at the 33rd level: 'rec ', its frame, and a list of 22 bytes more than the
  // one it holds, down to the innermost's 24.
  constexpr uint64_t kDeepRecSize = 24 + 22 * (kLevels - 32);
  std::vector<std::string> dropped;
  for (const MendAction& action : mended.plan.actions)
    if (action.kind == MendActionKind::Dropped) dropped.push_back(action.message);
  EXPECT_EQ(dropped, (std::vector<std::string>{
                         "LIST 'abcd' lies inside 33 lists, deeper than any header, and is not "
                         "copied",
                         "LIST 'rec ' of " + std::to_string(kDeepRecSize) +
                             " bytes lies inside 33 lists, deeper than any list of frames",
                     }));
  TestFiles files;
  EXPECT_EQ(ReadBytes(files, mended.copy).findings.Errors(), 0u);
}

// Frames in a second list typed 'movi' among the form's chunks, a LIST or a RIFF, or in a list
// of a type of its own whose old index the copy leaves out before them: a copy of it as a
// header would be a movi whose frames no index names.
TEST(MendLists, ASecondListOfFramesInTheFormIsNotCopied) {
  for (const std::string& second :
       {List("movi", Chunk("00dc", "cd")), Riff("movi", Chunk("00dc", "cd")),
        List("movs", Chunk("idx1", "") + Chunk("00dc", "cd"))}) {
    SCOPED_TRACE(second.substr(0, 4));
    const avi::Pieces pieces = avi::SoundAviPieces();
    const std::string bytes = Riff("AVI ", pieces.hdrl + pieces.movi + pieces.idx1 + second);
    MemorySink sink;
    const Mended mended = MendBytes(bytes, sink);
    ASSERT_EQ(mended.result.end, MendWriteEnd::Written);
    EXPECT_EQ(mended.plan.dataChunksKept, 2u);
    EXPECT_EQ(mended.copy.find(second), std::string::npos);
    TestFiles files;
    EXPECT_EQ(FindingLines(ReadBytes(files, mended.copy).findings), std::vector<std::string>{});
  }
}

// The OpenDML header that counts the frames where a writer or damage put it, in a list of its
// own among the stream lists: the copy's reading counts by it, so the copy's count is made true.
TEST(MendCounts, TheOpenDmlHeaderOutsideItsPlaceIsMadeTrue) {
  const std::string hdrl =
      List("hdrl", Chunk("avih", avi::MainHeader(2, 1)) +
                       List("strl", Chunk("strh", avi::StreamHeader("vids", 2)) +
                                        Chunk("strf", avi::BitmapInfo())) +
                       List("strl", List("odml", Chunk("dmlh", Le32(6) + Zeros(244)))));
  // Without its idx1, which the header says there is: something to mend.
  const std::string bytes = Riff("AVI ", hdrl + avi::SoundAviPieces().movi);
  MemorySink sink;
  const Mended mended = MendBytes(bytes, sink);
  ASSERT_EQ(mended.result.end, MendWriteEnd::Written);
  TestFiles files;
  EXPECT_EQ(FindingLines(ReadBytes(files, mended.copy).findings), std::vector<std::string>{});
}

TEST(MendWriter, AFailingSinkOrAStopEndsTheWriting) {
  const std::string bytes = avi::SoundAvi();
  MemorySink whole;
  const Mended mended = MendBytes(bytes, whole);
  ASSERT_EQ(mended.result.end, MendWriteEnd::Written);
  EXPECT_EQ(mended.result.size, mended.copy.size());

  MemorySink full(mended.copy.size() - 1);
  const Mended failed = MendBytes(bytes, full);
  EXPECT_EQ(failed.result.end, MendWriteEnd::Failed);
  EXPECT_EQ(failed.result.problem, "the test's disk is full");

  // A window's worker: progress on its thread, and a stop from another.
  std::atomic<bool> stop{false};
  uint64_t lastWritten = 0, lastTotal = 0;
  MemorySink stopped;
  const Mended ended = MendBytes(bytes, stopped, {&stop, [&](uint64_t written, uint64_t total) {
                                                    lastWritten = written;
                                                    lastTotal = total;
                                                    stop = true;
                                                  }});
  EXPECT_EQ(ended.result.end, MendWriteEnd::Stopped);
  EXPECT_EQ(lastTotal, mended.copy.size());
  EXPECT_LT(lastWritten, lastTotal);
}

// Mends the first form of `bytes` into a file with forms of at most `formLimit` bytes; the
// copy's path.
std::string MendToFile(TestFiles& files, const std::string& bytes, uint64_t formLimit) {
  const std::string path = files.Write("in.avi", bytes);
  TByteFile file;
  EXPECT_TRUE(file.Open(path));
  const StructureResult reading = ReadStructure(file);
  SizedFile sized(file, reading.fileSize);
  MendInput input{reading.tree, sized};
  input.formLimit = formLimit;
  const MendPlan plan = PlanMend(input, AviForms(reading.tree).at(0));
  EXPECT_EQ(plan.verdict, MendPlan::Verdict::Mend) << plan.whyNot;
  const std::string out = files.PathOf("out.avi");
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_EQ(WriteMendedCopy(input, fd, plan, out, true).end, MendWriteEnd::Written);
  close(fd);
  return out;
}

// The copy's forms and the data chunks each holds.
std::vector<std::string> FormsAndChunks(const ChunkTree& tree) {
  std::vector<std::string> lines;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    if (node.depth == 0) lines.push_back(IdAsUtf8(node.type));
    if (node.depth == 2 && StreamOfDataChunk(node.id) >= 0 && !IsStandardIndexId(node.id))
      lines.back() += " " + IdAsUtf8(node.id);
  }
  return lines;
}

TEST(MendOpenDml, ACopyOfSeveralFormsIsIndexedPerFormAndStream) {
  TestFiles files;
  // Forms of at most 4 KiB: the first holds the headers and one chunk, as a form holds at
  // least one; each other as many chunks as fit.
  const std::string input = ReadWhole(DataPath("video-pcm.avi")).substr(0, 17392);
  const std::string copy = MendToFile(files, input, 4096);
  const StructureResult result = ReadStructure(copy);
  ASSERT_EQ(result.end, ReadEnd::Finished);
  EXPECT_EQ(FindingLines(result.findings), std::vector<std::string>{});
  EXPECT_EQ(
      FormsAndChunks(result.tree),
      (std::vector<std::string>{"AVI  00dc", "AVIX 01wb", "AVIX 01wb 00dc", "AVIX 01wb 01wb"}));
  std::vector<std::string> indexes;
  for (uint32_t i = 0; i < result.tree.Size(); ++i)
    if (result.tree[i].body == BodyKind::OdmlIndex) indexes.push_back(IdAsUtf8(result.tree[i].id));
  EXPECT_EQ(indexes,
            (std::vector<std::string>{"indx", "indx", "ix00", "ix01", "ix00", "ix01", "ix01"}));
  const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
  if (ffmpeg.isEmpty()) GTEST_SKIP() << "ffmpeg is not installed (scripts/setup installs it)";
  const ProgramRun run =
      RunProgram(ffmpeg, {"-nostdin", "-v", "error", "-i", Q(copy), "-f", "null", "-"});
  EXPECT_EQ(run.err + run.out, "");
}

TEST(MendOpenDml, AFileCutInsideItsLastFormKeepsTheFramesOfEveryForm) {
  TestFiles files;
  const std::string whole = avi::OpenDmlStandIn();
  const std::string last = "00dc" + Le32(6) + "GGGGGG";
  const std::string cut = whole.substr(0, whole.rfind(last) + 10);
  for (const uint64_t limit : {uint64_t{1} << 30, uint64_t{300}}) {
    SCOPED_TRACE(limit);
    const StructureResult result = ReadStructure(MendToFile(files, cut, limit));
    ASSERT_EQ(result.end, ReadEnd::Finished);
    EXPECT_EQ(FindingLines(result.findings), std::vector<std::string>{});
    size_t frames = 0;
    for (uint32_t i = 0; i < result.tree.Size(); ++i)
      frames += IsVideoFrameId(result.tree[i].id) ? 1 : 0;
    EXPECT_EQ(frames, 5u);
  }
}

// The forms of a copy hold as much as their limit lets them, and lie where the plan placed
// them: the offsets its super indexes give are the ones the writer wrote to.
TEST(MendLayout, FormsFillTheirLimitAndLieWhereThePlanPlacedThem) {
  TestFiles files;
  const std::string whole = avi::OpenDmlStandIn();
  const std::string cut = whole.substr(0, whole.rfind("00dc" + Le32(6) + "GGGGGG") + 10);
  const uint64_t oneForm = MendInMemory(cut, uint64_t{1} << 30, 0).copy.size();
  const struct {
    uint64_t limit;
    size_t forms;
  } cases[] = {{uint64_t{1} << 30, 1},
               {oneForm, 1},
               {oneForm - 1, 2},
               {300, 2},
               // A later form: its headers (24 bytes), ix00's (32), then 22 bytes a frame.
               {100, 3},
               {99, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    const Mended mended = MendInMemory(cut, c.limit, 0);
    const CopyLayout& layout = mended.plan.layout;
    EXPECT_EQ(layout.forms.size(), c.forms);
    EXPECT_EQ(mended.copy.size(), layout.size);
    const StructureResult result = ReadBytes(files, mended.copy);
    ASSERT_EQ(result.end, ReadEnd::Finished);
    EXPECT_EQ(FindingLines(result.findings), std::vector<std::string>{});
    std::vector<std::pair<uint64_t, uint64_t>> forms, planned, movis, plannedMovis;
    for (uint32_t i = 0; i < result.tree.Size(); ++i) {
      const ChunkNode& node = result.tree[i];
      if (node.depth == 0) forms.emplace_back(node.offset, node.size);
      if (node.IsList() && node.type == kMoviType) movis.emplace_back(node.offset, node.size);
    }
    for (size_t f = 0; f < layout.forms.size(); ++f) {
      const CopyForm& form = layout.forms[f];
      planned.emplace_back(f == 0 ? 0 : form.movi - kListHeaderSize, form.body);
      plannedMovis.emplace_back(form.movi, form.moviBody);
      if (form.end - form.first > 1) {
        EXPECT_LE(form.body + kChunkHeaderSize, c.limit);
      }
    }
    EXPECT_EQ(forms, planned);
    EXPECT_EQ(movis, plannedMovis);
  }
}

struct FillerCase {
  uint32_t blockSize;
  uint32_t filler;  // the JUNK before the stretch after the dropped chunk, 0 for none
};

// A chunk dropped between two stretches of kept chunks moves the second: a JUNK before it moves
// it back to its offset modulo the block, where the stretch is long enough for that to share
// blocks. Every kept chunk is still the input's, byte for byte and in order.
TEST(MendLayout, ALongStretchKeepsItsOffsetModuloTheBlock) {
  TestFiles files;
  constexpr size_t kBefore = 20, kAfter = 26, kBody = 94;
  avi::Parts parts;
  parts.idx1 = false;
  parts.movi.clear();
  for (size_t n = 0; n < kBefore + 1 + kAfter; ++n)
    parts.movi.emplace_back("00dc", std::string(kBody, static_cast<char>('A' + n % 26)));
  parts.totalFrames = parts.length = static_cast<uint32_t>(parts.movi.size());
  std::string input = avi::SoundAvi(parts);
  constexpr size_t kChunk = kChunkHeaderSize + kBody;
  const size_t firstChunk = input.find("00dc");
  const size_t dropped = firstChunk + kBefore * kChunk;
  // The dropped chunk's size with a high bit flipped: it cannot be right, and no index tells.
  input = avi::Patched(input, dropped + 4, Le32(kBody | 0x100000));
  // 102 bytes left out: 6 past a block of 32 and of 64, the JUNK at least a chunk header.
  const FillerCase cases[] = {{0, 0}, {32, 38}, {64, 38}, {128, 102}, {256, 0}};
  for (const FillerCase& c : cases) {
    SCOPED_TRACE(c.blockSize);
    const Mended mended = MendInMemory(input, uint64_t{1} << 30, c.blockSize);
    const CopyLayout& layout = mended.plan.layout;
    ASSERT_EQ(layout.fillers.size(), c.filler > 0 ? 1u : 0u);
    if (c.filler > 0) {
      EXPECT_EQ(layout.fillers[0].before, kBefore);
      EXPECT_EQ(layout.fillers[0].size, c.filler);
    }
    EXPECT_EQ(mended.copy.size(), layout.size);
    const StructureResult result = ReadBytes(files, mended.copy);
    ASSERT_EQ(result.end, ReadEnd::Finished);
    EXPECT_EQ(FindingLines(result.findings), std::vector<std::string>{});
    std::vector<std::string> chunks, junk;
    std::vector<uint64_t> offsets;
    for (uint32_t i = 0; i < result.tree.Size(); ++i) {
      const ChunkNode& node = result.tree[i];
      if (node.id == kJunkId)
        junk.push_back(std::to_string(node.offset) + " " + std::to_string(node.size));
      if (!IsVideoFrameId(node.id)) continue;
      chunks.push_back(mended.copy.substr(node.offset, kChunk));
      offsets.push_back(node.offset);
    }
    std::vector<std::string> kept;
    for (size_t n = 0; n < kBefore + 1 + kAfter; ++n)
      if (n != kBefore) kept.push_back(input.substr(firstChunk + n * kChunk, kChunk));
    EXPECT_EQ(chunks, kept);
    ASSERT_EQ(offsets.size(), kBefore + kAfter);
    if (c.filler == 0) {
      EXPECT_EQ(junk, std::vector<std::string>{});
      continue;
    }
    EXPECT_EQ(junk, std::vector<std::string>{std::to_string(offsets[kBefore] - c.filler) + " " +
                                             std::to_string(c.filler - kChunkHeaderSize)});
    for (size_t n = 0; n < kBefore + kAfter; ++n) {
      const uint64_t in = firstChunk + (n < kBefore ? n : n + 1) * kChunk;
      EXPECT_EQ(offsets[n] % c.blockSize, in % c.blockSize) << n;
    }
  }
}

// A file system that shares blocks between files, made for a test in an image of its own: XFS
// with reflink, on a loop device, mounted in `files`. It is unmounted and its device let go of
// when the object goes, whether the test passed or not.
class SharingFileSystem {
 public:
  explicit SharingFileSystem(TestFiles& files) : mountPoint_(files.PathOf("xfs")) {
    const QString mkfs = SystemProgram("mkfs.xfs");
    if (geteuid() != 0) {
      why_ = "mounting a file system image needs root";
    } else if (mkfs.isEmpty()) {
      why_ = "mkfs.xfs is not installed (scripts/setup installs xfsprogs)";
    } else {
      const std::string image = files.WriteSparse("xfs.img", int64_t{320} << 20, 0, "");
      const ProgramRun made =
          RunProgram(mkfs, {"-q", "-f", "-m", "reflink=1", "-b", "size=4096", Q(image)});
      const ProgramRun loop =
          made.status == 0 ? RunProgram(SystemProgram("losetup"), {"--find", "--show", Q(image)})
                           : made;
      if (made.status != 0) {
        why_ = "mkfs.xfs failed: " + made.err;
      } else if (loop.status != 0) {
        why_ = "no loop device: " + loop.err;
      } else {
        device_ = loop.out.substr(0, loop.out.find('\n'));
        mkdir(mountPoint_.c_str(), 0700);
        const ProgramRun mount = RunProgram(SystemProgram("mount"), {Q(device_), Q(mountPoint_)});
        mounted_ = mount.status == 0;
        if (!mounted_) why_ = "mounting the image failed: " + mount.err;
      }
    }
  }
  ~SharingFileSystem() {
    if (mounted_ && RunProgram(SystemProgram("umount"), {Q(mountPoint_)}).status != 0)
      RunProgram(SystemProgram("umount"), {"--lazy", Q(mountPoint_)});
    if (!device_.empty()) RunProgram(SystemProgram("losetup"), {"--detach", Q(device_)});
  }
  SharingFileSystem(const SharingFileSystem&) = delete;
  SharingFileSystem& operator=(const SharingFileSystem&) = delete;

  // A program of the system's administration, which a user's PATH may not name.
  static QString SystemProgram(const QString& name) {
    const QString found = QStandardPaths::findExecutable(name);
    return !found.isEmpty() ? found
                            : QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/bin"});
  }

  // Why there is none, or empty.
  const std::string& WhyNot() const { return why_; }
  std::string PathOf(const std::string& name) const { return mountPoint_ + "/" + name; }

 private:
  std::string mountPoint_;
  std::string device_;
  bool mounted_ = false;
  std::string why_;
};

// The bytes of a file whose extents the file system says it shares with another file.
uint64_t SharedBytes(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0) << path;
  if (fd < 0) return 0;
  constexpr unsigned kExtents = 256;
  std::vector<unsigned char> buffer(sizeof(fiemap) + kExtents * sizeof(fiemap_extent));
  auto* map = reinterpret_cast<fiemap*>(buffer.data());
  uint64_t shared = 0;
  for (uint64_t from = 0;;) {
    std::fill(buffer.begin(), buffer.end(), 0);
    map->fm_start = from;
    map->fm_length = FIEMAP_MAX_OFFSET - from;
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = kExtents;
    if (ioctl(fd, FS_IOC_FIEMAP, map) != 0) {
      ADD_FAILURE() << "FIEMAP: " << std::strerror(errno);
      break;
    }
    bool last = map->fm_mapped_extents == 0;
    for (unsigned e = 0; e < map->fm_mapped_extents; ++e) {
      const fiemap_extent& extent = map->fm_extents[e];
      if ((extent.fe_flags & FIEMAP_EXTENT_SHARED) != 0) shared += extent.fe_length;
      from = extent.fe_logical + extent.fe_length;
      last = last || (extent.fe_flags & FIEMAP_EXTENT_LAST) != 0;
    }
    if (last) break;
  }
  close(fd);
  return shared;
}

// On a file system that shares blocks, the mended copy of a file cut short, with a chunk lost
// in its middle, shares the blocks of its two stretches of kept frames with the input and
// writes the rest; its bytes are what a plain mend writes in the same layout.
TEST(MendSharing, TheCopySharesTheBlocksOfWhatItKeeps) {
  TestFiles files;
  SharingFileSystem xfs(files);
  if (!xfs.WhyNot().empty()) GTEST_SKIP() << xfs.WhyNot();
  constexpr size_t kFrames = 48, kBody = 16384;
  avi::Parts parts;
  parts.idx1 = false;
  parts.movi.clear();
  for (size_t n = 0; n < kFrames; ++n) {
    parts.movi.emplace_back("00dc", NoIdBytes(kBody, static_cast<uint32_t>(n + 1)));
    // Bytes of no chunk that a movi holds, left out.
    if (n == kFrames / 2) parts.movi.emplace_back("zzzz", NoIdBytes(1000));
  }
  parts.totalFrames = parts.length = kFrames;
  std::string input = avi::SoundAvi(parts);
  input = input.substr(0, input.size() - kBody / 2);
  const std::string in = xfs.PathOf("in.avi"), out = xfs.PathOf("out.avi");
  {
    std::FILE* file = std::fopen(in.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(input.data(), 1, input.size(), file), input.size());
    ASSERT_EQ(std::fclose(file), 0);
  }
  const ProgramRun run = ListWith({"--mend", Q(in), Q(out)});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  uint64_t written = 0, shared = 0;
  const size_t line = run.out.find("copy: ");
  ASSERT_NE(line, std::string::npos) << run.out;
  ASSERT_EQ(std::sscanf(run.out.c_str() + line,
                        "copy: %" SCNu64 " bytes written, %" SCNu64 " shared with the input",
                        &written, &shared),
            2)
      << run.out;
  const std::string copy = ReadWhole(out);
  // Each stretch of frames but the blocks at its two ends; the headers, the JUNK before the
  // second stretch and the new idx1 are written.
  EXPECT_EQ(shared % 4096, 0u);
  EXPECT_GE(shared, copy.size() - 6 * 4096);
  EXPECT_LE(written + shared, copy.size());
  EXPECT_EQ(SharedBytes(out), shared);
  EXPECT_EQ(SharedBytes(in), shared);
  EXPECT_EQ(FindingLines(ReadBytes(files, copy).findings), std::vector<std::string>{});
  const Mended plain = MendInMemory(input, uint64_t{1} << 30, 4096);
  EXPECT_EQ(plain.plan.layout.fillers.size(), 1u);
  EXPECT_TRUE(copy == plain.copy) << "the copy differs from a plain mend's";
}

// One bit flipped in the stand-in's second form, in a frame's size that its standard index
// knows or in an entry of that index: every frame is whole, and the copy keeps all six.
struct FlippedInAvixCase {
  const char* name;
  size_t from;  // after the first 'ix00' or '00dc' of the second form
  const char* id;
  uint32_t bits;
};

// clang-format off
const FlippedInAvixCase kFlippedInAvixCases[] = {
  {"FrameSizeThatTheIndexKnows", 4, "00dc", 8},
  {"EntryOffset", 8 + 24, "ix00", 0x40},
  {"EntryLength", 8 + 24 + 4, "ix00", 0x100},
  {"EntryKeyFrameFlag", 8 + 24 + 4, "ix00", 0x80000000u},
};
// clang-format on

TEST(MendOpenDml, ABitFlippedInAStandardIndexOrInASizeItKnowsKeepsEveryFrame) {
  const std::string whole = avi::OpenDmlStandIn();
  for (const FlippedInAvixCase& c : kFlippedInAvixCases) {
    SCOPED_TRACE(c.name);
    TestFiles files;
    const size_t at = whole.find(c.id, whole.find("AVIX")) + c.from;
    const uint32_t value = Le32At(reinterpret_cast<const unsigned char*>(whole.data()) + at);
    const std::string input = avi::Patched(whole, at, Le32(value ^ c.bits));
    const StructureResult result = ReadStructure(MendToFile(files, input, uint64_t{1} << 30));
    ASSERT_EQ(result.end, ReadEnd::Finished);
    EXPECT_EQ(result.findings.Errors(), 0u)
        << testing::PrintToString(FindingLines(result.findings));
    std::vector<uint32_t> frames;
    for (uint32_t i = 0; i < result.tree.Size(); ++i)
      if (IsVideoFrameId(result.tree[i].id)) frames.push_back(result.tree[i].size);
    EXPECT_EQ(frames, std::vector<uint32_t>(6, 6));
  }
}

// Indexes of the stand-in that point where nothing can be: the copy's are written anew.
struct HostileIndexCase {
  const char* name;
  std::function<std::string(std::string)> damage;
};

std::string WithSuperIndexOffset(std::string bytes, uint64_t offset) {
  const size_t entry = bytes.find("indx") + 8 + 24;
  return avi::Patched(std::move(bytes), entry, Le64(offset));
}

// clang-format off
const HostileIndexCase kHostileIndexCases[] = {
  {"BasePlusOffsetPast2To64", [](std::string s) {
     return avi::Patched(s, s.find("ix00") + 8 + 12, Le64(UINT64_MAX - 8));
   }},
  {"SuperIndexPastTheEnd", [](std::string s) {
     return WithSuperIndexOffset(s, s.size() + 4096);
   }},
  {"SuperIndexAtItself", [](std::string s) {
     return WithSuperIndexOffset(s, s.find("indx"));
   }},
  // dmlh made a super index outside strl, whose one entry points at itself.
  {"SuperIndexOutsideStrlAtItself", [](std::string s) {
     const size_t at = s.find("dmlh");
     return avi::Patched(s, at, "indx" + Le32(248) + Le16(4) + std::string(2, '\0') + Le32(1) +
                                    "00dc" + Zeros(12) + Le64(at) + Le32(32) + Le32(2));
   }},
};
// clang-format on

TEST(MendOpenDml, IndexesThatPointNowhereAreWrittenAnew) {
  for (const HostileIndexCase& c : kHostileIndexCases) {
    SCOPED_TRACE(c.name);
    TestFiles files;
    const std::string input = c.damage(avi::OpenDmlStandIn());
    ASSERT_NE(FindingLines(ReadBytes(files, input).findings), std::vector<std::string>{});
    for (const uint64_t limit : {uint64_t{1} << 30, uint64_t{300}}) {
      SCOPED_TRACE(limit);
      const std::string copy = MendToFile(files, input, limit);
      const StructureResult result = ReadStructure(copy);
      ASSERT_EQ(result.end, ReadEnd::Finished);
      EXPECT_EQ(result.findings.Errors(), 0u)
          << testing::PrintToString(FindingLines(result.findings));
      EXPECT_LE(ReadWhole(copy).size(), input.size() + 1024);
    }
  }
}

struct RecordingCase {
  const char* name;
  recordings::Recording (*make)();
  uint32_t soundBlock;  // nBlockAlign of its sound stream, 0 for none
  friend void PrintTo(const RecordingCase& c, std::ostream* os) { *os << c.name; }
};

class MendRecordings : public testing::TestWithParam<RecordingCase> {};

// Every whole frame of every form, in order and byte for byte; counts that count them; an
// index whose every video entry is a key frame, as every MJPEG frame is.
TEST_P(MendRecordings, KeepEveryWholeFrameOfEveryFormWithTrueCountsAndIndex) {
  const recordings::Recording recording = GetParam().make();
  MemorySink sink;
  const Mended mended = MendBytes(recording.bytes, sink);
  ASSERT_EQ(mended.plan.verdict, MendPlan::Verdict::Mend) << mended.plan.whyNot;
  ASSERT_EQ(mended.result.end, MendWriteEnd::Written);
  TestFiles files;
  const StructureResult copy = ReadBytes(files, mended.copy);
  EXPECT_EQ(FindingLines(copy.findings), std::vector<std::string>{});
  const auto* bytes = reinterpret_cast<const unsigned char*>(mended.copy.data());
  std::vector<std::string> kept, expected;
  uint64_t frames = 0, sound = 0, keyEntries = 0, videoEntries = 0;
  std::vector<uint64_t> lengths;
  for (uint32_t i = 0; i < copy.tree.Size(); ++i) {
    const ChunkNode& node = copy.tree[i];
    if (node.body == BodyKind::StreamHeader) lengths.push_back(Le32At(bytes + node.offset + 40));
    if (node.body == BodyKind::Idx1) {
      for (uint64_t at = node.BodyStart(); at + 16 <= node.End(); at += 16) {
        if (!IsVideoFrameId(Le32At(bytes + at))) continue;
        ++videoEntries;
        keyEntries += (Le32At(bytes + at + 4) & 0x10) != 0 ? 1 : 0;
      }
    }
    if (node.parent == kNoNode || copy.tree[node.parent].type != kMoviType ||
        StreamOfDataChunk(node.id) < 0 || IsStandardIndexId(node.id))
      continue;
    kept.push_back(mended.copy.substr(node.offset, 8 + node.size));
    frames += IsVideoFrameId(node.id) ? 1 : 0;
    sound += IsVideoFrameId(node.id) ? 0 : node.size;
  }
  for (const uint64_t at : recording.wholeChunks)
    expected.push_back(recording.bytes.substr(
        at, 8 + Le32At(reinterpret_cast<const unsigned char*>(recording.bytes.data()) + at + 4)));
  EXPECT_TRUE(kept == expected) << kept.size() << " chunks kept of " << expected.size();
  std::vector<uint64_t> counts{frames};
  if (GetParam().soundBlock != 0) counts.push_back(sound / GetParam().soundBlock);
  EXPECT_EQ(lengths, counts);
  EXPECT_GT(videoEntries, 0u);
  EXPECT_EQ(keyEntries, videoEntries);
}

// clang-format off
const RecordingCase kRecordingCases[] = {
  {"Ffmpeg", recordings::Ffmpeg, 2},
  {"OpenCv", recordings::OpenCv, 0},
  {"GStreamerPastOneGiB", recordings::GStreamer, 4},
  {"MEncoder", recordings::MEncoder, 2},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(KilledWriters, MendRecordings, testing::ValuesIn(kRecordingCases),
                         [](const testing::TestParamInfo<RecordingCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(MendedCopy, TheCopiesOfJoinedFilesAreNumberedBeforeTheExtension) {
  EXPECT_EQ(MendedCopyName("out.avi", 0), "out.avi");
  EXPECT_EQ(MendedCopyName("out.avi", 1), "out-2.avi");
  EXPECT_EQ(MendedCopyName("a.b/out", 2), "a.b/out-3");
  EXPECT_EQ(MendedCopyName("dir/.hidden", 1), "dir/.hidden-2");
}

// The large frame after the hole is copied by the kernel, the small pieces by reading.
TEST(MendedCopy, TheHolesOfASparseInputStayHolesInTheCopy) {
  constexpr uint32_t kHole = 32 << 20;
  avi::Parts parts;
  parts.totalFrames = parts.length = 4;
  parts.movi = {{"00dc", "ab"},
                {"00dc", std::string(kHole, '\0')},
                {"00dc", "cd"},
                {"00dc", std::string(3 << 20, 'x')}};
  const std::string bytes = avi::SoundAvi(parts);
  const size_t body = bytes.find("00dc" + Le32(kHole)) + 8;
  TestFiles files;
  const std::string path =
      files.WriteSparse("in.avi", static_cast<int64_t>(bytes.size()),
                        {{0, bytes.substr(0, body)},
                         {static_cast<int64_t>(body + kHole), bytes.substr(body + kHole)}});
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  if (status.st_blocks * 512 >= kHole) GTEST_SKIP() << "the file system keeps no holes";
  TByteFile file;
  ASSERT_TRUE(file.Open(path));
  const StructureResult reading = ReadStructure(file);
  SizedFile sized(file, reading.fileSize);
  const MendInput input{reading.tree, sized};
  const MendPlan plan = PlanMend(input, AviForms(reading.tree).at(0));
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const std::string copy = files.PathOf("out.avi");
  EXPECT_EQ(WriteMendedCopy(input, fd, plan, copy, false).end, MendWriteEnd::Written);
  close(fd);
  ASSERT_EQ(stat(copy.c_str(), &status), 0);
  EXPECT_LT(status.st_blocks * 512, kHole / 2) << "the hole was written as zeros";
  MemorySink sink;
  EXPECT_TRUE(ReadWhole(copy) == MendBytes(bytes, sink).copy) << "the copy's bytes differ";
}

// SoundAvi mended by WriteMendedCopy into out.avi beside it.
MendWriteResult WriteSoundAviCopy(TestFiles& files, const MendWriteOptions& options) {
  const std::string path = files.Write("in.avi", avi::SoundAvi());
  TByteFile file;
  EXPECT_TRUE(file.Open(path));
  const StructureResult reading = ReadStructure(file);
  SizedFile sized(file, reading.fileSize);
  const MendInput input{reading.tree, sized};
  const MendPlan plan = PlanMend(input, AviForms(reading.tree).at(0));
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const MendWriteResult result =
      WriteMendedCopy(input, fd, plan, files.PathOf("out.avi"), false, options);
  close(fd);
  return result;
}

// A copy whose last piece is zeros copied by reading: they are left as a hole, which the
// copy's size still holds.
TEST(MendedCopy, ACopyThatEndsInZerosHasItsWholeSize) {
  TestFiles files;
  const std::string input = files.Write("in.avi", "abcd" + std::string(628, '\0'));
  const std::string out = files.PathOf("out.avi");
  const int in = open(input.c_str(), O_RDONLY | O_CLOEXEC);
  const int fd = open(out.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  MendFileSink sink(fd);
  EXPECT_TRUE(sink.Write(reinterpret_cast<const unsigned char*>("JUNK"), 4));
  EXPECT_TRUE(sink.Copy(in, 4, 628));
  EXPECT_TRUE(sink.Finish());
  close(fd);
  close(in);
  EXPECT_TRUE(ReadWhole(out) == "JUNK" + std::string(628, '\0'));
}

TEST(MendedCopy, ACopyThatIsNotAcceptedLeavesNothingBehind) {
  TestFiles files;
  MendWriteOptions options;
  std::string seen;
  options.accept = [&](const std::string& copy) {
    seen = ReadWhole(copy);
    return false;
  };
  EXPECT_EQ(WriteSoundAviCopy(files, options).end, MendWriteEnd::Refused);
  MemorySink sink;
  EXPECT_TRUE(seen == MendBytes(avi::SoundAvi(), sink).copy) << "the whole copy was not read";
  EXPECT_EQ(QDir(QString::fromStdString(files.PathOf(""))).entryList(QDir::Files | QDir::Hidden),
            QStringList{"in.avi"});
}

TEST(MendedCopy, ACancelledCopyLeavesNothingBehind) {
  TestFiles files;
  // The window's Cancel, pressed while the first piece is written.
  std::atomic<bool> stop{false};
  const MendWriteResult result =
      WriteSoundAviCopy(files, {&stop, [&](uint64_t, uint64_t) { stop = true; }});
  EXPECT_EQ(result.end, MendWriteEnd::Stopped);
  EXPECT_EQ(QDir(QString::fromStdString(files.PathOf(""))).entryList(QDir::Files | QDir::Hidden),
            QStringList{"in.avi"});
}

}  // namespace
