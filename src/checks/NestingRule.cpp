// The rule that says where chunks nest deeper than the JSON document nests them. Real writers
// nest four or five lists; a file nested thousands deep is damaged or made to hurt readers.

#include <algorithm>
#include <string>

#include "checks/CheckRules.h"
#include "checks/NestingLimit.h"

namespace brisquen {

void CheckDeepNesting(Checking& checking) {
  const ChunkTree& tree = checking.tree;
  uint32_t first = kNoNode;
  uint32_t deepest = 0;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    if (tree[i].depth <= kJsonNestedLists) continue;
    if (first == kNoNode) first = i;
    deepest = std::max(deepest, tree[i].depth);
  }
  if (first == kNoNode) return;
  checking.Found(
      FindingKind::DeepNesting, Severity::Warning, tree[first].offset, first,
      HeaderPlace(tree[first].offset),
      [&] {
        return ChunkLabel(tree[first]) + " lies inside " + std::to_string(tree[first].depth) +
               " lists, the deepest chunk of the file inside " + std::to_string(deepest) +
               ": the JSON document nests lists " + std::to_string(kJsonNestedLists) +
               " deep and writes deeper chunks among the chunks of the last, each with its "
               "depth and parent";
      },
      {.expected = kJsonNestedLists, .found = deepest});
}

}  // namespace brisquen
