/*
 * Sorts the data chunks of movi by stream, then walks the index chunks to give those frames their
 * key flags. FindStreamFrames builds the lists together with a map from tree node to frame place,
 * and must finish both before ReadIndexFlags runs, since Places::Flag marks only frames found in
 * that map. IndexKeyFrames runs the whole path and keeps the offsets flagged key. If the checking
 * stops early, the lists are still complete but some frames may lack their flags.
 */
#include "frames/StreamFrames.h"

#include <algorithm>

#include "checks/CheckRules.h"
#include "decoders/AviRecords.h"
#include "decoders/ChunkIds.h"

namespace brisquen {

namespace {

// A chunk of a stream's data: "##dc", "##db" or "##wb" (not a palette change or a text).
bool IsFrameId(uint32_t id) {
  return IsVideoFrameId(id) || IsAudioDataId(id);
}

// Climbs from the parent upwards: only rec lists may lie between the chunk and movi, and any other
// list on the way rules it out.
bool InMovi(const ChunkTree& tree, uint32_t node) {
  for (uint32_t at = tree[node].parent; at != kNoNode; at = tree[at].parent) {
    if (IsMoviList(tree, at)) return true;
    if (!IsListOfType(tree, at, kRecType)) return false;
  }
  return false;
}

struct Places {
  std::vector<StreamFrames>& streams;
  // For each node that is a frame, its place in its stream's frames.
  std::vector<uint32_t> frameOfNode;

  FrameChunk* FrameAt(const ChunkTree& tree, uint64_t offset) {
    const uint32_t node = tree.FindAt(offset);
    if (node == kNoNode || frameOfNode[node] == kNoNode) return nullptr;
    // The stream number needs no range check here: only chunks of a known stream were given a
    // place in frameOfNode.
    const int stream = StreamOfDataChunk(tree[node].id);
    return &streams[static_cast<size_t>(stream)].frames[frameOfNode[node]];
  }
  // The first index that names a frame gives its flag.
  void Flag(const ChunkTree& tree, uint64_t offset, uint32_t index, uint64_t entry, bool key) {
    FrameChunk* frame = FrameAt(tree, offset);
    // ReadIndexFlags goes in tree order, so where two indexes name a frame, the one earlier in the
    // tree decides. An offset that finds no frame is passed over.
    if (frame == nullptr || frame->index != kNoNode) return;
    frame->index = index;
    frame->entry = entry;
    frame->indexKey = key;
    StreamFrames& stream = streams[static_cast<size_t>(StreamOfDataChunk(tree[frame->node].id))];
    stream.indexed = true;
    stream.anyKeyFlag = stream.anyKeyFlag || key;
  }
};

void ReadIndexFlags(Checking& checking, Places& places) {
  const ChunkTree& tree = checking.tree;
  for (uint32_t i = 0; i < tree.Size() && !checking.Stopped(); ++i) {
    if (tree[i].body != BodyKind::OdmlIndex && tree[i].id != kIdx1Id) continue;
    const IndexTable table = checking.bodies.Entries(tree[i]);
    const auto goOn = [&] { return !checking.Stopped(); };
    if (table.kind == IndexTable::Kind::StandardIndex) {
      checking.bodies.ForEachEntry(table, goOn, [&](uint64_t, const IndexEntry& entry) {
        const auto word = static_cast<uint32_t>(entry[StandardIndexEntryField::dwSize]);
        const uint64_t body = table.base + entry[StandardIndexEntryField::dwOffset];
        // A standard index points at a chunk's body, while FrameAt wants its header, so the header
        // size comes off: with 8 bytes, body 3056 gives 3048. The test above keeps the subtraction
        // from wrapping. The flag is inverted against idx1: a set bit means not a key frame.
        if (body >= kChunkHeaderSize)
          places.Flag(tree, body - kChunkHeaderSize, i, entry.position, (word & kNotKeyFrame) == 0);
      });
    } else if (table.kind == IndexTable::Kind::Idx1) {
      const uint64_t base = Idx1Base(checking, i, table);
      checking.bodies.ForEachEntry(table, goOn, [&](uint64_t, const IndexEntry& entry) {
        const auto flags = static_cast<uint32_t>(entry[Idx1EntryField::dwFlags]);
        // An entry for a list names no frame. The others point at the chunk's header, so nothing
        // is subtracted from the offset.
        if ((flags & kIdx1ListFlag) != 0) return;
        places.Flag(tree, base + entry[Idx1EntryField::dwChunkOffset], i, entry.position,
                    (flags & kIdx1KeyFrameFlag) != 0);
      });
    }
  }
}

}  // namespace

std::vector<StreamFrames> FindStreamFrames(Checking& checking,
                                           const std::vector<StreamFormat>& streams) {
  const ChunkTree& tree = checking.tree;
  std::vector<StreamFrames> frames(streams.size());
  Places places{frames, std::vector<uint32_t>(tree.Size(), kNoNode)};
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    if (node.IsList() || !IsFrameId(node.id) || !InMovi(tree, i)) continue;
    const auto stream = static_cast<size_t>(StreamOfDataChunk(node.id));
    if (stream >= frames.size()) continue;
    std::vector<FrameChunk>& list = frames[stream].frames;
    // A running sum within the stream: chunks of 100, 50 and 70 bytes get 0, 100 and 150.
    const uint64_t before = list.empty() ? 0 : list.back().bytesBefore + list.back().size;
    // Taken before the push, when the list's size is the place the new frame will have.
    places.frameOfNode[i] = static_cast<uint32_t>(list.size());
    list.push_back({.offset = node.offset, .bytesBefore = before, .size = node.size, .node = i});
  }
  ReadIndexFlags(checking, places);
  return frames;
}

std::vector<uint64_t> IndexKeyFrames(Checking& checking) {
  std::vector<uint64_t> keys;
  // The formats serve here only for the number of streams.
  for (const StreamFrames& stream :
       FindStreamFrames(checking, ReadStreamFormats(checking.tree, checking.bodies)))
    for (const FrameChunk& frame : stream.frames)
      if (frame.index != kNoNode && frame.indexKey) keys.push_back(frame.offset);
  // Each stream is in file order; the streams lie interleaved.
  std::sort(keys.begin(), keys.end());
  return keys;
}

}  // namespace brisquen
