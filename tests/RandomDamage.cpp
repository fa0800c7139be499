#include "RandomDamage.h"

#include <algorithm>

#include "RiffBuilder.h"
#include "StructureTestSupport.h"
#include "decoders/ChunkIds.h"

using namespace brisquen;

namespace damage {

namespace {

constexpr uint64_t kSector = 512;
constexpr uint32_t kAvihId = MakeId("avih");
// The counts a writer fills in when it finishes: avih dwTotalFrames, strh dwLength.
constexpr uint32_t kTotalFramesField = 16;
constexpr uint32_t kLengthField = 32;
// An OpenDML standard index's header before its entries.
constexpr uint64_t kStandardIndexHeader = 24;

StructureResult Read(const std::string& bytes) {
  TestFiles files;
  return ReadBytes(files, bytes);
}

void FlipBit(std::string& bytes, uint64_t from, uint64_t count, std::mt19937_64& random) {
  const uint64_t bit = random() % (count * 8);
  bytes[from + bit / 8] = static_cast<char>(bytes[from + bit / 8] ^ (1u << (bit % 8)));
}

// All the data chunks but the one at `damaged`: a flip in its header leaves the others whole.
// A flip in its size leaves it too, as it was, for the old index gives its length back.
std::vector<Chunk> AllBut(const std::vector<Chunk>& chunks, uint64_t damaged, bool sizeFlipped) {
  std::vector<Chunk> left;
  for (const Chunk& chunk : chunks)
    if (chunk.offset != damaged)
      left.push_back(chunk);
    else if (sizeFlipped)
      left.push_back({chunk.offset, chunk.end, true});
  return left;
}

}  // namespace

uint32_t NumberAt(const std::string& bytes, uint64_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

uint64_t FieldAt(const std::string& bytes, uint32_t id, int nth, uint32_t field) {
  const StructureResult result = Read(bytes);
  for (uint32_t i = 0; i < result.tree.Size(); ++i)
    if (result.tree[i].id == id && nth-- == 0 && result.tree[i].size >= field + 4)
      return result.tree[i].BodyStart() + field;
  return 0;
}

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
    case Kind::SectorInserted:
      return "sector inserted";
    case Kind::SizeBitFlipped:
      return "bit flipped in a size";
    case Kind::IdBitFlipped:
      return "bit flipped in an id";
    case Kind::ListTypeBitFlipped:
      return "bit flipped in a list type";
    case Kind::IndexBitFlipped:
      return "bit flipped in an index entry";
    case Kind::CountChanged:
      return "count changed";
    case Kind::FilesJoined:
      return "files joined";
  }
  return "";
}

std::string Case::Describe() const {
  return std::string(KindName(kind)) + " at " + std::to_string(at) + ", " + std::to_string(length) +
         " bytes";
}

std::vector<Chunk> DataChunks(const std::string& bytes) {
  const StructureResult result = Read(bytes);
  std::vector<Chunk> chunks;
  for (uint32_t i = 0; i < result.tree.Size(); ++i) {
    const ChunkNode& node = result.tree[i];
    if (node.parent != kNoNode && result.tree[node.parent].type == kMoviType &&
        StreamOfDataChunk(node.id) >= 0 && !IsStandardIndexId(node.id))
      chunks.push_back({node.offset, node.PaddedEnd()});
  }
  return chunks;
}

namespace {

// A bit flipped in a header field or an index entry, or a count of the headers changed: the
// bytes stay where they were.
Case ChangeInPlace(const std::string& sound, const std::vector<Chunk>& chunks, Kind kind,
                   std::mt19937_64& random) {
  Case made{kind, 0, 0, sound, sound, chunks};
  const StructureResult result = Read(sound);
  std::vector<uint32_t> lists, indexes, counts;
  for (uint32_t i = 0; i < result.tree.Size(); ++i) {
    const ChunkNode& node = result.tree[i];
    if (node.id == kListId) lists.push_back(i);
    if (node.id == kIdx1Id || IsStandardIndexId(node.id)) indexes.push_back(i);
    // A count of 0 counts nothing (an audio file's avih dwTotalFrames): no change of it is a fault.
    if ((node.id == kAvihId || node.id == kStrhId) &&
        NumberAt(sound,
                 node.BodyStart() + (node.id == kAvihId ? kTotalFramesField : kLengthField)) != 0)
      counts.push_back(i);
  }
  const auto pick = [&](const std::vector<uint32_t>& from) { return from[random() % from.size()]; };
  if (kind == Kind::IndexBitFlipped && !indexes.empty()) {
    const ChunkNode& index = result.tree[pick(indexes)];
    const uint64_t entries = index.id == kIdx1Id ? 0 : kStandardIndexHeader;
    made.at = index.BodyStart() + entries;
    made.length = index.size - entries;
    FlipBit(made.bytes, made.at, made.length, random);
    return made;
  }
  if (kind == Kind::ListTypeBitFlipped) {
    made.at = result.tree[pick(lists)].offset + kListTypeAt;
    made.length = kListTypeSize;
    FlipBit(made.bytes, made.at, made.length, random);
    return made;
  }
  if (kind == Kind::CountChanged) {
    const ChunkNode& header = result.tree[pick(counts)];
    made.countId = header.id;
    made.countField = header.id == kAvihId ? kTotalFramesField : kLengthField;
    for (const uint32_t i : counts)
      if (result.tree[i].id == header.id && result.tree[i].offset < header.offset) ++made.countNth;
    made.at = header.BodyStart() + made.countField;
    made.length = 4;
    made.count = NumberAt(sound, made.at);
    const uint32_t changed = random() % 2 == 0 ? made.count * 2 : made.count / 2;
    for (uint64_t i = 0; i < 4; ++i)
      made.bytes[made.at + i] = static_cast<char>((changed >> (8 * i)) & 0xFFu);
    return made;
  }
  // A size or an id of a data chunk (and a size where the file has no index to flip).
  const Chunk& chunk = chunks[random() % chunks.size()];
  made.at = chunk.offset + (kind == Kind::IdBitFlipped ? kChunkIdAt : kChunkSizeAt);
  made.length = 4;
  FlipBit(made.bytes, made.at, made.length, random);
  // A bit set makes the size too large: the reading goes on at the next chunk, and the old
  // index gives the chunk its length back. A bit cleared leaves it ending early, inside its
  // body; the old index gives its length back too, where the file has one.
  made.untouched =
      AllBut(chunks, chunk.offset,
             kind == Kind::SizeBitFlipped &&
                 (NumberAt(made.bytes, made.at) > NumberAt(sound, made.at) || !indexes.empty()));
  return made;
}

}  // namespace

Case MakeCase(const std::string& sound, const std::vector<Chunk>& chunks, Kind kind,
              std::mt19937_64& random, const std::string& other) {
  if (kind == Kind::SizeBitFlipped || kind == Kind::IdBitFlipped ||
      kind == Kind::ListTypeBitFlipped || kind == Kind::IndexBitFlipped ||
      kind == Kind::CountChanged)
    return ChangeInPlace(sound, chunks, kind, random);
  if (kind == Kind::FilesJoined)
    return {kind, sound.size(), other.size(), sound + other, sound, chunks};
  const uint64_t first = chunks.front().offset;
  const uint64_t last = chunks.back().end;
  const auto draw = [&](uint64_t from, uint64_t to) {
    return std::uniform_int_distribution<uint64_t>(from, to - 1)(random);
  };
  Case made{kind, 0, 0, sound, sound, {}};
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
    if (kind == Kind::SectorLost || kind == Kind::SectorInserted || header || tries > 1000) break;
  }
  if (kind != Kind::SectorInserted)
    made.length = std::min<uint64_t>(made.length, sound.size() - made.at);
  const uint64_t end = made.at + made.length;
  if (kind == Kind::SectorLost) made.bytes.erase(made.at, made.length);
  // Inserted blocks hold another file's text or zeros (a block the file system never wrote),
  // chosen by the place, so that the cases drawn stay those of the seed.
  if (kind == Kind::SectorInserted)
    made.bytes.insert(made.at, (made.at / kSector) % 2 == 0 ? std::string(made.length, '\0')
                                                            : riff::ForeignText(made.length));
  if (kind == Kind::SectorZeroed) made.bytes.replace(made.at, made.length, made.length, '\0');
  if (kind == Kind::SectorOverwritten)
    made.bytes.replace(made.at, made.length, riff::ForeignText(made.length));
  for (const Chunk& chunk : chunks) {
    if (chunk.end <= made.at) made.untouched.push_back(chunk);
    if (kind == Kind::SectorInserted && chunk.offset >= made.at)
      made.untouched.push_back({chunk.offset + made.length, chunk.end + made.length});
    else if (chunk.offset >= end) {
      const uint64_t moved = kind == Kind::SectorLost ? made.length : 0;
      made.untouched.push_back({chunk.offset - moved, chunk.end - moved});
    }
  }
  return made;
}

}  // namespace damage
