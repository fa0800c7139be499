// The frame check: small files made by ffmpeg when the tests run (MJPEG, MPEG-4 Part 2,
// H.264, PCM and MP3 sound), damaged in code as disks and writers damage them, each case
// with the findings it must give (kind and offset); the sound files give none. Byte-exact
// fixtures of the RIFF builder show what needs no codec.

#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

#include "AviFixtures.h"
#include "ProgramRun.h"
#include "RiffBuilder.h"
#include "StructureTestSupport.h"
#include "TestFiles.h"
#include "decoders/AviRecords.h"
#include "decoders/ChunkIds.h"
#include "frames/ForeignRuns.h"
#include "frames/FrameCheck.h"

using namespace brisquen;

namespace {

struct Checked {
  StructureResult result;
  std::vector<FrameRecord> frames;
};

Checked CheckWithFrames(const std::string& path) {
  Checked checked;
  checked.result =
      ReadStructure(path, {}, [&](Checking& checking) { CheckFrames(checking, &checked.frames); });
  return checked;
}

std::string ReadWhole(const std::string& path) {
  std::string bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char block[65536];
    for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;)
      bytes.append(block, got);
    std::fclose(file);
  }
  return bytes;
}

// The files, made once for all the tests: a second of noise, so that frames are several
// kilobytes, with a key frame every 12.
class FfmpegFiles {
 public:
  static FfmpegFiles& Get() {
    static FfmpegFiles files;
    return files;
  }
  bool Made() const { return problem_.empty(); }
  const std::string& Problem() const { return problem_; }
  std::string Path(const std::string& name) const { return files_.PathOf(name + ".avi"); }

 private:
  FfmpegFiles() {
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty()) {
      problem_ = "ffmpeg is not installed (scripts/setup installs it)";
      return;
    }
    const QStringList video = {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1"};
    const QStringList audio = {"-f", "lavfi", "-i",
                               "sine=frequency=440:sample_rate=44100:duration=1"};
    const QStringList noise = {"-vf", "noise=alls=40:allf=t"};
    const std::map<std::string, QStringList> made = {
        {"mpeg4",
         video + noise + QStringList{"-c:v", "mpeg4", "-q:v", "2", "-g", "12", "-bf", "2"}},
        {"h264", video + noise + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "12"}},
        {"mjpeg-pcm", video + audio + noise + QStringList{"-c:v", "mjpeg", "-c:a", "pcm_s16le"}},
        {"mpeg4-mp3", video + audio + noise + QStringList{"-c:v", "mpeg4", "-c:a", "libmp3lame"}},
    };
    for (const auto& [name, arguments] : made) {
      const ProgramRun run = RunProgram(ffmpeg, QStringList{"-nostdin", "-v", "error", "-y"} +
                                                    arguments + QStringList{Q(Path(name))});
      if (run.status != 0 && problem_.empty())
        problem_ = "ffmpeg cannot make " + name + ": " + run.err;
    }
  }
  TestFiles files_;
  std::string problem_;
};

// A file to damage: its bytes, and where its frames and its first idx1 lie.
struct Original {
  std::string bytes;
  std::vector<FrameRecord> video;  // the frames of stream 0
  uint64_t strh = 0;               // of the video stream
  uint64_t strf = 0;
  uint64_t soundStrf = 0;    // of the second stream
  uint64_t idx1Entries = 0;  // the first entry

  uint64_t Body(size_t frame) const { return video[frame].offset + kChunkHeaderSize; }
  uint32_t Size(size_t frame) const {
    return Le32At(reinterpret_cast<const unsigned char*>(bytes.data()) + video[frame].offset +
                  kChunkSizeAt);
  }
  // The first key frame after frame 0, as the codec says (its place in file order, which
  // B frames make differ from the order the pictures are shown in).
  size_t SecondKeyFrame() const {
    for (size_t frame = 1; frame < video.size(); ++frame)
      if (video[frame].codecKey.value_or(false)) return frame;
    return 0;
  }
  // The idx1 entry of a frame of a file of one stream, whose entries are its frames in order.
  uint64_t Entry(size_t frame) const { return idx1Entries + frame * kIdx1Entry.size; }
};

Original Open(const std::string& path) {
  Original original;
  original.bytes = ReadWhole(path);
  const Checked checked = CheckWithFrames(path);
  for (const FrameRecord& frame : checked.frames)
    if (frame.stream == 0) original.video.push_back(frame);
  const ChunkTree& tree = checked.result.tree;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    if (tree[i].id == kStrhId && original.strh == 0) original.strh = tree[i].offset;
    if (tree[i].id == kStrfId)
      (original.strf == 0 ? original.strf : original.soundStrf) = tree[i].offset;
    if (tree[i].id == kIdx1Id) original.idx1Entries = tree[i].BodyStart();
  }
  return original;
}

void Zero(std::string& bytes, uint64_t at, uint64_t count) {
  bytes.replace(at, count, riff::Zeros(count));
}

// A disk's block of 512 bytes that lies whole inside a frame, past its first bytes.
uint64_t BlockInside(const Original& file, size_t frame) {
  return (file.Body(frame) + 1024) / 512 * 512;
}

void SetFlags(Original& file, size_t frame, uint32_t flags) {
  file.bytes.replace(file.Entry(frame) + FieldOf(Idx1EntryField::dwFlags).offset, 4,
                     riff::Le32(flags));
}

struct DamageCase {
  const char* name;
  const char* file;
  // Damages the bytes; gives the findings expected, "kind@offset".
  std::function<std::vector<std::string>(Original&)> damage;
  const char* saying = "";  // words of the first finding's message
};

std::string At(const char* kind, uint64_t offset) {
  return std::string(kind) + "@" + std::to_string(offset);
}

// Damage to a frame's bytes, found at its chunk.
using Damage = void (*)(Original& file, size_t frame);
void ZerosInside(Original& f, size_t frame) {
  Zero(f.bytes, BlockInside(f, frame), 1024);
}
void TailZeroed(Original& f, size_t frame) {
  Zero(f.bytes, f.Body(frame) + f.Size(frame) - 700, 700);
}
// A block of another file's bytes written over the frame's.
void ForeignBlock(Original& f, size_t frame) {
  f.bytes.replace(BlockInside(f, frame), 512, riff::NoIdBytes(512));
}
// A block of another file that reads as text: lines of a log, some of them in UTF-8.
void ForeignText(Original& f, size_t frame) {
  std::string text;
  for (int line = 0; text.size() < 512; ++line)
    text += "line " + std::to_string(line) +
            ": gr\xC3\xB6\xC3\x9F"
            "er, \xE2\x82\xAC 12\r\n";
  f.bytes.replace(BlockInside(f, frame), 512, text.substr(0, 512));
}
// A block as an erased flash card reads.
void ErasedBlock(Original& f, size_t frame) {
  f.bytes.replace(BlockInside(f, frame), 512, std::string(512, '\xFF'));
}
std::function<std::vector<std::string>(Original&)> DamagedFrame(size_t frame, Damage damage) {
  return [frame, damage](Original& f) {
    damage(f, frame);
    return std::vector{At("frame-damaged", f.video[frame].offset)};
  };
}

// Frame 5 lies between the key frames 0 and 11 or 12 (with B frames, the second key frame
// comes first in the file).
const DamageCase kDamageCases[] = {
    {"ZerosInsideAnMpeg4Frame", "mpeg4", DamagedFrame(5, ZerosInside), "1024 bytes of '00dc'"},
    {"AnMpeg4FramesTailZeroed", "mpeg4", DamagedFrame(5, TailZeroed),
     "the last 700 bytes of '00dc'"},
    {"AForeignBlockInsideAnH264Frame", "h264", DamagedFrame(5, ForeignBlock), "the decoder says"},
    {"AnH264FramesTailZeroed", "h264", DamagedFrame(5, TailZeroed), "the last 700 bytes"},
    {"ATextBlockInsideAnMpeg4Frame", "mpeg4", DamagedFrame(5, ForeignText), "are text, from 0x"},
    {"ATextBlockInsideAnH264Frame", "h264", DamagedFrame(5, ForeignText),
     "another file's bytes, not the codec's"},
    {"AnErasedBlockInsideAnMpeg4Frame", "mpeg4", DamagedFrame(5, ErasedBlock),
     "are all 0xFF, from 0x"},
    {"ZerosInsideAnMjpegFrame", "mjpeg-pcm", DamagedFrame(3, ZerosInside),
     "frame 3 of stream 0 (at 0:00.120)"},
    {"NoKeyFrameFlagged", "mpeg4",
     [](Original& f) {
       for (size_t frame = 0; frame < f.video.size(); ++frame) SetFlags(f, frame, 0);
       // The structure reading says it of an idx1, and the frame check adds nothing.
       return std::vector{At("index-entry", f.idx1Entries - kChunkHeaderSize)};
     },
     "flags none of the"},
    {"APFrameFlaggedKey", "mpeg4",
     [](Original& f) {
       SetFlags(f, 5, kIdx1KeyFrameFlag);
       return std::vector{At("key-frame", f.Entry(5))};
     },
     "needs the frames before it"},
    {"AKeyFrameNotFlagged", "h264",
     [](Original& f) {
       const size_t key = f.SecondKeyFrame();
       SetFlags(f, key, 0);
       return std::vector{At("key-frame", f.Entry(key))};
     },
     "does not flag"},
    {"StrfWiderThanTheFrames", "mjpeg-pcm",
     [](Original& f) {
       f.bytes.replace(f.strf + kChunkHeaderSize + FieldOf(BitmapInfoField::biWidth).offset, 4,
                       riff::Le32(320));
       return std::vector{At("frame-format", f.strf)};
     },
     "gives 320x120, but its frames decode to 160x120"},
    {"AHandlerOfAnotherCodec", "mjpeg-pcm",
     [](Original& f) {
       f.bytes.replace(f.strh + kChunkHeaderSize + FieldOf(StreamHeaderField::fccHandler).offset, 4,
                       "H264");
       return std::vector{At("frame-format", f.strh)};
     },
     "names the handler 'H264' (H.264"},
    {"ASampleRateTheMp3FramesDoNotHave", "mpeg4-mp3",
     [](Original& f) {
       f.bytes.replace(
           f.soundStrf + kChunkHeaderSize + FieldOf(WaveFormatField::nSamplesPerSec).offset, 4,
           riff::Le32(22050));
       return std::vector{At("frame-format", f.soundStrf)};
     },
     "gives 1 channel at 22050 samples a second, but its frames decode to 1 channel at 44100"},
};

class FrameDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(FrameDamage, IsFoundWhereItLies) {
  FfmpegFiles& made = FfmpegFiles::Get();
  if (!made.Made()) GTEST_SKIP() << made.Problem();
  Original original = Open(made.Path(GetParam().file));
  ASSERT_GT(original.video.size(), 12u);
  const std::vector<std::string> expected = GetParam().damage(original);
  TestFiles files;
  const Checked checked = CheckWithFrames(files.Write("damaged.avi", original.bytes));
  ASSERT_EQ(checked.result.end, ReadEnd::Finished);
  EXPECT_EQ(FindingLines(checked.result.findings), expected);
  ASSERT_FALSE(checked.result.findings.Listed().empty());
  EXPECT_NE(checked.result.findings.Listed()[0].message.find(GetParam().saying), std::string::npos)
      << checked.result.findings.Listed()[0].message;
}

INSTANTIATE_TEST_SUITE_P(CopiesOfFfmpegFiles, FrameDamage, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<DamageCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(FrameCheck, SoundFilesOfEveryCodecHaveNoFindingAndEveryFrameDecodes) {
  FfmpegFiles& made = FfmpegFiles::Get();
  if (!made.Made()) GTEST_SKIP() << made.Problem();
  for (const char* name : {"mpeg4", "h264", "mjpeg-pcm", "mpeg4-mp3"}) {
    SCOPED_TRACE(name);
    const Checked checked = CheckWithFrames(made.Path(name));
    EXPECT_EQ(FindingLines(checked.result.findings), std::vector<std::string>{});
    ASSERT_FALSE(checked.frames.empty());
    bool keyFound = false;
    for (const FrameRecord& frame : checked.frames) {
      // A chunk of no bytes (a frame the writer dropped) has nothing to check.
      EXPECT_TRUE(frame.decoded || !frame.checked) << frame.offset;
      if (frame.stream == 0 && frame.codecKey) {
        EXPECT_EQ(frame.indexKey, frame.codecKey) << frame.offset;
        keyFound = keyFound || *frame.codecKey;
      }
    }
    EXPECT_TRUE(keyFound);
    EXPECT_TRUE(std::is_sorted(
        checked.frames.begin(), checked.frames.end(),
        [](const FrameRecord& a, const FrameRecord& b) { return a.offset < b.offset; }));
  }
}

struct TextRunCase {
  const char* name;
  uint64_t body;  // where the frame's bytes begin in the file
  std::string bytes;
  std::optional<ForeignRun> found;  // its kind, begin, length and whether it ends the frame
};

// Lines of text, `count` bytes of them: three bytes of UTF-8 ('€') every 16.
std::string Lines(size_t count) {
  std::string text;
  while (text.size() < count) text += "a \xE2\x82\xAC sentence\r\n";
  return text.substr(0, count);
}

// Codec bytes: never a printable block on end.
const std::string kCodec(100, '\x01');

const TextRunCase kTextRunCases[] = {
    {"a block of text inside", 412, kCodec + Lines(512) + kCodec,
     ForeignRun{ForeignRun::Kind::Text, 512, 512, false}},
    {"two blocks, one run", 412, kCodec + Lines(1024) + kCodec,
     ForeignRun{ForeignRun::Kind::Text, 512, 1024, false}},
    {"a block that ends the frame", 412, kCodec + Lines(512),
     ForeignRun{ForeignRun::Kind::Text, 512, 512, true}},
    // The text begins 1 byte before a block and ends 1 byte short of the next: no whole block.
    {"text across two blocks, neither whole", 411, kCodec + Lines(512) + kCodec, std::nullopt},
    {"a block of letters without a line break", 412, kCodec + riff::NoIdBytes(512) + kCodec,
     std::nullopt},
    {"a block of one byte over and over", 412, kCodec + std::string(512, '\xFF') + kCodec,
     ForeignRun{ForeignRun::Kind::Filler, 512, 512, false, 0xFF}},
    {"the longer of two runs", 412,
     kCodec + std::string(512, '\xFF') + Lines(1024) + std::string(512, 'q') + kCodec,
     ForeignRun{ForeignRun::Kind::Text, 1024, 1024, false}},
    {"one byte that is not the filler", 412,
     kCodec + std::string(200, '\xFF') + '\xFE' + std::string(311, '\xFF') + kCodec, std::nullopt},
    {"a control byte in the block", 412, kCodec + Lines(300) + '\x02' + Lines(211) + kCodec,
     std::nullopt},
    {"a byte that begins no character", 412, kCodec + Lines(300) + '\xFF' + Lines(211) + kCodec,
     std::nullopt},
    // '€' cut by the block's start and by its end: the blocks around hold the rest of it.
    {"characters cut at both edges", 411,
     kCodec + "\xE2" + "\x82\xAC" + Lines(508) + "\xE2\x82" + kCodec,
     ForeignRun{ForeignRun::Kind::Text, 512, 512, false}},
    {"zeros come first", 412, kCodec + Lines(512) + std::string(20, '\0'),
     ForeignRun{ForeignRun::Kind::Zeros, 1024, 20, true}},
};

TEST(ForeignRuns, TextAndFillersAreFoundInWholeBlocksOfTheDisk) {
  for (const TextRunCase& c : kTextRunCases) {
    SCOPED_TRACE(c.name);
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
    const std::optional<ForeignRun> found =
        FindForeignRun(std::span(bytes, c.bytes.size()), c.body);
    ASSERT_EQ(found.has_value(), c.found.has_value());
    if (!found) continue;
    EXPECT_EQ(found->kind, c.found->kind);
    EXPECT_EQ(found->begin, c.found->begin);
    EXPECT_EQ(found->length, c.found->length);
    EXPECT_EQ(found->atEnd, c.found->atEnd);
    EXPECT_EQ(found->filler, c.found->filler);
  }
}

// The sound AVI of AviFixtures.h: strh at 100, frames '00dc' of 4 and 3 bytes at 224 and 236.
TEST(FrameCheck, FramesThatAreNoPicturesAndCodecsWithoutADecoder) {
  TestFiles files;
  // Its strf says MJPEG, and its frames hold "abcd" and "xyz": the decoder finds no picture in
  // either, and says so of both in the same words, which makes them one run.
  Checked checked = CheckWithFrames(files.Write("mjpeg.avi", avi::SoundAvi()));
  EXPECT_EQ(FindingLines(checked.result.findings), std::vector<std::string>{"frame-damaged@224"});
  EXPECT_EQ(checked.result.findings.Listed()[0].message,
            "frames 0 to 1 of stream 0 (0:00.000 to 0:00.040) do not decode; the decoder says "
            "\"No JPEG data found in image\"");
  ASSERT_EQ(checked.frames.size(), 2u);
  EXPECT_FALSE(checked.frames[1].decoded);
  EXPECT_DOUBLE_EQ(checked.frames[1].time, 0.04);  // dwScale 1, dwRate 25

  avi::Parts unknown;
  unknown.strf =
      avi::Patched(avi::BitmapInfo(), FieldOf(BitmapInfoField::biCompression).offset, "XYZ1");
  checked = CheckWithFrames(files.Write("unknown.avi", avi::SoundAvi(unknown)));
  EXPECT_EQ(FindingLines(checked.result.findings), std::vector<std::string>{"frame-unchecked@100"});
  EXPECT_EQ(checked.result.findings.Listed()[0].message,
            "frames of 'XYZ1' (stream 0) are not checked: no decoder");
  EXPECT_EQ(checked.result.findings.Errors(), 0u);
}

TEST(FrameCheck, TheCommandLineReportsFramesAndWithoutThemStaysStructural) {
  TestFiles files;
  const std::string path = files.Write("mjpeg.avi", avi::SoundAvi());
  const ProgramRun structural = ListWith({"--check", Q(path)});
  EXPECT_EQ(structural.status, 0);
  EXPECT_EQ(structural.out, "no findings\n");
  const ProgramRun frames = ListWith({"--frames", Q(path)});
  EXPECT_EQ(frames.status, 3);
  EXPECT_EQ(frames.out.substr(0, 38), "000000E0 frame-damaged: frames 0 to 1 ");
  EXPECT_EQ(frames.err, "");
  const ProgramRun json = ListWith({"--json", "--frames", Q(path)});
  EXPECT_EQ(json.status, 3);
  EXPECT_NE(json.out.find(R"({"stream": 0, "number": 1, "time": 0.040, "offset": 236, )"
                          R"("indexKey": true, "codecKey": null, "checked": true, )"
                          R"("decoded": false})"),
            std::string::npos)
      << json.out;
}

TEST(FrameCheck, TheMendingKeepsFramesThatDoNotDecodeAndSaysWhichTheyAre) {
  TestFiles files;
  // The sound AVI cut inside its idx1: the mending rebuilds the index, and with --frames
  // decodes the copy's frames, which hold no picture.
  const std::string bytes = avi::SoundAvi();
  const std::string path = files.Write("cut.avi", bytes.substr(0, 260));
  const std::string out = files.PathOf("out.avi");
  const ProgramRun mended = ListWith({"--mend", "--frames", Q(path), Q(out)});
  EXPECT_EQ(mended.status, 3);
  EXPECT_NE(mended.out.find("keeps frames that do not decode:\n000000E0 frame-damaged: frames 0 "
                            "to 1 of stream 0"),
            std::string::npos)
      << mended.out;
  const Checked copy = CheckWithFrames(out);
  EXPECT_EQ(FindingLines(copy.result.findings), std::vector<std::string>{"frame-damaged@224"});
  // Without --frames the mending reads no frame.
  const ProgramRun structural = ListWith({"--mend", "--force", Q(path), Q(out)});
  EXPECT_EQ(structural.status, 0) << structural.out;
}

// brisquen-list on a system without the codec library: its loading fails as for a missing file.
ProgramRun ListWithoutCodecLibrary(const QStringList& arguments) {
  return RunProgram("/bin/sh",
                    QStringList{"-c",
                                "LD_PRELOAD=\"$0\" ASAN_OPTIONS=verify_asan_link_order=0 "
                                "exec \"$@\"",
                                NO_CODEC_LIBRARY_SHIM, BRISQUEN_LIST} +
                        arguments);
}

constexpr const char* kNoLibrary = "the codec library cannot be loaded: libavcodec.so.";

TEST(FrameCheck, WithoutTheCodecLibraryOnlyWhatNeedsItFailsAndSaysWhy) {
  TestFiles files;
  const std::string path = files.Write("mjpeg.avi", avi::SoundAvi());
  // What reads no frame runs as it does with the library.
  for (const QStringList& arguments :
       {QStringList{"--check", Q(path)}, QStringList{"--index", Q(path)}, QStringList{Q(path)},
        QStringList{"--json", Q(path)}}) {
    const ProgramRun with = ListWith(arguments);
    const ProgramRun without = ListWithoutCodecLibrary(arguments);
    EXPECT_EQ(without.status, with.status) << arguments.join(' ').toStdString();
    EXPECT_EQ(without.out, with.out) << arguments.join(' ').toStdString();
    EXPECT_EQ(without.err, "") << arguments.join(' ').toStdString();
  }
  const std::string refusal = "brisquen-list: cannot check the frames of '" + path + "': ";
  for (const QStringList& arguments :
       {QStringList{"--frames", Q(path)}, QStringList{"--json", "--frames", Q(path)}}) {
    const ProgramRun frames = ListWithoutCodecLibrary(arguments);
    EXPECT_EQ(frames.status, 2) << arguments.join(' ').toStdString();
    EXPECT_EQ(frames.err.rfind(refusal + kNoLibrary, 0), 0u) << frames.err;
    EXPECT_NE(frames.err.find(": cannot open shared object file: No such file or directory\n"),
              std::string::npos)
        << frames.err;
  }
  const ProgramRun json = ListWithoutCodecLibrary({"--json", "--frames", Q(path)});
  EXPECT_NE(json.out.find(std::string(R"("error": ")") + kNoLibrary), std::string::npos)
      << json.out;
}

TEST(FrameCheck, WithoutTheCodecLibraryTheMendingGuessesKeyFramesAndSaysWhy) {
  TestFiles files;
  // MPEG-4 Part 2, whose parser would be asked, cut inside its idx1: the index is rebuilt.
  avi::Parts mpeg4;
  mpeg4.strf =
      avi::Patched(avi::BitmapInfo(), FieldOf(BitmapInfoField::biCompression).offset, "FMP4");
  const std::string path = files.Write("cut.avi", avi::SoundAvi(mpeg4).substr(0, 260));
  const std::string out = files.PathOf("out.avi");
  const ProgramRun mended = ListWithoutCodecLibrary({"--mend", "--force", Q(path), Q(out)});
  EXPECT_EQ(mended.status, 0) << mended.err;
  EXPECT_NE(mended.out.find(std::string("are guesses: ") + kNoLibrary), std::string::npos)
      << mended.out;
  // idx1 written anew at 248: the first frame a key frame (AVIIF_KEYFRAME), the second not.
  const std::string copy = ReadWhole(out);
  ASSERT_EQ(copy.size(), 288u);
  EXPECT_EQ(copy.substr(248), riff::Header("idx1", 32) + avi::Idx1Entry("00dc", 0x10, 4, 4) +
                                  avi::Idx1Entry("00dc", 0, 16, 3));
  // A mending that was to check its copy's frames cannot, and writes nothing.
  const std::string unwritten = files.PathOf("unwritten.avi");
  const ProgramRun frames = ListWithoutCodecLibrary({"--mend", "--frames", Q(path), Q(unwritten)});
  EXPECT_EQ(frames.status, 64);
  EXPECT_EQ(
      frames.err.rfind(
          std::string("brisquen-list: cannot check the frames of the copies: ") + kNoLibrary, 0),
      0u)
      << frames.err;
  EXPECT_FALSE(QFile::exists(Q(unwritten)));
}

}  // namespace
