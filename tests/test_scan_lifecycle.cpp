// How a scan begins and ends: names, failing file operations, Stop, and a scan started while
// another runs.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "RiffBuilder.h"
#include "ScanTestSupport.h"

using namespace brisquen;

using namespace riff;
using Lines = std::vector<std::string>;

namespace {

TEST(ScanNames, BlanksAroundTheNameAreTrimmed) {
  ScanRun run;
  const std::string path = run.files.Write("f.avi", kTwoChunks);
  run.scanner.ScanFile(" \t" + path + " \r\n");
  EXPECT_EQ(run.host.shownName, path);
  EXPECT_EQ(run.host.lines, kTwoChunksListing);
}

TEST(ScanNames, BlankNameDoesNothing) {
  ScanRun run;
  run.host.lines = {"earlier"};
  run.scanner.ScanFile(" \t ");
  EXPECT_EQ(run.host.lines, Lines{"earlier"});
  EXPECT_EQ(run.host.shownName, "");
}

TEST(ScanNames, MissingFileAndDirectoryKeepTheListing) {
  ScanRun run;
  run.List(kTwoChunks);
  for (const std::string& name : {run.files.PathOf("missing.avi"), run.files.PathOf("")}) {
    run.host.shownName = "unchanged";
    run.scanner.ScanFile(name);
    EXPECT_EQ(run.host.lines.back(), "          File does not exist") << name;
    EXPECT_EQ(run.host.shownName, "unchanged");
  }
  EXPECT_EQ(run.host.lines.size(), kTwoChunksListing.size() + 2);
}

TEST(ScanNames, FifoAndSocketAreNotOpened) {
  ScanRun run;
  const std::string fifo = run.files.PathOf("fifo.avi");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string socketPath = run.files.PathOf("s.avi");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  // Character devices such as these never end: nothing may be read from them.
  for (const std::string& name :
       {fifo, socketPath, std::string("/dev/zero"), std::string("/dev/urandom")}) {
    run.host.lines = {"earlier"};
    run.scanner.ScanFile(name);  // a FIFO without a writer would block an ordinary open
    EXPECT_EQ(run.host.lines, Lines{"          Could not open the file"}) << name;
    EXPECT_EQ(run.host.shownName, name);
  }
  ::close(sock);
}

// The file layer fails at a chosen place; each failure has its own line and closes the file.
// A pass queries the position at its start, reads the id and the size, and queries the
// position after each read.
class FileFaultTable : public testing::TestWithParam<ListingCase> {};

TEST_P(FileFaultTable, EndsTheWalkWithItsLine) {
  ExpectListing(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Scan, FileFaultTable,
    testing::Values(ListingCase{.name = "ReadOfAnId",
                                .bytes = kTwoChunks,
                                .expected = {"          Read error"},
                                .faults = {.readCovering = 0}},
                    ListingCase{.name = "ReadOfASize",
                                .bytes = Chunk("JUNK", ""),
                                .expected = {"                Read error"},
                                .faults = {.readCovering = 4}},
                    ListingCase{.name = "PositionAtTheStartOfAPass",
                                .bytes = kTwoChunks,
                                .expected = {"FFFFFFFF: FilePos error"},
                                .faults = {.positionFrom = 0}},
                    ListingCase{.name = "PositionAfterAnId",
                                .bytes = kTwoChunks,
                                .expected = {"          FilePos error"},
                                .faults = {.positionFrom = 4}},
                    // The step's query follows the id's at the same offset.
                    ListingCase{.name = "PositionBeforeAStep",
                                .bytes = Zeros(8),
                                .expected = {"00000004: FilePos error"},
                                .faults = {.positionFrom = 4, .positionsLetThrough = 1}},
                    ListingCase{.name = "SeekOfAJump",
                                .bytes = kTwoChunks,
                                .expected = {"00000000: 00dc 2 .. video chunk - compressed DIB",
                                             "          Seek error"},
                                .faults = {.seekFrom = 8}},
                    ListingCase{.name = "SeekOfAStep",
                                .bytes = Zeros(8),
                                .expected = {"          Seek error"},
                                .faults = {.seekFrom = 4}}),
    ListingCaseName);

TEST(ScanStop, FinishesAfterTheChunkInHand) {
  ScanRun run;
  run.host.onEvents = [&] { run.scanner.RequestStop(); };
  EXPECT_EQ(run.List(kTwoChunks), (Lines{kTwoChunksListing[0], ""}));
  EXPECT_FALSE(run.scanner.State().AviFile.IsOpen());
}

TEST(ScanStop, AStopWhileNoScanRunsIsForgotten) {
  ScanRun run;
  run.scanner.RequestStop();
  EXPECT_EQ(run.List(kTwoChunks), kTwoChunksListing);
}

TEST(ScanStop, StepsOverManyBytesHandEventsOverEveryPass) {
  ScanRun run;
  run.List(NoIdBytes(1000));
  EXPECT_EQ(run.host.eventRounds, 997);
}

// A scan started from an event handled during a walk replaces it: the listing is the new
// file's alone, with one closing line, and the first file is not read again.
TEST(ScanReplacement, ANewScanReplacesTheRunningOne) {
  ScanRun run;
  const std::string second = run.files.Write("second.avi", Chunk("01wb", ""));
  bool started = false;
  run.host.onEvents = [&] {
    if (started) return;
    started = true;
    run.scanner.ScanFile(second);
    EXPECT_FALSE(run.scanner.State().AviFile.IsOpen());
  };
  run.List(kTwoChunks + kTwoChunks);
  EXPECT_EQ(run.host.lines, (Lines{"00000000: 01wb 0 .. audio chunk", ""}));
  EXPECT_EQ(run.host.shownName, second);
  EXPECT_FALSE(run.scanner.State().AviFile.IsOpen());
}

// Long decoders let the window work between their lines: a scan started there replaces the
// running one in the middle of its chunk, whose remaining lines never appear.
TEST(ScanReplacement, ANewScanDuringALongChunkReplacesIt) {
  for (const bool junk : {true, false}) {
    ScanRun run;
    run.host.showJunk = run.host.showIndexTable = true;
    const std::string second = run.files.Write("second.avi", Chunk("01wb", ""));
    run.host.onEvents = [&] {
      if (run.host.eventRounds == 2) run.scanner.ScanFile(second);
    };
    run.List(junk ? Chunk("JUNK", Zeros(160)) : Chunk("idx1", Zeros(160)));
    EXPECT_EQ(run.host.lines, (Lines{"00000000: 01wb 0 .. audio chunk", ""})) << junk;
    EXPECT_FALSE(run.scanner.State().AviFile.IsOpen());
  }
}

TEST(ScanStop, ALongChunkIsCompletedBeforeTheClosingLine) {
  ScanRun run;
  run.host.showJunk = true;
  run.host.onEvents = [&] { run.scanner.RequestStop(); };
  run.List(Chunk("JUNK", Zeros(160)) + Chunk("01wb", ""));
  ASSERT_EQ(run.host.lines.size(), 12u);  // the chunk line, ten dump lines, the closing line
  EXPECT_EQ(run.host.lines.back(), "");
}

TEST(ScanReplacement, AMissingFileEndsTheRunningScanToo) {
  ScanRun run;
  bool started = false;
  run.host.onEvents = [&] {
    if (started) return;
    started = true;
    run.scanner.ScanFile(run.files.PathOf("missing.avi"));
  };
  run.List(kTwoChunks);
  EXPECT_EQ(run.host.lines, (Lines{kTwoChunksListing[0], "          File does not exist"}));
  EXPECT_FALSE(run.scanner.State().AviFile.IsOpen());
}

TEST(ScanReplacement, ABlankNameLeavesTheRunningScanAlone) {
  ScanRun run;
  run.host.onEvents = [&] { run.scanner.ScanFile("  "); };
  EXPECT_EQ(run.List(kTwoChunks), kTwoChunksListing);
}

}  // namespace
