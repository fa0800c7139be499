// How a scan begins and ends: names, failing file operations, Stop, and a scan started while
// another runs.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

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

// The result says why as the system said it, for brisquen-list to tell without looking again.
TEST(ScanNames, MissingFileAndDirectoryKeepTheListing) {
  ScanRun run;
  run.List(kTwoChunks);
  const struct {
    std::string name;
    int osError;
    const char* why;
  } cases[] = {{run.files.PathOf("missing.avi"), ENOENT, "No such file or directory"},
               {run.files.PathOf(""), EISDIR, "Is a directory"},
               {run.files.PathOf("f.avi") + "/x.avi", ENOTDIR, "Not a directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run.host.shownName = "unchanged";
    const ScanResult result = run.scanner.ScanFile(c.name);
    EXPECT_EQ(run.host.lines.back(), "          File does not exist");
    EXPECT_EQ(run.host.shownName, "unchanged");
    EXPECT_EQ(result.end, ScanEnd::ErrorLine);
    EXPECT_EQ(result.cause, ErrorLineCause::FileDoesNotExist);
    EXPECT_EQ(result.osError, c.osError);
    EXPECT_EQ(result.error, c.why);
  }
  EXPECT_EQ(run.host.lines.size(), kTwoChunksListing.size() + std::size(cases));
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

  // Character devices such as these never end: nothing may be read from them. A socket
  // refuses the open itself; the others open and are then found to be no regular file.
  const struct {
    std::string name;
    int osError;
    const char* why;
  } cases[] = {{fifo, 0, "Is a FIFO, not a regular file"},
               {socketPath, ENXIO, "Is a socket, not a regular file"},
               {"/dev/zero", 0, "Is a character device, not a regular file"},
               {"/dev/urandom", 0, "Is a character device, not a regular file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run.host.lines = {"earlier"};
    // A FIFO without a writer would block an ordinary open.
    const ScanResult result = run.scanner.ScanFile(c.name);
    EXPECT_EQ(run.host.lines, Lines{"          Could not open the file"});
    EXPECT_EQ(run.host.shownName, c.name);
    EXPECT_EQ(result.end, ScanEnd::ErrorLine);
    EXPECT_EQ(result.cause, ErrorLineCause::CouldNotOpen);
    EXPECT_EQ(result.osError, c.osError);
    EXPECT_EQ(result.error, c.why);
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
                                .faults = {.readCovering = 0},
                                .cause = ErrorLineCause::ReadError},
                    ListingCase{.name = "ReadOfASize",
                                .bytes = Chunk("JUNK", ""),
                                .expected = {"                Read error"},
                                .faults = {.readCovering = 4},
                                .cause = ErrorLineCause::ReadError},
                    ListingCase{.name = "PositionAtTheStartOfAPass",
                                .bytes = kTwoChunks,
                                .expected = {"FFFFFFFF: FilePos error"},
                                .faults = {.positionFrom = 0},
                                .cause = ErrorLineCause::FilePosError},
                    ListingCase{.name = "PositionAfterAnId",
                                .bytes = kTwoChunks,
                                .expected = {"          FilePos error"},
                                .faults = {.positionFrom = 4},
                                .cause = ErrorLineCause::FilePosError},
                    // The step's query follows the id's at the same offset.
                    ListingCase{.name = "PositionBeforeAStep",
                                .bytes = Zeros(8),
                                .expected = {"00000004: FilePos error"},
                                .faults = {.positionFrom = 4, .positionsLetThrough = 1},
                                .cause = ErrorLineCause::FilePosError},
                    ListingCase{.name = "SeekOfAJump",
                                .bytes = kTwoChunks,
                                .expected = {"00000000: 00dc 2 .. video chunk - compressed DIB",
                                             "          Seek error"},
                                .faults = {.seekFrom = 8},
                                .cause = ErrorLineCause::SeekError},
                    ListingCase{.name = "SeekOfAStep",
                                .bytes = Zeros(8),
                                .expected = {"          Seek error"},
                                .faults = {.seekFrom = 4},
                                .cause = ErrorLineCause::SeekError}),
    ListingCaseName);

// Files that end before what they promise, and a host that takes no more lines: a refused
// line ends the walk whichever line it was, as the listing does not hold it.
TEST(ScanErrorLines, TheResultNamesTheLineThatEndedTheWalk) {
  const struct {
    const char* what;
    std::string bytes;
    size_t hostTakes;
    Lines expected;
    ErrorLineCause cause;
  } cases[] = {
      {"an id cut short", "00d", SIZE_MAX, {"          Read error"}, ErrorLineCause::ReadError},
      {"an idx1 entry cut short",
       Chunk("idx1", std::string(16, 'x')).substr(0, 16),
       SIZE_MAX,
       {"00000000:       idx1 16 .. video/audio chunk index table",
        std::string(20, ' ') + "Read error"},
       ErrorLineCause::ReadError},
      {"the error line refused", "00d", 0, {}, ErrorLineCause::HostRefused},
      {"a chunk line refused", kTwoChunks, 1, {kTwoChunksListing[0]}, ErrorLineCause::HostRefused},
      {"the closing line refused",
       kTwoChunks,
       2,
       {kTwoChunksListing[0], kTwoChunksListing[1]},
       ErrorLineCause::HostRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScanRun run;
    run.host.showIndexTable = true;
    run.host.takesAtMost = c.hostTakes;
    const ScanResult result = run.scanner.ScanFile(run.files.Write("f.avi", c.bytes));
    EXPECT_EQ(run.host.lines, c.expected);
    EXPECT_EQ(result.end, ScanEnd::ErrorLine);
    EXPECT_EQ(result.cause, c.cause);
    EXPECT_EQ(result.osError, 0);
    EXPECT_FALSE(run.scanner.FileOpen());
  }
}

TEST(ScanStop, FinishesAfterTheChunkInHand) {
  ScanRun run;
  run.host.onEvents = [&] { run.scanner.RequestStop(); };
  EXPECT_EQ(run.List(kTwoChunks), (Lines{kTwoChunksListing[0], ""}));
  EXPECT_FALSE(run.scanner.FileOpen());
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
    EXPECT_FALSE(run.scanner.FileOpen());
  };
  run.List(kTwoChunks + kTwoChunks);
  EXPECT_EQ(run.host.lines, (Lines{"00000000: 01wb 0 .. audio chunk", ""}));
  EXPECT_EQ(run.host.shownName, second);
  EXPECT_FALSE(run.scanner.FileOpen());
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
    EXPECT_FALSE(run.scanner.FileOpen());
  }
}

// "Stop" pressed inside a long dump (a huge JUNK shown in hex, a long idx1 shown entry by
// entry) ends it after the line in hand: the walk then finishes as a stopped walk does, with
// the closing line, and nothing after the chunk is read.
TEST(ScanStop, ALongChunkEndsAtTheLineWhereStopWasPressed) {
  struct StopCase {
    const char* what;
    std::string chunk;
    size_t linesBeforeStop;  // the chunk line and the body's lines written before the stop
  };
  const StopCase cases[] = {
      {"JUNK in hex", Chunk("JUNK", Zeros(160)), 2},   // the chunk line, one dump line
      {"idx1 entries", Chunk("idx1", Zeros(160)), 5},  // the chunk line, one entry's four
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScanRun run;
    run.host.showJunk = run.host.showIndexTable = true;
    run.host.onEvents = [&] { run.scanner.RequestStop(); };
    ScanRun whole;
    whole.host.showJunk = whole.host.showIndexTable = true;
    whole.List(c.chunk + Chunk("01wb", ""));
    run.List(c.chunk + Chunk("01wb", ""));
    Lines expected(whole.host.lines.begin(),
                   whole.host.lines.begin() + static_cast<std::ptrdiff_t>(c.linesBeforeStop));
    expected.push_back("");
    EXPECT_EQ(run.host.lines, expected);
    EXPECT_FALSE(run.scanner.FileOpen());
  }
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
  EXPECT_FALSE(run.scanner.FileOpen());
}

TEST(ScanReplacement, ABlankNameLeavesTheRunningScanAlone) {
  ScanRun run;
  run.host.onEvents = [&] { run.scanner.ScanFile("  "); };
  EXPECT_EQ(run.List(kTwoChunks), kTwoChunksListing);
}

}  // namespace
