// Holes of a sparse file read as the zeros they are, without being read: the listing's walk,
// the structure reading and the mending's plan give what they give for the same zeros written
// out, and a read failure planted in the middle of the hole is never met.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "AviFixtures.h"
#include "RiffBuilder.h"
#include "ScanTestSupport.h"
#include "StructureTestSupport.h"
#include "mend/MendPlan.h"
#include "platform/FileFaults.h"

using namespace brisquen;
using namespace riff;

namespace {

constexpr int64_t kHole = int64_t{8} << 20;
constexpr int64_t kBlock = 4096;  // holes begin and end on blocks of the file system

// Pieces of data in a file of `size` bytes: written sparse, the rest is holes; written
// out, the rest is zeros.
struct HoleCase {
  const char* name;
  friend void PrintTo(const HoleCase& c, std::ostream* os) { *os << c.name; }
  std::vector<TestFiles::Piece> pieces;
  int64_t size;
  int64_t holeAt;  // a byte in the middle of a hole
};

std::string Dense(const HoleCase& c) {
  std::string bytes(static_cast<size_t>(c.size), '\0');
  for (const TestFiles::Piece& piece : c.pieces)
    bytes.replace(static_cast<size_t>(piece.offset), piece.bytes.size(), piece.bytes);
  return bytes;
}

// The two files of a case; empty when the file system keeps no hole at holeAt.
struct TwoFiles {
  TestFiles files;
  std::string sparse, dense;
  explicit TwoFiles(const HoleCase& c) {
    sparse = files.WriteSparse("sparse.avi", c.size, c.pieces);
    dense = files.Write("dense.avi", Dense(c));
    const int fd = ::open(sparse.c_str(), O_RDONLY | O_CLOEXEC);
    const off_t data = ::lseek(fd, c.holeAt, SEEK_DATA);
    if (data >= 0 && data <= c.holeAt) sparse.clear();
    ::close(fd);
  }
};

// A read fails if it takes in the byte in the middle of the hole.
FileFaults FailingInTheHole(const HoleCase& c) {
  return {.readCovering = c.holeAt};
}

const std::string kSound = avi::SoundAvi();
const auto kSoundEnd = static_cast<int64_t>(kSound.size());
// A form whose movi list runs on into a hole: its chunks first, then nothing.
const std::string kOpenMovi =
    Header("RIFF", 12 + kHole) + "AVI " + Header("LIST", kHole) + "movi" + Chunk("01wb", "abcd");

class Holes : public testing::TestWithParam<HoleCase> {};

TEST_P(Holes, TheWalkStepsOverThemWithTheLinesOfZeros) {
  TwoFiles two(GetParam());
  if (two.sparse.empty()) GTEST_SKIP() << "the file system here makes no holes";
  for (const bool options : {false, true}) {
    ScanRun dense, sparse;
    dense.host.showJunk = dense.host.showIndexTable = options;
    sparse.host.showJunk = sparse.host.showIndexTable = options;
    const ScanResult denseEnd = dense.scanner.ScanFile(two.dense);
    FileFaults faults = FailingInTheHole(GetParam());
    sparse.scanner.PlanFileFaults(&faults);
    const ScanResult sparseEnd = sparse.scanner.ScanFile(two.sparse);
    EXPECT_EQ(Joined(sparse.host.lines), Joined(dense.host.lines));
    EXPECT_EQ(sparseEnd.end, denseEnd.end);
    EXPECT_FALSE(faults.readFailed);
  }
}

TEST_P(Holes, TheStructureReadingAndTheMendingTakeThemAsZeros) {
  TwoFiles two(GetParam());
  if (two.sparse.empty()) GTEST_SKIP() << "the file system here makes no holes";
  const auto readAndPlan = [](const std::string& path, FileFaults* faults) {
    TByteFile file;
    EXPECT_TRUE(file.Open(path));
    file.SetFaults(faults);
    const StructureResult reading = ReadStructure(file);
    EXPECT_EQ(reading.end, ReadEnd::Finished);
    std::vector<std::string> lines = TreeLines(reading.tree);
    for (const std::string& finding : FindingLines(reading.findings)) lines.push_back(finding);
    SizedFile sized(file, reading.fileSize);
    const MendInput input{reading.tree, sized};
    for (const uint32_t form : AviForms(reading.tree)) {
      const MendPlan plan = PlanMend(input, form);
      for (const MendAction& action : plan.actions)
        lines.push_back(std::to_string(action.offset) + " " + action.message);
      lines.push_back(plan.verdict == MendPlan::Verdict::Mend ? MendSummary(plan) : plan.whyNot);
    }
    return lines;
  };
  FileFaults faults = FailingInTheHole(GetParam());
  EXPECT_EQ(Joined(readAndPlan(two.sparse, &faults)), Joined(readAndPlan(two.dense, nullptr)));
  EXPECT_FALSE(faults.readFailed);
}

INSTANTIATE_TEST_SUITE_P(
    Sparse, Holes,
    testing::Values(
        // The shape of a recording whose space was set aside and never filled.
        HoleCase{"AfterTheForm", {{0, kSound}}, kSoundEnd + kHole, kSoundEnd + kHole / 2},
        HoleCase{"BeforeTheForm", {{kHole, kSound}}, kHole + kSoundEnd, kHole / 2},
        // Two files joined with space between them; the second begins on a block.
        HoleCase{"BetweenTwoForms",
                 {{0, kSound}, {kHole, kSound}},
                 kHole + kSoundEnd,
                 kHole / 2 + kBlock},
        // The last bytes of the file are data, three of them: fewer than an id.
        HoleCase{"BeforeTheLastBytes",
                 {{0, kSound}, {kHole + kBlock - 3, "JUN"}},
                 kHole + kBlock,
                 kHole / 2},
        HoleCase{"InsideAList", {{0, kOpenMovi}}, 20 + kHole, kHole / 2}),
    [](const testing::TestParamInfo<HoleCase>& info) { return std::string(info.param.name); });

}  // namespace
