/*
 * Finds a run of zeros in the bytes given: a long enough zero tail wins at once, otherwise the
 * longest run that covers a whole aligned disk block.
 */
#include "frames/ZeroRuns.h"

namespace brisquen {

std::optional<ZeroRun> FindZeroRun(std::span<const unsigned char> bytes, uint64_t body) {
  size_t tail = 0;
  while (tail < bytes.size() && bytes[bytes.size() - 1 - tail] == 0) ++tail;
  if (tail >= kZeroTail) return ZeroRun{body + bytes.size() - tail, tail, true};
  std::optional<ZeroRun> longest;
  for (size_t at = 0; at < bytes.size();) {
    if (bytes[at] != 0) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < bytes.size() && bytes[end] == 0) ++end;
    const uint64_t first = body + at, last = body + end;
    // Alignment counts in file offsets: with blocks of 4096, a run from 5000 to 12000 aligns to
    // 8192 and ends before 12288, so it is passed over.
    const uint64_t aligned = (first + kDiskBlock - 1) / kDiskBlock * kDiskBlock;
    if (aligned + kDiskBlock <= last && (!longest || end - at > longest->length))
      longest = ZeroRun{first, end - at, false};
    at = end;
  }
  return longest;
}

}  // namespace brisquen
