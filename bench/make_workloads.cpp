// Writes the generated workloads: 8 MiB of bytes in which no four form an id the walk knows,
// a small AVI holding one JUNK chunk of 16 MiB, both seeded so that every run sees the same,
// and a sparse OpenDML file of 20 GiB whose frames are holes.
// Usage: make_workloads DIR

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
// The bytes of a RIFF file built piece by piece at the positions they will have.
struct Pieces {
  std::string bytes;
  void Le16(uint16_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
  }
  void Le32(uint32_t value) {
    Le16(static_cast<uint16_t>(value));
    Le16(static_cast<uint16_t>(value >> 16));
  }
  void Le64(uint64_t value) {
    Le32(static_cast<uint32_t>(value));
    Le32(static_cast<uint32_t>(value >> 32));
  }
  void Id(const char* id) { bytes.append(id, 4); }
};

bool WriteAt(int fd, uint64_t offset, const std::string& bytes) {
  return ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
         static_cast<ssize_t>(bytes.size());
}

// 20 GiB of OpenDML: 1 MiB frames of one video stream in RIFF forms of a little under 1 GiB
// (the first AVI, the rest AVIX), each movi closed by its standard index ix00, an idx1 after
// the first movi, and a super index and dmlh in the header. Only the headers and indexes are
// written; the frames' bodies are holes, so the file takes a few megabytes of disk.
bool WriteSparseOpenDml(const std::string& path) {
  constexpr uint64_t kFileSize = uint64_t{20} << 30;
  constexpr uint32_t kFrame = 1 << 20;
  constexpr uint32_t kFramesPerForm = 1000;
  constexpr uint32_t kForms =
      static_cast<uint32_t>(kFileSize / (uint64_t{kFramesPerForm} * (kFrame + 8)));
  constexpr uint32_t kFrames = kForms * kFramesPerForm;
  constexpr uint32_t kIxSize = 24 + 8 * kFramesPerForm;
  constexpr uint32_t kIndxSize = 24 + 16 * kForms;
  constexpr uint32_t kMoviSize = 4 + kFramesPerForm * (8 + kFrame) + 8 + kIxSize;

  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = ::ftruncate(fd, static_cast<off_t>(kFileSize)) == 0;

  // The header: hdrl (avih, strl of strh, strf and indx, odml of dmlh), then the first movi.
  constexpr uint32_t kStrl = 4 + (8 + 56) + (8 + 40) + (8 + kIndxSize);
  constexpr uint32_t kOdml = 4 + 8 + 248;
  constexpr uint32_t kHdrl = 4 + (8 + 56) + (8 + kStrl) + (8 + kOdml);
  constexpr uint64_t kFirstMovi = 12 + 8 + kHdrl;
  constexpr uint32_t kIdx1 = 16 * kFramesPerForm;
  std::vector<uint64_t> movis;  // where each form's movi list begins
  uint64_t form = 0;
  for (uint32_t f = 0; f < kForms; ++f) {
    const uint64_t movi = f == 0 ? kFirstMovi : form + 12;
    movis.push_back(movi);
    const uint32_t formSize =
        f == 0 ? static_cast<uint32_t>(kFirstMovi - 8 + 8 + kMoviSize + 8 + kIdx1)
               : 4 + 8 + kMoviSize;
    Pieces head;
    head.Id("RIFF");
    head.Le32(formSize);
    head.Id(f == 0 ? "AVI " : "AVIX");
    ok = ok && WriteAt(fd, form, head.bytes);
    Pieces list;
    list.Id("LIST");
    list.Le32(kMoviSize);
    list.Id("movi");
    ok = ok && WriteAt(fd, movi, list.bytes);
    // Each frame's header; its body stays a hole.
    Pieces ix;
    ix.Id("ix00");
    ix.Le32(kIxSize);
    ix.Le16(2);
    ix.bytes += '\0';
    ix.bytes += '\1';
    ix.Le32(kFramesPerForm);
    ix.Id("00dc");
    ix.Le64(movi + 8);
    ix.Le32(0);
    Pieces idx1;
    idx1.Id("idx1");
    idx1.Le32(kIdx1);
    for (uint32_t i = 0; i < kFramesPerForm && ok; ++i) {
      const uint64_t at = movi + 12 + uint64_t{i} * (8 + kFrame);
      Pieces frame;
      frame.Id("00dc");
      frame.Le32(kFrame);
      ok = WriteAt(fd, at, frame.bytes);
      ix.Le32(static_cast<uint32_t>(at + 8 - (movi + 8)));
      ix.Le32(kFrame | (i == 0 ? 0 : 0x80000000u));
      idx1.Id("00dc");
      idx1.Le32(i == 0 ? 0x10 : 0);
      idx1.Le32(static_cast<uint32_t>(at - (movi + 8)));
      idx1.Le32(kFrame);
    }
    const uint64_t ixAt = movi + 12 + uint64_t{kFramesPerForm} * (8 + kFrame);
    ok = ok && WriteAt(fd, ixAt, ix.bytes);
    if (f == 0) ok = ok && WriteAt(fd, ixAt + 8 + kIxSize, idx1.bytes);
    form += 8 + formSize;
  }

  Pieces hdrl;
  hdrl.Id("LIST");
  hdrl.Le32(kHdrl);
  hdrl.Id("hdrl");
  hdrl.Id("avih");
  hdrl.Le32(56);
  for (const uint32_t value : {40000u, 0u, 0u, 0x10u, kFramesPerForm, 0u, 1u, kFrame, 640u, 480u})
    hdrl.Le32(value);
  hdrl.bytes.append(16, '\0');
  hdrl.Id("LIST");
  hdrl.Le32(kStrl);
  hdrl.Id("strl");
  hdrl.Id("strh");
  hdrl.Le32(56);
  hdrl.Id("vids");
  hdrl.Id("DIB ");
  for (const uint32_t value : {0u, 0u, 0u, 1u, 25u, 0u, kFrames, kFrame, 0xFFFFFFFFu, 0u})
    hdrl.Le32(value);
  hdrl.bytes.append(8, '\0');
  hdrl.Id("strf");
  hdrl.Le32(40);
  for (const uint32_t value : {40u, 640u, 480u}) hdrl.Le32(value);
  hdrl.Le16(1);
  hdrl.Le16(24);
  hdrl.bytes.append(24, '\0');
  hdrl.Id("indx");
  hdrl.Le32(kIndxSize);
  hdrl.Le16(4);
  hdrl.Le16(0);
  hdrl.Le32(kForms);
  hdrl.Id("00dc");
  hdrl.bytes.append(12, '\0');
  for (const uint64_t movi : movis) {
    hdrl.Le64(movi + 12 + uint64_t{kFramesPerForm} * (8 + kFrame));
    hdrl.Le32(8 + kIxSize);
    hdrl.Le32(kFramesPerForm);
  }
  hdrl.Id("LIST");
  hdrl.Le32(kOdml);
  hdrl.Id("odml");
  hdrl.Id("dmlh");
  hdrl.Le32(248);
  hdrl.Le32(kFrames);
  hdrl.bytes.append(244, '\0');
  ok = ok && WriteAt(fd, 12, hdrl.bytes);
  // The file ends where the last form does.
  ok = ok && ::ftruncate(fd, static_cast<off_t>(form)) == 0;
  return ::close(fd) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 64;
  const std::string dir = argv[1];
  return WriteNoIdBytes(dir + "/noise.bin") && WriteJunkAvi(dir + "/junk.avi") &&
                 WriteSparseOpenDml(dir + "/opendml-20g.avi")
             ? 0
             : 1;
}
