/*
 * Turns the video and audio chunks of a tree into a flat list of marks, with a summary for each
 * block of them, so that a long range can be summed up without visiting each mark.
 */
#include "shell/StripMarks.h"

#include <algorithm>

#include "decoders/ChunkIds.h"

namespace brisquen {

StripMarks MarkFrames(const ChunkTree& tree, std::span<const uint64_t> keyFrames) {
  StripMarks strip;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    const ChunkNode& node = tree[i];
    if (node.IsList() || !(IsVideoFrameId(node.id) || IsAudioDataId(node.id))) continue;
    // The binary search needs keyFrames in ascending order.
    strip.marks.push_back({node.offset, node.size,
                           std::binary_search(keyFrames.begin(), keyFrames.end(), node.offset)});
    strip.largest = std::max(strip.largest, node.size);
  }
  SumUpBlocks(strip);
  return strip;
}

namespace {
void Add(const StripMark& mark, StripMark& sum) {
  sum.size = std::max(sum.size, mark.size);
  sum.key = sum.key || mark.key;
  sum.red = sum.red || mark.red;
}
}  // namespace

void SumUpBlocks(StripMarks& strip) {
  strip.blocks.clear();
  constexpr size_t kBlock = StripMarks::kMarksPerBlock;
  for (size_t first = 0; first < strip.marks.size(); first += kBlock) {
    // The block takes its offset from its first mark; Add leaves the offset alone.
    StripMark sum{strip.marks[first].offset, 0};
    for (size_t i = first; i < std::min(first + kBlock, strip.marks.size()); ++i)
      Add(strip.marks[i], sum);
    strip.blocks.push_back(sum);
  }
}

// Adds to what `sum` already holds, and needs blocks that match the marks.
void SumUp(const StripMarks& strip, size_t begin, size_t end, StripMark& sum) {
  constexpr size_t kBlock = StripMarks::kMarksPerBlock;
  // The marks before the first whole block, the whole blocks, then the marks after them.
  const size_t wholeBegin = std::min((begin + kBlock - 1) / kBlock * kBlock, end);
  // For [100, 1000) the whole blocks span 256 to 768: blocks 1 and 2, with single marks on both
  // sides. For [10, 20) both bounds become 20, and the first loop takes it all.
  const size_t wholeEnd = std::max(end / kBlock * kBlock, wholeBegin);
  for (size_t i = begin; i < wholeBegin; ++i) Add(strip.marks[i], sum);
  for (size_t block = wholeBegin / kBlock; block < wholeEnd / kBlock; ++block)
    Add(strip.blocks[block], sum);
  for (size_t i = wholeEnd; i < end; ++i) Add(strip.marks[i], sum);
}

}  // namespace brisquen
