// Whole listings of small files written by ffmpeg (tests/data/make-fixtures.sh), compared
// with golden listings that were checked by hand against the published record layouts. The
// listing is rendered as brisquen-list prints it, so a failure reads as a diff of two files.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "RecordingHost.h"
#include "platform/Charset1252.h"
#include "scanner/ChunkScanner.h"

namespace {

struct GoldenCase {
  const char* file;
  const char* golden;
  bool showJunk;
  bool showIndexTable;
  friend void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.golden; }
};

std::string DataPath(std::string_view name) {
  return std::string(BRISQUEN_TEST_DATA "/") + std::string(name);
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class GoldenListings : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenListings, MatchTheCheckedListing) {
  RecordingHost host;
  host.showJunk = GetParam().showJunk;
  host.showIndexTable = GetParam().showIndexTable;
  ChunkScanner scanner(host);
  scanner.ScanFile(DataPath(GetParam().file));
  std::string listing;
  for (const std::string& line : host.lines) {
    AppendLineAsUtf8(listing, line);
    listing += '\n';
  }
  const std::string golden = ReadWhole(DataPath(GetParam().golden));
  ASSERT_FALSE(golden.empty()) << GetParam().golden;
  EXPECT_EQ(listing, golden);
}

INSTANTIATE_TEST_SUITE_P(
    Ffmpeg, GoldenListings,
    testing::Values(GoldenCase{"video-pcm.avi", "video-pcm.index.golden", false, true},
                    GoldenCase{"palette.avi", "palette.golden", false, false},
                    GoldenCase{"audio-only.avi", "audio-only.index.golden", false, true},
                    GoldenCase{"info-tags.avi", "info-tags.golden", false, false},
                    GoldenCase{"info-tags.avi", "info-tags.junk.index.golden", true, true}),
    [](const testing::TestParamInfo<GoldenCase>& info) {
      std::string name = info.param.golden;
      name.resize(name.size() - std::string_view(".golden").size());
      for (char& c : name)
        if (c == '-' || c == '.') c = '_';
      return name;
    });

}  // namespace
