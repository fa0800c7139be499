/*
 * Counts each stream's frame codes once over the tree, then judges ids against those counts and
 * the stream's type.
 */
#include "tree/StreamIds.h"

#include "decoders/ChunkCatalogue.h"
#include "decoders/ChunkIds.h"

namespace brisquen {

// types_ is declared first, so compressedLead_ takes its size from the filled member, not from the
// emptied parameter.
StreamIds::StreamIds(const ChunkTree& tree, std::vector<uint32_t> types)
    : types_(std::move(types)), compressedLead_(types_.size(), 0) {
  // Frames counted "dc" against "db", a stream each.
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    const int stream = StreamOfDataChunk(node.id);
    if (node.IsList() || !IsVideoFrameId(node.id) || static_cast<size_t>(stream) >= types_.size())
      continue;
    compressedLead_[static_cast<size_t>(stream)] += IsCompressedFrameId(node.id) ? 1 : -1;
  }
}

bool StreamIds::Fits(uint32_t id) const {
  const int stream = StreamOfDataChunk(id);
  if (stream < 0 || static_cast<size_t>(stream) >= types_.size()) return false;
  const auto s = static_cast<size_t>(stream);
  switch (StreamFormatOf(types_[s])) {
    case BodyKind::VideoFormat:
      // Three "dc" frames and one "db" give a lead of 2, so "db" no longer fits; a lead of 0, from
      // a tie or no frames, lets both pass.
      return IsVideoFrameId(id) &&
             (compressedLead_[s] == 0 || IsCompressedFrameId(id) == (compressedLead_[s] > 0));
    case BodyKind::AudioFormat:
      return IsAudioDataId(id);
    default:
      return IsStreamDataId(id);
  }
}

}  // namespace brisquen
