/*
 * Lists the golden cases and gives the helpers that find, read and name them.
 */
#include "GoldenFiles.h"

#include <fstream>
#include <iterator>

// A file may appear twice with different options, since test names come from the golden file.
const std::vector<GoldenCase> kGoldenCases = {
    GoldenCase{"video-pcm.avi", "video-pcm.index.golden", false, true},
    GoldenCase{"palette.avi", "palette.golden", false, false},
    GoldenCase{"audio-only.avi", "audio-only.index.golden", false, true},
    GoldenCase{"info-tags.avi", "info-tags.golden", false, false},
    GoldenCase{"info-tags.avi", "info-tags.junk.index.golden", true, true},
};

std::string DataPath(std::string_view name) {
  return std::string(BRISQUEN_TEST_DATA "/") + std::string(name);
}

std::string ReadWhole(const std::string& path) {
  // Binary mode keeps line ends untouched for byte comparison.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TestNameOf(const GoldenCase& golden) {
  std::string name = golden.golden;
  // Expects the ".golden" ending: "video-pcm.index.golden" becomes "video_pcm_index".
  name.resize(name.size() - std::string_view(".golden").size());
  for (char& c : name)
    if (c == '-' || c == '.') c = '_';
  return name;
}
