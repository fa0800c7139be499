// Files of 2 GiB and more, made sparse: only the chunk headers are written, the bodies are
// holes. Their listings go on past 2^31 and 2^32 by the same rules as below them.

#include <gtest/gtest.h>

#include "RiffBuilder.h"
#include "ScanTestSupport.h"

using namespace brisquen;
using namespace riff;
using Lines = std::vector<std::string>;

namespace {

constexpr int64_t kTwoGiB = int64_t{1} << 31;
constexpr int64_t kFourGiB = int64_t{1} << 32;

// A standard index header of 24 bytes for stream 01's audio (wLongsPerEntry 2, index type 1).
const std::string kStandardIndex = Le16(2) + '\0' + '\1' + Le32(0) + "01wb" + Zeros(12);
const Lines kStandardIndexLines = {
    "                  wLongsPerEntry: 2", "                  bIndexSubType: 0",
    "                  bIndexType: 1", "                  nEntriesInUse: 0",
    "                  dwChunkId: 01wb"};

struct LargeFileCase {
  const char* name;
  friend void PrintTo(const LargeFileCase& c, std::ostream* os) { *os << c.name; }
  int64_t size;
  std::vector<TestFiles::Piece> pieces;
  Lines expected;
};

class LargeFiles : public testing::TestWithParam<LargeFileCase> {};

TEST_P(LargeFiles, ListToTheEnd) {
  ScanRun run;
  run.host.showJunk = run.host.showIndexTable = true;
  const std::string path = run.files.WriteSparse("big.avi", GetParam().size, GetParam().pieces);
  EXPECT_EQ(run.scanner.ScanFile(path).end, ScanEnd::Finished);
  EXPECT_EQ(Joined(run.host.lines), Joined(GetParam().expected));
  EXPECT_FALSE(run.scanner.FileOpen());
}

// The first form ends 12 bytes below 2 GiB, where the second begins.
constexpr uint32_t kSecondForm = 0x7FFFFFF4;
const std::string kAvixForm =
    Riff("AVIX", List("movi", Chunk("01wb", "abcd") + Chunk("ix00", kStandardIndex)));

// Chunks that end below 4 GiB, across it and above it, an idx1 past it whose entries are
// listed, and a damaged size that pads to 2^32 and sends the walk past the end of the file.
const std::string kAboveFourGiB =
    Chunk("00dc", "abcde") +
    Chunk("idx1", "00dc" + Le32(16) + Le32(4) + Le32(0xFFFFFFD0) + "01wb" + Le32(0) +
                      Le32(0xFFFFFFDC) + Le32(16)) +
    Header("01wb", 0xFFFFFFFF);

INSTANTIATE_TEST_SUITE_P(
    Walk, LargeFiles,
    testing::Values(
        LargeFileCase{
            "SecondFormJustBelowTwoGiB",
            kSecondForm + static_cast<int64_t>(kAvixForm.size()),
            {{0, Header("RIFF", kSecondForm - 8) + "AVI " + Header("LIST", kSecondForm - 20) +
                     "movi" + Header("00dc", kSecondForm - 32)},
             {kSecondForm, kAvixForm}},
            Concat({{"00000000:   RIFF 2147483628", "00000008:     AVI ",
                     "0000000C:       LIST 2147483616", "00000014:       movi",
                     "00000018:       00dc 2147483604 .. video chunk - compressed DIB",
                     "7FFFFFF4:         RIFF 60", "7FFFFFFC:           AVIX",
                     "80000000:       LIST 48", "80000008:       movi",
                     "8000000C:       01wb 4 .. audio chunk",
                     "80000018:       ix00 24 .. video/audio chunk index table"},
                    kStandardIndexLines,
                    {""}})},
        LargeFileCase{
            "ChunksOnBothSidesOfFourGiB",
            kFourGiB + 8 + static_cast<int64_t>(kAboveFourGiB.size()),
            {{0, Header("RIFF", 0xFFFFFFFF) + "AVI " + Header("LIST", 0xFFFFFFF0) + "movi" +
                     Header("00dc", 0xFFFFFFD0)},
             {0xFFFFFFF0, Header("01wb", 16)},
             {kFourGiB + 8, kAboveFourGiB}},
            {"00000000:   RIFF 4294967295", "00000008:     AVI ", "0000000C:       LIST 4294967280",
             "00000014:       movi",
             "00000018:       00dc 4294967248 .. video chunk - compressed DIB",
             "FFFFFFF0:       01wb 16 .. audio chunk",
             "100000008:       00dc 5 .. video chunk - compressed DIB",
             "100000016:       idx1 32 .. video/audio chunk index table",
             "10000001E:         ckid: 00dc", "                    dwFlags: 16, AVIIF_KEYFRAME",
             "                    dwChunkOffset: 00000004",
             "                    dwChunkLength: -48", "10000002E:         ckid: 01wb",
             "                    dwFlags: 0", "                    dwChunkOffset: FFFFFFDC",
             "                    dwChunkLength: 16",
             "10000003E:       01wb 4294967295 .. audio chunk", ""}},
        LargeFileCase{
            "DecodersReadAcrossTwoGiB",
            kTwoGiB + 16,
            {{0, Header("00dc", 0x7FFFFFE8)},
             {0x7FFFFFF0, Header("JUNK", 24) + "RIFF" + Zeros(16) + "last"}},
            {"00000000: 00dc 2147483624 .. video chunk - compressed DIB", "7FFFFFF0:       JUNK 24",
             "                   52 49 46 46 00 00 00 00 00 00 00 00 00 00 00 00"
             "   RIFF............",
             "                   00 00 00 00 6C 61 73 74                        "
             "   ....last",
             ""}}),
    [](const testing::TestParamInfo<LargeFileCase>& info) { return std::string(info.param.name); });

// An OpenDML capture of about 20 GiB: a RIFF AVI form, then twenty RIFF AVIX forms of 1 GiB,
// each with its own standard index.
TEST(LargeFiles, TwentyGiBOfAvixForms) {
  constexpr int kForms = 20;
  constexpr uint32_t kFrame = (1u << 30) - 64;  // each form then takes exactly 1 GiB
  const std::string first = Riff("AVI ", List("movi", Chunk("00dc", "ab")));
  std::vector<TestFiles::Piece> pieces = {{0, first}};
  int64_t at = static_cast<int64_t>(first.size());
  for (int form = 0; form < kForms; ++form) {
    const std::string index = Chunk("ix00", kStandardIndex);
    const uint32_t listSize = 4 + 8 + kFrame + static_cast<uint32_t>(index.size());
    pieces.push_back({at, Header("RIFF", listSize + 12) + "AVIX" + Header("LIST", listSize) +
                              "movi" + Header("00dc", kFrame)});
    pieces.push_back({at + 32 + kFrame, index});
    at += 20 + listSize;
  }
  ASSERT_EQ(at, static_cast<int64_t>(first.size()) + kForms * (int64_t{1} << 30));
  ScanRun run;
  const std::string path = run.files.WriteSparse("capture.avi", at, pieces);
  EXPECT_EQ(run.scanner.ScanFile(path).end, ScanEnd::Finished);

  // The first form gives five lines; every AVIX form a RIFF, AVIX, LIST, movi, 00dc and ix00
  // line and the index's five fields.
  const Lines& lines = run.host.lines;
  ASSERT_EQ(lines.size(), 5u + kForms * 11u + 1u);
  const Lines lastForm(lines.end() - 12, lines.end());
  EXPECT_EQ(Joined(lastForm),
            Joined(Concat({{"4C0000022:         RIFF 1073741816", "4C000002A:           AVIX",
                            "4C000002E:       LIST 1073741804", "4C0000036:       movi",
                            "4C000003A:       00dc 1073741760 .. video chunk - compressed DIB",
                            "500000002:       ix00 24 .. video/audio chunk index table"},
                           kStandardIndexLines,
                           {""}})));
}

}  // namespace
