// Scans, reads the structure of and mends every file of the folders (or the files) named, with
// the checks of the fuzzers, in a build without libFuzzer: the corpus runs once more under the
// sanitizers of an ordinary build.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MendInput.h"
#include "ScanInput.h"
#include "StructureInput.h"
#include "TreeModelInput.h"

namespace fs = std::filesystem;

namespace {
bool Replay(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return false;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  ScanInput(data, bytes.size());
  ReadStructureInput(data, bytes.size());
  WalkTreeModelInput(data, bytes.size());
  MendFuzzInput(data, bytes.size());
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: brisquen_fuzz_replay FOLDER_OR_FILE...\n", stderr);
    return 64;
  }
  size_t count = 0;
  for (int i = 1; i < argc; ++i) {
    const fs::path named(argv[i]);
    std::vector<fs::path> files;
    if (fs::is_directory(named)) {
      for (const fs::directory_entry& entry : fs::directory_iterator(named))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else {
      files.push_back(named);
    }
    for (const fs::path& file : files) {
      if (!Replay(file)) return 1;
      ++count;
    }
  }
  std::printf("scanned %zu files\n", count);
  return count > 0 ? 0 : 1;
}
