// Writes the generated workloads: 8 MiB of bytes in which no four form an id the walk knows, a
// small AVI holding one JUNK chunk of 16 MiB, a sparse OpenDML capture of about 20 GiB whose
// frames are holes, and two files of a RIFF header and then "hdrl" over and over, 64 KiB and
// 256 KiB long, whose listings indent each line two spaces deeper than the one before; and the
// hostile shapes of the structure reading: lists nested 40,000 deep, 200,000 deep with an idx1
// at each level, 16 MiB of printable garbage in a sparse list of 1.2 GiB, and 26 million tiny
// chunks; a million small chunks with their idx1 (and 16 million), and an idx1 of 10 million
// entries that point at nothing. All seeded or fixed, so every run sees the same.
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

// Little-endian fields of the records written below.
std::string U16(uint32_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}
std::string U32(uint32_t value) {
  return U16(value & 0xFFFF) + U16(value >> 16);
}
std::string U64(uint64_t value) {
  return U32(static_cast<uint32_t>(value)) + U32(static_cast<uint32_t>(value >> 32));
}

// A RIFF file written front to back without its bodies: chunks whose body is a hole only
// advance the position, and lists get their sizes when they are closed.
class SparseRiffWriter {
 public:
  explicit SparseRiffWriter(const std::string& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {
    ok_ = fd_ >= 0;
  }
  ~SparseRiffWriter() {
    if (fd_ >= 0) ::close(fd_);
  }
  int64_t Position() const { return position_; }
  void Bytes(const std::string& bytes) {
    ok_ = ok_ && ::pwrite(fd_, bytes.data(), bytes.size(), position_) ==
                     static_cast<ssize_t>(bytes.size());
    position_ += static_cast<int64_t>(bytes.size());
  }
  // "RIFF" or "LIST", a size filled in by End, and the type.
  void Begin(const char* id, const char* type) {
    Bytes(id);
    open_.push_back(position_);
    Bytes(U32(0));
    Bytes(type);
  }
  void End() {
    const int64_t sizeAt = open_.back();
    open_.pop_back();
    Patch(sizeAt, U32(static_cast<uint32_t>(position_ - sizeAt - 4)));
  }
  // Writes bytes at a place already passed.
  void Patch(int64_t at, const std::string& bytes) {
    ok_ =
        ok_ && ::pwrite(fd_, bytes.data(), bytes.size(), at) == static_cast<ssize_t>(bytes.size());
  }
  void Chunk(const char* id, const std::string& body) {
    Bytes(id + U32(static_cast<uint32_t>(body.size())) + body);
    if (body.size() % 2 != 0) Bytes(std::string(1, '\0'));
  }
  // A chunk whose body is a hole; returns the position of its body.
  int64_t HoleChunk(const std::string& id, uint32_t size) {
    Bytes(id + U32(size));
    const int64_t body = position_;
    position_ += size + (size & 1);
    return body;
  }
  bool Finish() { return ok_ && open_.empty() && ::ftruncate(fd_, position_) == 0; }

 private:
  int fd_;
  bool ok_;
  int64_t position_ = 0;
  std::vector<int64_t> open_;
};

// An OpenDML capture as a camera writes it, frames being holes: a RIFF AVI form with the
// headers, the OpenDML header, a super index per stream, its movi and an idx1, then twenty
// RIFF AVIX forms; every form holds 10,000 frames of video and as many audio chunks, and a
// standard index per stream. About 20 GiB and 420,000 chunks.
bool WriteOdmlCapture(const std::string& path) {
  constexpr int kForms = 21;
  constexpr uint32_t kFramesPerForm = 10000;
  constexpr uint32_t kVideoBytes = 100000;
  constexpr uint32_t kAudioBytes = 7056;  // 40 ms of 44.1 kHz 16-bit stereo
  constexpr uint32_t kTotalFrames = kForms * kFramesPerForm;
  // Each standard index: 24 bytes of header and 8 a chunk; each super index: 24 and 16 a form.
  constexpr uint32_t kStandardIndexBytes = 24 + 8 * kFramesPerForm;
  constexpr uint32_t kSuperIndexBytes = 24 + 16 * kForms;

  SparseRiffWriter file(path);
  struct SuperIndex {
    int64_t at = 0;  // where its body lies, written once every form is known
    std::string entries;
  } superIndex[2];
  const char* const kIds[2] = {"00dc", "01wb"};
  const auto superIndexHeader = [&](int stream, uint32_t entries) {
    return U16(4) + '\0' + '\0' + U32(entries) + kIds[stream] + std::string(12, '\0');
  };

  file.Begin("RIFF", "AVI ");
  file.Begin("LIST", "hdrl");
  file.Chunk("avih", U32(40000) + U32(2600000) + U32(0) + U32(0x910) + U32(kFramesPerForm) +
                         U32(0) + U32(2) + U32(kVideoBytes) + U32(640) + U32(480) +
                         std::string(16, '\0'));
  file.Begin("LIST", "strl");
  file.Chunk("strh", std::string("vidsMJPG") + U32(0) + U16(0) + U16(0) + U32(0) + U32(1) +
                         U32(25) + U32(0) + U32(kTotalFrames) + U32(kVideoBytes) + U32(0xFFFFFFFF) +
                         U32(0) + U16(0) + U16(0) + U16(640) + U16(480));
  file.Chunk("strf", U32(40) + U32(640) + U32(480) + U16(1) + U16(24) + "MJPG" +
                         U32(640 * 480 * 3) + U32(0) + U32(0) + U32(0) + U32(0));
  superIndex[0].at = file.HoleChunk("indx", kSuperIndexBytes);
  file.End();
  file.Begin("LIST", "strl");
  file.Chunk("strh", std::string("auds") + U32(0) + U32(0) + U16(0) + U16(0) + U32(0) + U32(4) +
                         U32(176400) + U32(0) + U32(kTotalFrames * kAudioBytes / 4) +
                         U32(kAudioBytes) + U32(0xFFFFFFFF) + U32(4) + std::string(8, '\0'));
  file.Chunk("strf", U16(1) + U16(2) + U32(44100) + U32(176400) + U16(4) + U16(16) + U16(0));
  superIndex[1].at = file.HoleChunk("indx", kSuperIndexBytes);
  file.End();
  file.Begin("LIST", "odml");
  file.Chunk("dmlh", U32(kTotalFrames) + std::string(244, '\0'));
  file.End();
  file.End();

  std::string idx1;
  for (int form = 0; form < kForms; ++form) {
    if (form > 0) file.Begin("RIFF", "AVIX");
    file.Begin("LIST", "movi");
    const int64_t movi = file.Position() - 4;
    const int64_t base = file.Position();  // the standard indexes count from here
    std::string entries[2];
    for (uint32_t frame = 0; frame < kFramesPerForm; ++frame) {
      const bool key = frame % 25 == 0;
      const int64_t video = file.HoleChunk(kIds[0], kVideoBytes);
      const int64_t audio = file.HoleChunk(kIds[1], kAudioBytes);
      entries[0] +=
          U32(static_cast<uint32_t>(video - base)) + U32(kVideoBytes | (key ? 0 : 0x80000000u));
      entries[1] += U32(static_cast<uint32_t>(audio - base)) + U32(kAudioBytes);
      if (form == 0) {
        idx1 += std::string(kIds[0]) + U32(key ? 0x10 : 0) +
                U32(static_cast<uint32_t>(video - 8 - movi)) + U32(kVideoBytes);
        idx1 += std::string(kIds[1]) + U32(0x10) + U32(static_cast<uint32_t>(audio - 8 - movi)) +
                U32(kAudioBytes);
      }
    }
    for (int stream = 0; stream < 2; ++stream) {
      const int64_t at = file.Position();
      const std::string id = stream == 0 ? "ix00" : "ix01";
      file.Chunk(id.c_str(), U16(2) + '\0' + '\1' + U32(kFramesPerForm) + kIds[stream] +
                                 U64(static_cast<uint64_t>(base)) + U32(0) + entries[stream]);
      const uint32_t duration = stream == 0 ? kFramesPerForm : kFramesPerForm * kAudioBytes / 4;
      superIndex[stream].entries +=
          U64(static_cast<uint64_t>(at)) + U32(8 + kStandardIndexBytes) + U32(duration);
    }
    file.End();
    if (form == 0) file.Chunk("idx1", idx1);
    file.End();
  }
  // The super indexes were left as holes: written now that every form is known.
  for (int stream = 0; stream < 2; ++stream)
    file.Patch(superIndex[stream].at,
               superIndexHeader(stream, kForms) + superIndex[stream].entries);
  return file.Finish();
}

// A file of many small chunks, as long captures of small frames and audio in small packets
// make them: the headers of an MJPEG and a PCM stream, then `chunks` chunks in movi (frames of
// 24 bytes and audio of 16, in turn) and an idx1 of an entry for each. With `lostChunks`, the
// idx1 is the same but the movi is empty: every entry points at nothing.
bool WriteSmallChunks(const std::string& path, uint32_t chunks, bool lostChunks) {
  SparseRiffWriter file(path);
  file.Begin("RIFF", "AVI ");
  file.Begin("LIST", "hdrl");
  file.Chunk("avih", U32(40000) + U32(100000) + U32(0) + U32(0x10) + U32(chunks / 2) + U32(0) +
                         U32(2) + U32(24) + U32(160) + U32(120) + std::string(16, '\0'));
  file.Begin("LIST", "strl");
  file.Chunk("strh", std::string("vidsMJPG") + U32(0) + U16(0) + U16(0) + U32(0) + U32(1) +
                         U32(25) + U32(0) + U32(chunks / 2) + U32(24) + U32(0xFFFFFFFF) + U32(0) +
                         U16(0) + U16(0) + U16(160) + U16(120));
  file.Chunk("strf", U32(40) + U32(160) + U32(120) + U16(1) + U16(24) + "MJPG" +
                         U32(160 * 120 * 3) + U32(0) + U32(0) + U32(0) + U32(0));
  file.End();
  file.Begin("LIST", "strl");
  file.Chunk("strh", std::string("auds") + U32(0) + U32(0) + U16(0) + U16(0) + U32(0) + U32(1) +
                         U32(8000) + U32(0) + U32(chunks / 2 * 16) + U32(16) + U32(0xFFFFFFFF) +
                         U32(1) + std::string(8, '\0'));
  file.Chunk("strf", U16(1) + U16(1) + U32(8000) + U32(8000) + U16(1) + U16(8) + U16(0));
  file.End();
  file.End();
  file.Begin("LIST", "movi");
  const int64_t movi = file.Position() - 4;
  std::string body;
  std::string idx1;
  idx1.reserve(16 * size_t{chunks});
  int64_t at = file.Position();
  uint32_t state = 5;
  for (uint32_t i = 0; i < chunks; ++i) {
    const bool video = i % 2 == 0;
    const uint32_t size = video ? 24 : 16;
    const char* const id = video ? "00dc" : "01wb";
    idx1 += std::string(id) + U32(video && i % 50 == 0 ? 0x10 : 0) +
            U32(static_cast<uint32_t>(at - movi)) + U32(size);
    at += 8 + size;
    if (lostChunks) continue;
    body += id + U32(size);
    for (uint32_t k = 0; k < size; ++k) body += static_cast<char>(Next(state) >> 24);
    if (body.size() >= 1 << 20) {
      file.Bytes(body);
      body.clear();
    }
  }
  file.Bytes(body);
  file.End();
  file.Chunk("idx1", idx1);
  file.End();
  return file.Finish();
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

// The hostile shapes of the structure reading. `levels` lists, each inside the one before;
// with `indexes`, each also holds a movi of one frame and an idx1 of one entry after the list
// inside it. Written from the inside out into memory: 58 bytes a level at most.
bool WriteNested(const std::string& path, uint32_t levels, bool indexes) {
  const std::string tail = indexes ? "LIST" + U32(4 + 10) + "movi00dc" + U32(2) + "ab" + "idx1" +
                                         U32(16) + "00dc" + U32(0x10) + U32(4) + U32(2)
                                   : std::string();
  const uint64_t total = 12 + uint64_t{levels} * (12 + tail.size());
  std::string file;
  file.reserve(total);
  file += "RIFF" + U32(static_cast<uint32_t>(total - 8)) + "AVI ";
  for (uint32_t level = 0; level < levels; ++level)
    file +=
        "LIST" +
        U32(static_cast<uint32_t>(4 + (levels - level - 1) * (12 + tail.size()) + tail.size())) +
        "deep";
  for (uint32_t level = 0; level < levels; ++level) file += tail;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  return std::fclose(out) == 0 && written;
}

// A list of 1.2 GiB whose first 16 MiB are seeded printable bytes and the rest a hole: every
// place there looks like an id with a size that may end inside the list.
bool WritePrintableGarbage(const std::string& path) {
  constexpr uint32_t kList = 1200u << 20;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  std::fputs("RIFF", out);
  Le32(out, 4 + 8 + kList);
  std::fputs("AVI LIST", out);
  Le32(out, kList);
  std::fputs("movi", out);
  uint32_t state = 11;
  for (uint32_t i = 0; i < 16u << 20; ++i)
    std::fputc(0x20 + static_cast<int>((Next(state) >> 24) % 0x5F), out);
  const bool closed = std::fclose(out) == 0;
  return closed && ::truncate(path.c_str(), 24 + static_cast<off_t>(kList) - 4) == 0;
}

// 26 million chunks of 8 bytes (JUNK of size 0) right in the RIFF form.
bool WriteTinyChunks(const std::string& path) {
  constexpr uint32_t kChunks = 26000000;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  std::fputs("RIFF", out);
  Le32(out, 4 + 8 * kChunks);
  std::fputs("AVI ", out);
  const std::string chunk = "JUNK" + U32(0);
  for (uint32_t i = 0; i < kChunks; ++i) std::fwrite(chunk.data(), 1, chunk.size(), out);
  return std::fclose(out) == 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 64;
  const std::string dir = argv[1];
  return WriteNoIdBytes(dir + "/noise.bin") && WriteJunkAvi(dir + "/junk.avi") &&
                 WriteOdmlCapture(dir + "/capture.avi") &&
                 WriteRepeatedHdrl(dir + "/hdrl-64k.avi", 64 << 10) &&
                 WriteRepeatedHdrl(dir + "/hdrl-256k.avi", 256 << 10) &&
                 WriteNested(dir + "/deep-40k.avi", 40000, false) &&
                 WriteNested(dir + "/deep-200k-idx1.avi", 200000, true) &&
                 WritePrintableGarbage(dir + "/garbage-16m.avi") &&
                 WriteTinyChunks(dir + "/tiny-26m.avi") &&
                 WriteSmallChunks(dir + "/c1m.avi", 1000000, false) &&
                 WriteSmallChunks(dir + "/c4m.avi", 4000000, false) &&
                 WriteSmallChunks(dir + "/c16m.avi", 16000000, false) &&
                 WriteSmallChunks(dir + "/idx1-10m-lost.avi", 10000000, true)
             ? 0
             : 1;
}
