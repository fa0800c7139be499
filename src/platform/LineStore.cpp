/*
 * Add packs lines end to end into the last block and records only where each one starts. Reading
 * finds the block by its first line and takes the next line's start as the end. Stored bytes stay
 * put as blocks are added, so a returned view lasts until Clear.
 */
#include "platform/LineStore.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/Charset1252.h"

void LineStore::Add(std::string_view line) {
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < line.size() ||
      blocks_.back().used > std::numeric_limits<Start>::max()) {
    // A line longer than a block gets a block of its own size.
    const size_t capacity = std::max(kBlockBytes, line.size());
    blocks_.push_back({std::make_unique_for_overwrite<char[]>(capacity), 0, capacity, count_});
  }
  Block& block = blocks_.back();
  if (count_ % kIndexPageLines == 0)
    indexPages_.push_back(std::make_unique_for_overwrite<Start[]>(kIndexPageLines));
  indexPages_.back()[count_ % kIndexPageLines] = static_cast<Start>(block.used);
  if (!line.empty()) std::memcpy(block.bytes.get() + block.used, line.data(), line.size());
  block.used += line.size();
  ++count_;
  longestShown_ = std::max(longestShown_, ShownPart(line).size());
}

void LineStore::Clear() {
  blocks_.clear();
  indexPages_.clear();
  count_ = 0;
  longestShown_ = 0;
}

size_t LineStore::BlockOf(size_t index) const {
  const auto after =
      std::upper_bound(blocks_.begin(), blocks_.end(), index,
                       [](size_t line, const Block& block) { return line < block.firstLine; });
  return static_cast<size_t>(after - blocks_.begin()) - 1;
}

std::string_view LineStore::operator[](size_t index) const {
  const size_t blockIndex = BlockOf(index);
  const Block& block = blocks_[blockIndex];
  const size_t begin = StartOf(index);
  // A block's last line ends at the bytes used, since the next line's start counts from another
  // block.
  const bool nextInBlock = index + 1 < count_ && (blockIndex + 1 == blocks_.size() ||
                                                  index + 1 < blocks_[blockIndex + 1].firstLine);
  const size_t end = nextInBlock ? StartOf(index + 1) : block.used;
  return {block.bytes.get() + begin, end - begin};
}
