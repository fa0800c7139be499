#include "tree/StreamIds.h"

#include "decoders/ChunkCatalogue.h"
#include "decoders/ChunkIds.h"

namespace brisquen {

namespace {

constexpr uint32_t kCodeMask = 0xFFFF0000u;
constexpr uint32_t kCompressedCode = MakeId("00dc") & kCodeMask;

}  // namespace

StreamIds::StreamIds(const ChunkTree& tree, std::vector<uint32_t> types)
    : types_(std::move(types)), videoCodes_(types_.size(), 0) {
  // Frames counted "dc" against "db", a stream each.
  std::vector<int64_t> compressedLead(types_.size(), 0);
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    const int stream = StreamOfDataChunk(node.id);
    if (node.IsList() || !IsVideoFrameId(node.id) || static_cast<size_t>(stream) >= types_.size())
      continue;
    compressedLead[static_cast<size_t>(stream)] +=
        (node.id & kCodeMask) == kCompressedCode ? 1 : -1;
  }
  for (size_t s = 0; s < types_.size(); ++s)
    if (compressedLead[s] != 0)
      videoCodes_[s] = compressedLead[s] > 0 ? kCompressedCode : MakeId("00db") & kCodeMask;
}

bool StreamIds::Fits(uint32_t id) const {
  const int stream = StreamOfDataChunk(id);
  if (stream < 0 || static_cast<size_t>(stream) >= types_.size()) return false;
  const auto s = static_cast<size_t>(stream);
  switch (StreamFormatOf(types_[s])) {
    case BodyKind::VideoFormat:
      return IsVideoFrameId(id) && (videoCodes_[s] == 0 || (id & kCodeMask) == videoCodes_[s]);
    case BodyKind::AudioFormat:
      return IsAudioDataId(id);
    default:
      return IsStreamDataId(id);
  }
}

}  // namespace brisquen
