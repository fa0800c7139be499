#pragma once
// Where a file holds data and where it has holes, for copying a sparse file without writing
// its holes as zeros. The file system's map of the file is asked for many extents at a time
// (FIEMAP); where it has none to give, SEEK_DATA and SEEK_HOLE are asked at each step; where
// neither answers, the whole file is data.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brisquen {

class DataExtents {
 public:
  explicit DataExtents(int fd) : fd_(fd) {}

  // The first stretch of data at or after `offset` and before `end`: [data, hole), both cut
  // at `end`; data == hole == end when only holes are left there. Cheapest when the offsets
  // asked for go forward, as a copy from start to end asks.
  void Next(uint64_t offset, uint64_t end, uint64_t& data, uint64_t& hole);

 private:
  struct Extent {
    uint64_t at;
    uint64_t end;
    bool unwritten;
  };
  // Fetches the extents from `from` on; false where the file system keeps no map to give.
  bool Map(uint64_t from);
  // Asks SEEK_DATA and SEEK_HOLE, which see the page cache, where [offset, end) has data.
  void Seek(uint64_t offset, uint64_t end, uint64_t& data, uint64_t& hole);

  int fd_;
  enum class Way { Map, Seek, AllData } way_ = Way::Map;
  std::vector<Extent> extents_;
  size_t next_ = 0;
  uint64_t askedFrom_ = 0;
  uint64_t mappedTo_ = 0;  // the extents fetched tell the whole file up to here
  bool mappedToEnd_ = false;
};

}  // namespace brisquen
