#include "platform/DataExtents.h"

#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace brisquen {

namespace {

constexpr unsigned kExtentsPerMap = 1024;

}  // namespace

void DataExtents::Next(uint64_t offset, uint64_t end, uint64_t& data, uint64_t& hole) {
  data = offset;
  hole = end;
  if (offset < askedFrom_) {
    // Back before what was fetched: fetch again from there.
    extents_.clear();
    mappedTo_ = offset;
    mappedToEnd_ = false;
  }
  askedFrom_ = offset;
  while (way_ == Way::Map) {
    while (next_ < extents_.size() && extents_[next_].end <= offset) ++next_;
    if (next_ < extents_.size()) {
      const Extent& extent = extents_[next_];
      data = std::min(std::max(extent.at, offset), end);
      hole = std::clamp(extent.end, data, end);
      if (!extent.unwritten || data == hole) return;
      // Space allocated but not yet marked written: unwritten for good (reads as zeros) or
      // data the kernel is writing back right now. Only the page cache can tell.
      Seek(data, hole, data, hole);
      if (data < hole || hole == end) return;
      offset = hole;
      continue;
    }
    if (mappedToEnd_ || offset >= end) {
      data = hole = end;
      return;
    }
    if (!Map(std::max(offset, mappedTo_))) way_ = Way::Seek;
  }
  if (way_ == Way::Seek) Seek(offset, end, data, hole);
}

bool DataExtents::Map(uint64_t from) {
  const size_t bytes = sizeof(fiemap) + kExtentsPerMap * sizeof(fiemap_extent);
  const auto storage = std::make_unique<uint64_t[]>((bytes + 7) / 8);
  auto* map = reinterpret_cast<fiemap*>(storage.get());
  map->fm_start = from;
  map->fm_length = FIEMAP_MAX_OFFSET - from;
  map->fm_extent_count = kExtentsPerMap;
  if (ioctl(fd_, FS_IOC_FIEMAP, map) != 0) return false;
  extents_.clear();
  next_ = 0;
  mappedTo_ = from;
  for (uint32_t i = 0; i < map->fm_mapped_extents; ++i) {
    const fiemap_extent& extent = map->fm_extents[i];
    const uint64_t at = std::max<uint64_t>(extent.fe_logical, from);
    const uint64_t extentEnd = extent.fe_logical + extent.fe_length;
    mappedTo_ = std::max(mappedTo_, extentEnd);
    if ((extent.fe_flags & FIEMAP_EXTENT_LAST) != 0) mappedToEnd_ = true;
    if (extentEnd <= at) continue;
    const bool unwritten = (extent.fe_flags & FIEMAP_EXTENT_UNWRITTEN) != 0;
    if (!extents_.empty() && extents_.back().end == at && extents_.back().unwritten == unwritten)
      extents_.back().end = extentEnd;
    else
      extents_.push_back({at, extentEnd, unwritten});
  }
  // No extents after `from`: the rest of the file is a hole.
  if (map->fm_mapped_extents == 0) mappedToEnd_ = true;
  return mappedToEnd_ || mappedTo_ > from;
}

void DataExtents::Seek(uint64_t offset, uint64_t end, uint64_t& data, uint64_t& hole) {
  data = offset;
  hole = end;
  const off_t dataAt = lseek(fd_, static_cast<off_t>(offset), SEEK_DATA);
  if (dataAt < 0) {
    // ENXIO: nothing but a hole up to the end of the file.
    if (errno == ENXIO)
      data = hole = end;
    else
      way_ = Way::AllData;
    return;
  }
  data = std::min(static_cast<uint64_t>(dataAt), end);
  const off_t holeAt = lseek(fd_, dataAt, SEEK_HOLE);
  if (holeAt >= 0) hole = std::clamp(static_cast<uint64_t>(holeAt), data, end);
}

}  // namespace brisquen
