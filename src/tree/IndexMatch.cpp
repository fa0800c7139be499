#include "tree/IndexMatch.h"

namespace brisquen {

uint32_t IndexMatch::FindAtOrBefore(uint64_t offset) {
  if (last_ == kNoNode || tree_[last_].offset > offset) return last_ = tree_.FindAtOrBefore(offset);
  // tree_[low] starts at or before `offset`; the steps double until a node starts past it.
  uint32_t low = last_;
  uint32_t high = low;
  for (uint64_t step = 1;; step *= 2) {
    high = step < tree_.Size() - low ? low + static_cast<uint32_t>(step) : tree_.Size();
    if (high == tree_.Size() || tree_[high].offset > offset) break;
    low = high;
  }
  // Between them, the last node that starts at or before it.
  while (high - low > 1) {
    const uint32_t middle = low + (high - low) / 2;
    if (tree_[middle].offset <= offset)
      low = middle;
    else
      high = middle;
  }
  return last_ = low;
}

}  // namespace brisquen
