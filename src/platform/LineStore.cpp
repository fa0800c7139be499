#include "platform/LineStore.h"

#include <algorithm>
#include <cstring>

std::string_view ShownPart(std::string_view line) {
  const void* zero = std::memchr(line.data(), 0, line.size());
  return zero == nullptr ? line
                         : line.substr(0, static_cast<size_t>(static_cast<const char*>(zero) -
                                                               line.data()));
}

void LineStore::Add(std::string_view line) {
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < line.size()) {
    // A line longer than a block gets a block of its own size.
    const size_t capacity = std::max(kBlockBytes, line.size());
    blocks_.push_back({std::make_unique_for_overwrite<char[]>(capacity), 0, capacity});
  }
  Block& block = blocks_.back();
  if (count_ % kIndexPageLines == 0)
    indexPages_.push_back(std::make_unique_for_overwrite<Start[]>(kIndexPageLines));
  indexPages_.back()[count_ % kIndexPageLines] =
      (static_cast<Start>(blocks_.size() - 1) << 32) | static_cast<Start>(block.used);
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

std::string_view LineStore::operator[](size_t index) const {
  const Start start = StartOf(index);
  const Block& block = blocks_[static_cast<size_t>(start >> 32)];
  const size_t begin = static_cast<size_t>(start & 0xFFFFFFFFu);
  size_t end = block.used;
  if (index + 1 < count_) {
    const Start next = StartOf(index + 1);
    if ((next >> 32) == (start >> 32)) end = static_cast<size_t>(next & 0xFFFFFFFFu);
  }
  return {block.bytes.get() + begin, end - begin};
}
