#include "RandomDamage.h"

#include <algorithm>

#include "RiffBuilder.h"
#include "StructureTestSupport.h"
#include "decoders/ChunkIds.h"

using namespace brisquen;

namespace damage {

namespace {

constexpr uint64_t kSector = 512;

}  // namespace

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Cut:
      return "cut";
    case Kind::SectorLost:
      return "sector lost";
    case Kind::SectorZeroed:
      return "sector zeroed";
    case Kind::SectorOverwritten:
      return "sector overwritten";
  }
  return "";
}

std::string Case::Describe() const {
  return std::string(KindName(kind)) + " at " + std::to_string(at) + ", " + std::to_string(length) +
         " bytes";
}

std::vector<Chunk> DataChunks(const std::string& bytes) {
  TestFiles files;
  const StructureResult result = ReadBytes(files, bytes);
  std::vector<Chunk> chunks;
  for (uint32_t i = 0; i < result.tree.Size(); ++i) {
    const ChunkNode& node = result.tree[i];
    if (node.parent != kNoNode && result.tree[node.parent].type == kMoviType &&
        StreamOfDataChunk(node.id) >= 0 && !IsStandardIndexId(node.id))
      chunks.push_back({node.offset, node.PaddedEnd()});
  }
  return chunks;
}

Case MakeCase(const std::string& sound, const std::vector<Chunk>& chunks, Kind kind,
              std::mt19937_64& random) {
  const uint64_t first = chunks.front().offset;
  const uint64_t last = chunks.back().end;
  const auto draw = [&](uint64_t from, uint64_t to) {
    return std::uniform_int_distribution<uint64_t>(from, to - 1)(random);
  };
  Case made{kind, 0, 0, sound, {}};
  if (kind == Kind::Cut) {
    made.at = draw(first + 1, last);
    made.length = sound.size() - made.at;
    made.bytes.resize(made.at);
    for (const Chunk& chunk : chunks)
      if (chunk.end - (((chunk.end - chunk.offset) & 1u) != 0 ? 1 : 0) <= made.at)
        made.untouched.push_back(chunk);
    return made;
  }
  made.length = random() % 2 == 0 ? kSector : 8 * kSector;
  // Sectors of the disk: the damage begins on a boundary of 512 bytes inside movi, and may
  // reach past it.
  for (int tries = 0;; ++tries) {
    made.at = std::max(first, draw(first / kSector, (last - 1) / kSector + 1) * kSector);
    bool header = false;
    for (const Chunk& chunk : chunks)
      header = header || (chunk.offset + 8 > made.at && chunk.offset < made.at + made.length);
    // Zeros or text inside a frame's body alone change no structure: only the frame check can
    // see them.
    if (kind == Kind::SectorLost || header || tries > 1000) break;
  }
  made.length = std::min<uint64_t>(made.length, sound.size() - made.at);
  const uint64_t end = made.at + made.length;
  if (kind == Kind::SectorLost) made.bytes.erase(made.at, made.length);
  if (kind == Kind::SectorZeroed) made.bytes.replace(made.at, made.length, made.length, '\0');
  if (kind == Kind::SectorOverwritten)
    made.bytes.replace(made.at, made.length, riff::ForeignText(made.length));
  for (const Chunk& chunk : chunks) {
    if (chunk.end <= made.at) made.untouched.push_back(chunk);
    if (chunk.offset >= end) {
      const uint64_t moved = kind == Kind::SectorLost ? made.length : 0;
      made.untouched.push_back({chunk.offset - moved, chunk.end - moved});
    }
  }
  return made;
}

}  // namespace damage
