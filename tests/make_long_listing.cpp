// Writes an AVI whose listing with "Show Index Table" runs to about 930,000 lines: a movi
// list of 186,000 empty chunks and an idx1 with an entry for each, as a long capture has.
// Usage: make_long_listing FILE

#include <cstdio>
#include <string>

#include "RiffBuilder.h"

using namespace riff;

int main(int argc, char** argv) {
  if (argc != 2) return 64;
  constexpr uint32_t kChunks = 186000;
  std::string movi, index;
  for (uint32_t i = 0; i < kChunks; ++i) {
    const char* id = i % 3 == 2 ? "01wb" : "00dc";
    movi += Chunk(id, "");
    index += std::string(id) + Le32(i % 3 == 0 ? 0x10 : 0) + Le32(4 + 8 * i) + Le32(0);
  }
  const std::string file = Riff("AVI ", List("movi", movi) + Chunk("idx1", index));
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 1;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}
