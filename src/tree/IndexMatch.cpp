#include "tree/IndexMatch.h"

namespace brisquen {

uint32_t IndexMatch::FindAtOrBefore(uint64_t offset) {
  if (last_ == kNoNode || tree_[last_].offset > offset) return last_ = tree_.FindAtOrBefore(offset);
  // The node after it is the first that starts past `offset`.
  const size_t past = GallopTo(last_ + 1, tree_.Size(), [&](size_t index) {
    return tree_[static_cast<uint32_t>(index)].offset > offset;
  });
  return last_ = static_cast<uint32_t>(past - 1);
}

}  // namespace brisquen
