/*
 * Makes one structural change to RIFF bytes in place. A walk first flattens the chunk tree into a
 * vector whose entries name their parent by index, then a seeded generator picks a chunk and one
 * of four changes: a new size, a duplicate, a wrapping list or a patched index. The two changes
 * that insert bytes then add the same count to the size of each enclosing list, using the sizes
 * recorded before the change. A return of 0 also covers an insertion that does not fit and a file
 * with no usable index.
 */
#include "ChunkMutator.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

struct Chunk {
  size_t offset = 0;
  uint32_t size = 0;
  // Position of the enclosing list in the same vector, -1 at top level. A parent is stored before
  // its children, so following parents always ends.
  int parent = -1;
};

constexpr size_t kMostChunks = 4096;

uint32_t Le32(const uint8_t* at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}
void PutLe32(uint8_t* at, uint32_t value) {
  for (int k = 0; k < 4; ++k) at[k] = static_cast<uint8_t>(value >> (8 * k));
}
bool IsList(const uint8_t* at) {
  return std::memcmp(at, "RIFF", 4) == 0 || std::memcmp(at, "LIST", 4) == 0;
}
bool IsIndex(const uint8_t* at) {
  return std::memcmp(at, "idx1", 4) == 0 || std::memcmp(at, "ix", 2) == 0 ||
         std::memcmp(at, "indx", 4) == 0;
}

// Every chunk header that lies in the bytes, each list's chunks after it, without recursion.
std::vector<Chunk> ChunksOf(const uint8_t* data, size_t size) {
  std::vector<Chunk> chunks;
  struct Span {
    size_t begin, end;
    int parent;
  };
  std::vector<Span> spans{{0, size, -1}};
  // Lists wait on this stack, so deep nesting costs heap rather than call stack. Chunks beyond the
  // cap are left out and can't be picked.
  while (!spans.empty() && chunks.size() < kMostChunks) {
    Span span = spans.back();
    spans.pop_back();
    for (size_t at = span.begin; at + 8 <= span.end && chunks.size() < kMostChunks;) {
      const uint32_t chunkSize = Le32(data + at + 4);
      chunks.push_back({at, chunkSize, span.parent});
      // A size running past the enclosing span is cut to it, so children stay inside the bytes.
      const size_t end = std::min<uint64_t>(span.end, uint64_t{at} + 8 + chunkSize);
      if (IsList(data + at) && chunkSize >= 4)
        spans.push_back({at + 12, end, static_cast<int>(chunks.size() - 1)});
      // Bodies are padded to even length: a chunk at 12 of size 5 is followed by one at 26.
      at += 8 + uint64_t{chunkSize} + (chunkSize & 1);
      if (at > span.end) break;
    }
  }
  return chunks;
}

// `bytes` more inside a chunk: each list that holds it grows by as many.
void GrowParents(uint8_t* data, const std::vector<Chunk>& chunks, int parent, uint32_t bytes) {
  // Parent headers lie before the insertion point, so their recorded offsets still hold after the
  // bytes have moved. The sum wraps at 32 bits.
  for (int at = parent; at >= 0; at = chunks[at].parent)
    PutLe32(data + chunks[at].offset + 4, chunks[at].size + bytes);
}

size_t Insert(uint8_t* data, size_t size, size_t maxSize, size_t at, const uint8_t* bytes,
              size_t count) {
  if (count > maxSize - size) return 0;
  std::memmove(data + at + count, data + at, size - at);
  std::memcpy(data + at, bytes, count);
  return size + count;
}

}  // namespace

size_t MutateChunks(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  const std::vector<Chunk> chunks = ChunksOf(data, size);
  if (chunks.empty()) return 0;
  std::minstd_rand random(seed);
  const auto pick = [&](size_t count) { return static_cast<size_t>(random() % count); };
  const Chunk& chunk = chunks[pick(chunks.size())];
  uint8_t* const header = data + chunk.offset;
  // At least 8, since a recorded header lies wholly in the file.
  const size_t inFile = std::min<uint64_t>(size - chunk.offset, uint64_t{8} + chunk.size);
  switch (pick(4)) {
    case 0: {  // a size a writer or a cut gets wrong
      const uint32_t parentSize = chunk.parent >= 0 ? chunks[chunk.parent].size : 0;
      const uint32_t sizes[] = {0, chunk.size | 1, 0xFFFFFFFF, parentSize,
                                parentSize + static_cast<uint32_t>(pick(17)) - 8};
      PutLe32(header + 4, sizes[pick(std::size(sizes))]);
      return size;
    }
    case 1: {  // the chunk twice, as a writer repeating itself
      // An odd chunk takes its pad byte along if the file has one: size 5 copies 14 bytes.
      const std::vector<uint8_t> copy(
          header, header + inFile + (inFile & 1 && chunk.offset + inFile < size));
      const size_t grown =
          Insert(data, size, maxSize, chunk.offset + copy.size(), copy.data(), copy.size());
      if (grown != 0) GrowParents(data, chunks, chunk.parent, static_cast<uint32_t>(copy.size()));
      return grown;
    }
    case 2: {  // the chunk wrapped in a list of its own
      static const char* const types[] = {"movi", "rec ", "hdrl", "strl", "odml"};
      uint8_t list[12] = {'L', 'I', 'S', 'T'};
      // The list's size counts its 4-byte type: a 6-byte body gives 14 + 4 = 18, while the parents
      // grow by 12.
      PutLe32(list + 4, static_cast<uint32_t>(inFile + 4));
      std::memcpy(list + 8, types[pick(std::size(types))], 4);
      const size_t grown = Insert(data, size, maxSize, chunk.offset, list, sizeof list);
      if (grown != 0) GrowParents(data, chunks, chunk.parent, sizeof list);
      return grown;
    }
    default: {  // an index entry that points at a real chunk, or at the end of all offsets
      std::vector<const Chunk*> indexes;
      for (const Chunk& c : chunks)
        if (IsIndex(data + c.offset) && c.offset + 16 <= size) indexes.push_back(&c);
      if (indexes.empty()) return 0;
      const Chunk& index = *indexes[pick(indexes.size())];
      const size_t body = std::min<uint64_t>(size - index.offset - 8, index.size);
      // Below 8, the count passed to pick would be zero or wrap around.
      if (body < 8) return 0;
      // A 4-byte step into the body that leaves room for 8 bytes: a body of 24 gives steps 0 to
      // 16.
      const size_t at = index.offset + 8 + pick(body / 4 - 1) * 4;
      if (pick(2) == 0) {
        const Chunk& target = chunks[pick(chunks.size())];
        // Absolute, or from a list's type as an index of the old form counts.
        const size_t from = target.parent >= 0 ? chunks[target.parent].offset + 8 : 0;
        PutLe32(data + at, static_cast<uint32_t>(pick(2) ? target.offset : target.offset - from));
      } else {
        // One of the last 64 values of 64 bits, stored low half first.
        const uint64_t near = ~uint64_t{0} - pick(64);
        PutLe32(data + at, static_cast<uint32_t>(near));
        PutLe32(data + at + 4, static_cast<uint32_t>(near >> 32));
      }
      return size;
    }
  }
}
