#pragma once
// Lines kept as bytes, compactly: the bytes of many lines share blocks of a fixed size and an
// index holds where each line starts. Neither grows by copying what it holds, so a listing of
// millions of lines costs little more than its bytes and never twice them while it grows.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class LineStore {
 public:
  void Add(std::string_view line);
  void Clear();
  size_t Count() const { return count_; }
  // The line as it was added, bytes after a zero included.
  std::string_view operator[](size_t index) const;
  // The most bytes any line has before its first zero byte.
  size_t LongestShownLength() const { return longestShown_; }

 private:
  static constexpr size_t kBlockBytes = size_t{1} << 20;
  static constexpr size_t kIndexPageLines = size_t{1} << 16;

  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t used = 0;
    size_t capacity = 0;
    size_t firstLine = 0;
  };
  // A line's start within its block: four bytes a line, as no line starts 4 GiB into one.
  using Start = uint32_t;

  Start StartOf(size_t index) const {
    return indexPages_[index / kIndexPageLines][index % kIndexPageLines];
  }
  size_t BlockOf(size_t index) const;

  std::vector<Block> blocks_;
  std::vector<std::unique_ptr<Start[]>> indexPages_;
  size_t count_ = 0;
  size_t longestShown_ = 0;
};
