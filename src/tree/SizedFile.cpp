#include "tree/SizedFile.h"

#include <algorithm>

namespace brisquen {

bool SizedFile::ReadAt(uint64_t position, void* out, size_t count) {
  if (position > size_ || count > size_ - position) {
    ++readsPastEnd_;
    return false;
  }
  return ReadUpTo(position, out, count) == static_cast<int64_t>(count);
}

int64_t SizedFile::ReadUpTo(uint64_t position, void* out, size_t count) {
  // Nothing to read (an empty body, whose buffer may have no storage) asks nothing of the file.
  if (position >= size_ || count == 0) return 0;
  const auto wanted = static_cast<int64_t>(std::min<uint64_t>(count, size_ - position));
  if (!file_.Seek(static_cast<int64_t>(position))) {
    failed_ = true;
    return -1;
  }
  // The file layer may deliver a read in parts; only a part of nothing, or a failure, ends it.
  auto* bytes = static_cast<char*>(out);
  int64_t got = 0;
  while (got < wanted) {
    const int64_t part = file_.Read(bytes + got, wanted - got);
    if (part <= 0) {
      failed_ = true;
      return part < 0 ? -1 : got;
    }
    got += part;
  }
  return got;
}

bool SizedFile::KnownZeros(uint64_t position, size_t count) {
  if (position > size_ || count > size_ - position) return false;
  return count <= ZerosEnd(position) - position;
}

uint64_t SizedFile::ZerosEnd(uint64_t position) {
  if (position >= size_) return position;
  if (position < extentBegin_ || position >= extentEnd_) {
    TByteFile::Extent extent;
    if (!file_.ExtentAt(static_cast<int64_t>(position), extent)) {
      // The file system cannot tell: all of the file counts as data, and is not asked again.
      extent = {static_cast<int64_t>(size_), false};
    }
    extentBegin_ = position;
    extentEnd_ = static_cast<uint64_t>(extent.end);
    extentHole_ = extent.hole;
  }
  return extentHole_ ? std::min(extentEnd_, size_) : position;
}

}  // namespace brisquen
