// Writes the generated workloads: 8 MiB of bytes in which no four form an id the walk knows,
// a small AVI holding one JUNK chunk of 16 MiB (both seeded, so every run sees the same), and
// two files of a RIFF header and then "hdrl" over and over, 64 KiB and 256 KiB long, whose
// listings indent each line two spaces deeper than the one before.
// Usage: make_workloads DIR

#include <cstdint>
#include <cstdio>
#include <string>

namespace {
uint32_t Next(uint32_t& state) {
  return state = state * 1664525u + 1013904223u;
}

void Le32(std::FILE* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), out);
}

bool WriteNoIdBytes(const std::string& path) {
  // Digits and the letters q to z spell no id the walk knows and hold no zero byte, so every
  // four of them are looked up before the walk steps on.
  static constexpr char kAlphabet[] = "0123456789qrsuvwyz";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  uint32_t state = 1;
  for (int i = 0; i < 8 << 20; ++i)
    std::fputc(kAlphabet[(Next(state) >> 24) % (sizeof kAlphabet - 1)], out);
  return std::fclose(out) == 0;
}

bool WriteJunkAvi(const std::string& path) {
  constexpr uint32_t kJunk = 16 << 20;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  std::fputs("RIFF", out);
  Le32(out, 4 + 8 + kJunk);
  std::fputs("AVI JUNK", out);
  Le32(out, kJunk);
  uint32_t state = 7;
  for (uint32_t i = 0; i < kJunk; ++i) std::fputc(static_cast<int>(Next(state) >> 24), out);
  return std::fclose(out) == 0;
}
// "RIFF", the size of the rest, then "hdrl" to the end: every id a list type one level deeper.
bool WriteRepeatedHdrl(const std::string& path, uint32_t bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  std::fputs("RIFF", out);
  Le32(out, bytes - 8);
  for (uint32_t i = 0; i < (bytes - 8) / 4; ++i) std::fputs("hdrl", out);
  return std::fclose(out) == 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 64;
  const std::string dir = argv[1];
  return WriteNoIdBytes(dir + "/noise.bin") && WriteJunkAvi(dir + "/junk.avi") &&
                 WriteRepeatedHdrl(dir + "/hdrl-64k.avi", 64 << 10) &&
                 WriteRepeatedHdrl(dir + "/hdrl-256k.avi", 256 << 10)
             ? 0
             : 1;
}
