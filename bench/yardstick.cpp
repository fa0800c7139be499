// The yardstick: the plainest buffered walk of a RIFF file that still does what a listing
// needs. It reads each header, writes offset and id (and, with --index, the entries of idx1),
// and steps one byte at a time over bytes that form no id it knows. Every benchmark figure is
// a ratio to it, measured in the same run.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
struct Reader {
  std::FILE* file;
  std::vector<unsigned char> buffer = std::vector<unsigned char>(1 << 16);
  int64_t start = 0, length = 0, position = 0;

  bool Read(void* out, int64_t count) {
    if (position < start || position + count > start + length) {
      std::fseek(file, static_cast<long>(position), SEEK_SET);
      start = position;
      length = static_cast<int64_t>(std::fread(buffer.data(), 1, buffer.size(), file));
      if (count > length) return false;
    }
    std::memcpy(out, buffer.data() + (position - start), static_cast<size_t>(count));
    position += count;
    return true;
  }
};

constexpr uint32_t Code(const char (&name)[5]) {
  return uint32_t(uint8_t(name[0])) | uint32_t(uint8_t(name[1])) << 8 |
         uint32_t(uint8_t(name[2])) << 16 | uint32_t(uint8_t(name[3])) << 24;
}
uint32_t Le32(const unsigned char* b) {
  return b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24;
}
}  // namespace

int main(int argc, char** argv) {
  const bool index = argc > 2 && std::strcmp(argv[2], "--index") == 0;
  Reader in{std::fopen(argv[1], "rb")};
  if (in.file == nullptr) return 1;
  char id[4];
  uint32_t code;
  unsigned char size[4], entry[16];
  while (in.Read(id, 4)) {
    const int64_t at = in.position - 4;
    std::memcpy(&code, id, 4);
    const uint32_t tail = code & 0xFFFF0000u;
    const bool list = code == Code("RIFF") || code == Code("LIST");
    const bool type = code == Code("AVI ") || code == Code("hdrl") || code == Code("strl") ||
                      code == Code("movi");
    const bool chunk = code == Code("avih") || code == Code("strh") || code == Code("strf") ||
                       code == Code("JUNK") || code == Code("idx1") || code == Code("INAM") ||
                       code == Code("ISFT") || tail == (Code("00dc") & 0xFFFF0000u) ||
                       tail == (Code("00wb") & 0xFFFF0000u);
    if (!list && !type && !chunk) {
      in.position -= 3;
      continue;
    }
    if (type) {
      std::printf("%08X: %.4s\n", static_cast<unsigned>(at), id);
      continue;
    }
    if (!in.Read(size, 4)) break;
    std::printf("%08X: %.4s %u\n", static_cast<unsigned>(at), id, Le32(size));
    if (list) continue;
    const int64_t end = in.position + ((int64_t{Le32(size)} + 1) & ~int64_t{1});
    if (index && code == Code("idx1")) {
      while (in.position + 16 <= end && in.Read(entry, 16))
        std::printf("%08X: ckid: %.4s\n dwFlags: %d\n dwChunkOffset: %08X\n dwChunkLength: %d\n",
                    static_cast<unsigned>(in.position - 16), entry, int(Le32(entry + 4)),
                    Le32(entry + 8), int(Le32(entry + 12)));
    }
    in.position = end;
  }
  std::printf("\n");
  return 0;
}
