// Files that another program changes while the walk reads them: cut short below the walk,
// grown, or replaced. The walk ends with its usual lines or goes on, never loops, and leaves
// the file closed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "RiffBuilder.h"
#include "ScanTestSupport.h"

using namespace brisquen;

using namespace riff;
using Lines = std::vector<std::string>;

namespace {

void Truncate(const std::string& path, off_t size) {
  ASSERT_EQ(::truncate(path.c_str(), size), 0) << path;
}

void Append(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::app)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The change is made once, where the window would handle its events after the first pass.
struct ChangeCase {
  const char* name;
  friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  bool showJunk;
  std::function<void(ScanRun& run, const std::string& path)> change;
  Lines expected;
};

class ChangeDuringScan : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeDuringScan, EndsWithItsUsualLines) {
  ScanRun run;
  run.host.showJunk = GetParam().showJunk;
  const std::string path = run.files.Write("f.avi", GetParam().bytes);
  run.host.onEvents = [&] {
    if (run.host.eventRounds == 1) GetParam().change(run, path);
  };
  run.scanner.ScanFile(path);
  EXPECT_EQ(Joined(run.host.lines), Joined(GetParam().expected));
  EXPECT_FALSE(run.scanner.FileOpen());
  EXPECT_FALSE(run.scanner.Scanning());
  // Every pass moved the walk on by one byte at least, in the file as it was first read.
  EXPECT_LE(run.host.eventRounds, static_cast<int>(GetParam().bytes.size()));
}

// The file layer reads ahead a window of 64 KiB: bytes already in it are listed as they were
// read, and the cut shows where the walk reads past them.
INSTANTIATE_TEST_SUITE_P(
    Scan, ChangeDuringScan,
    testing::Values(ChangeCase{"CutBelowTheNextChunk",
                               Chunk("JUNK", Zeros(100000)) + kTwoChunks,
                               false,
                               [](ScanRun&, const std::string& path) { Truncate(path, 50); },
                               {"00000000:       JUNK 100000", "                Read error"}},
                    ChangeCase{"CutInsideABodyThatIsShown",
                               Chunk("00dc", "ab") + Chunk("JUNK", NoIdBytes(40)),
                               true,
                               [](ScanRun&, const std::string& path) { Truncate(path, 20); },
                               {"00000000: 00dc 2 .. video chunk - compressed DIB",
                                "0000000A:       JUNK 40", "                  Read error", ""}},
                    ChangeCase{"CutToNothingWhileStepping",
                               NoIdBytes(200000),
                               false,
                               [](ScanRun&, const std::string& path) { Truncate(path, 0); },
                               {"          Read error"}},
                    ChangeCase{"GrownAfterTheLastChunk", Chunk("00dc", "ab"), false,
                               [](ScanRun&, const std::string& path) {
                                 Append(path, Chunk("01wb", "cd"));
                               },
                               kTwoChunksListing},
                    ChangeCase{"ReplacedByAnotherFile", kTwoChunks, false,
                               [](ScanRun& run, const std::string& path) {
                                 const std::string other =
                                     run.files.Write("other.avi", Chunk("JUNK", "new"));
                                 ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
                               },
                               // The open file is still the one the scan began on.
                               kTwoChunksListing}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// A file that grows on every pass never reaches its end; "Stop" still ends the walk.
TEST(ChangeDuringScan, AFileGrowingOnEveryPassEndsAtStop) {
  ScanRun run;
  const std::string path = run.files.Write("f.avi", Chunk("01wb", "cd"));
  run.host.onEvents = [&] {
    if (run.host.eventRounds == 50) {
      run.scanner.RequestStop();
      return;
    }
    Append(path, Chunk("01wb", "cd"));
  };
  run.scanner.ScanFile(path);
  ASSERT_EQ(run.host.lines.size(), 51u);
  EXPECT_EQ(run.host.lines[49], "000001EA: 01wb 2 .. audio chunk");
  EXPECT_EQ(run.host.lines.back(), "");
  EXPECT_FALSE(run.scanner.FileOpen());
}

}  // namespace
