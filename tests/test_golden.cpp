// Whole listings of small files written by ffmpeg (tests/data/make-fixtures.sh), compared
// with golden listings that were checked by hand against the published record layouts. The
// listing is rendered as brisquen-list prints it, so a failure reads as a diff of two files.

#include <gtest/gtest.h>

#include "GoldenFiles.h"
#include "RecordingHost.h"
#include "ScanTestSupport.h"
#include "scanner/ChunkScanner.h"

using namespace brisquen;

namespace {

class GoldenListings : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenListings, MatchTheCheckedListing) {
  RecordingHost host;
  host.showJunk = GetParam().showJunk;
  host.showIndexTable = GetParam().showIndexTable;
  ChunkScanner scanner(host);
  scanner.ScanFile(DataPath(GetParam().file));
  const std::string listing = RenderedAsText(host.lines);
  const std::string golden = ReadWhole(DataPath(GetParam().golden));
  ASSERT_FALSE(golden.empty()) << GetParam().golden;
  EXPECT_EQ(listing, golden);
}

INSTANTIATE_TEST_SUITE_P(Ffmpeg, GoldenListings, testing::ValuesIn(kGoldenCases),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                           return TestNameOf(info.param);
                         });

}  // namespace
