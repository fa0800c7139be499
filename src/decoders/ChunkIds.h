#pragma once
// Chunk ids as the readings and the mending compare them: four bytes read as a little-endian
// number, compared exactly (a RIFF file spells its ids in one case).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decoders/LittleEndian.h"

namespace brisquen {

constexpr uint32_t MakeId(std::string_view text) {
  return uint32_t{static_cast<unsigned char>(text[0])} |
         uint32_t{static_cast<unsigned char>(text[1])} << 8 |
         uint32_t{static_cast<unsigned char>(text[2])} << 16 |
         uint32_t{static_cast<unsigned char>(text[3])} << 24;
}

constexpr uint32_t kRiffId = MakeId("RIFF");
constexpr uint32_t kListId = MakeId("LIST");
constexpr uint32_t kAviForm = MakeId("AVI ");
constexpr uint32_t kAvixForm = MakeId("AVIX");
constexpr uint32_t kHdrlType = MakeId("hdrl");
constexpr uint32_t kStrlType = MakeId("strl");
constexpr uint32_t kMoviType = MakeId("movi");
constexpr uint32_t kInfoType = MakeId("INFO");
constexpr uint32_t kRecType = MakeId("rec ");
constexpr uint32_t kOdmlType = MakeId("odml");
constexpr uint32_t kIdx1Id = MakeId("idx1");
constexpr uint32_t kIndxId = MakeId("indx");
constexpr uint32_t kJunkId = MakeId("JUNK");
constexpr uint32_t kStrhId = MakeId("strh");
constexpr uint32_t kStrfId = MakeId("strf");

// The header that opens every chunk: its id, its size, and in a RIFF or LIST chunk its type.
constexpr size_t kChunkIdAt = 0;
constexpr size_t kChunkSizeAt = 4;
constexpr size_t kListTypeAt = 8;
constexpr size_t kListTypeSize = 4;
constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kListHeaderSize = 12;

constexpr uint32_t ChunkIdAt(const unsigned char* header) {
  return Le32At(header + kChunkIdAt);
}
constexpr uint32_t ChunkSizeAt(const unsigned char* header) {
  return Le32At(header + kChunkSizeAt);
}
constexpr uint32_t ListTypeAt(const unsigned char* header) {
  return Le32At(header + kListTypeAt);
}

// The size a writer puts in a RIFF or movi header until it knows the real one (some leave 0).
constexpr uint32_t kUnfilledSize = 0xFFFFFFFF;

constexpr char IdChar(uint32_t id, int at) {
  return static_cast<char>((id >> (8 * at)) & 0xFF);
}

// Four characters of printable ASCII (space to tilde): what every id a writer chooses is made
// of. Bytes that fail this are not a chunk header.
constexpr bool IsPrintableId(uint32_t id) {
  for (int at = 0; at < 4; ++at) {
    const char c = IdChar(id, at);
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// An OpenDML standard index chunk of one stream: "ix" and the stream's two digits, or the two
// digits and "ix" as some writers have it.
constexpr bool IsStandardIndexId(uint32_t id) {
  const char a = IdChar(id, 0), b = IdChar(id, 1), c = IdChar(id, 2), d = IdChar(id, 3);
  return (a == 'i' && b == 'x' && IsDigit(c) && IsDigit(d)) ||
         (IsDigit(a) && IsDigit(b) && c == 'i' && d == 'x');
}

// The stream number of a data chunk ("01wb" is stream 1), or -1 for an id that names none.
constexpr int StreamOfDataChunk(uint32_t id) {
  const char a = IdChar(id, 0), b = IdChar(id, 1);
  return IsDigit(a) && IsDigit(b) ? (a - '0') * 10 + (b - '0') : -1;
}

// A frame of a video stream: "##dc" (compressed) or "##db" (uncompressed).
constexpr bool IsVideoFrameId(uint32_t id) {
  return StreamOfDataChunk(id) >= 0 && IdChar(id, 2) == 'd' &&
         (IdChar(id, 3) == 'c' || IdChar(id, 3) == 'b');
}

// A frame of compressed video, "##dc"; "##db" is one of uncompressed.
constexpr bool IsCompressedFrameId(uint32_t id) {
  return IsVideoFrameId(id) && IdChar(id, 3) == 'c';
}

constexpr bool IsAudioDataId(uint32_t id) {
  return StreamOfDataChunk(id) >= 0 && IdChar(id, 2) == 'w' && IdChar(id, 3) == 'b';
}

// A chunk of a stream's data: a frame, sound, a palette change ("##pc") or text ("##tx").
constexpr bool IsStreamDataId(uint32_t id) {
  const char c = IdChar(id, 2), d = IdChar(id, 3);
  return IsVideoFrameId(id) || IsAudioDataId(id) ||
         (StreamOfDataChunk(id) >= 0 && ((c == 'p' && d == 'c') || (c == 't' && d == 'x')));
}

}  // namespace brisquen
