/*
 * Knows a movi by its stored type or, failing that, by its place and first chunk; a form's direct
 * children are asked in order.
 */
#include "tree/MoviList.h"

#include "decoders/ChunkIds.h"
#include "tree/WriterHabits.h"

namespace brisquen {

bool IsMoviList(const ChunkTree& tree, uint32_t index) {
  const ChunkNode& node = tree[index];
  if (!node.IsList() || node.id != kListId) return false;
  if (node.type == kMoviType) return true;
  // A list without children must leave here, since the node after it would not be its own.
  if (!MayHoldPrivateBytes(node.type) || node.children == 0) return false;
  if (node.parent != kNoNode && tree[node.parent].id != kRiffId) return false;
  // The chunks inside a list follow it: its first is the next node.
  const uint32_t first = tree[index + 1].id;
  return StreamOfDataChunk(first) >= 0 || IsStandardIndexId(first);
}

uint32_t FirstMoviOf(const ChunkTree& tree, uint32_t form) {
  for (uint32_t row = 0; row < tree.ChildCount(form); ++row) {
    const uint32_t child = tree.ChildAt(form, row);
    if (IsMoviList(tree, child)) return child;
  }
  return kNoNode;
}

}  // namespace brisquen
