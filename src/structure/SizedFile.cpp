#include "structure/SizedFile.h"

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
  const int64_t got = file_.Read(out, wanted);
  if (got != wanted) failed_ = true;
  return got;
}

}  // namespace brisquen
