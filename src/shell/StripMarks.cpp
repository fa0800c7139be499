#include "shell/StripMarks.h"

#include <algorithm>

#include "decoders/ChunkIds.h"

namespace brisquen {

StripMarks MarkFrames(const ChunkTree& tree, std::span<const uint64_t> keyFrames) {
  StripMarks strip;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    if (node.IsList() || !(IsVideoFrameId(node.id) || IsAudioDataId(node.id))) continue;
    strip.marks.push_back({node.offset, node.size,
                           std::binary_search(keyFrames.begin(), keyFrames.end(), node.offset)});
    strip.largest = std::max(strip.largest, node.size);
  }
  return strip;
}

}  // namespace brisquen
