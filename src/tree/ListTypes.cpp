#include "tree/ListTypes.h"

#include <bit>

#include "decoders/ChunkIds.h"
#include "tree/MoviList.h"
#include "tree/WriterHabits.h"

namespace brisquen {

namespace {

// An INFO list's items are ids that begin with 'I' ("INAM", "ISFT"): weaker evidence than a
// header record, so only a type one bit from 'INFO' is taken for it.
bool IsInfoItemId(uint32_t id) {
  return IdChar(id, 0) == 'I' && IsPrintableId(id);
}

bool OneBitApart(uint32_t a, uint32_t b) {
  return std::popcount(a ^ b) == 1;
}

// The type of the list that holds `index`, as the structure gives it.
uint32_t HolderType(const ChunkTree& tree, uint32_t index) {
  const uint32_t holder = tree[index].parent;
  return tree[holder].id == kRiffId ? kAviForm : ListTypeOf(tree, holder);
}

// The type the list's first chunk and place give it, 0 for none. The first chunk is asked
// first: only a header record, a data chunk or an INFO item sends it to its holder, whose own
// first chunk is then a list, so a file of lists nested thousands deep costs one step a list.
uint32_t TypeByPlace(const ChunkTree& tree, uint32_t index) {
  const ChunkNode& node = tree[index];
  if (IsMoviList(tree, index)) return kMoviType;
  if (node.children == 0 || node.parent == kNoNode) return 0;
  // The chunks inside a list follow it: its first is the next node.
  const ChunkNode& first = tree[index + 1];
  if (first.body == BodyKind::MainHeader) return tree[node.parent].id == kRiffId ? kHdrlType : 0;
  if (first.body == BodyKind::StreamHeader)
    return HolderType(tree, index) == kHdrlType ? kStrlType : 0;
  if (first.body == BodyKind::OdmlHeader)
    return HolderType(tree, index) == kHdrlType ? kOdmlType : 0;
  if (StreamOfDataChunk(first.id) >= 0 && !IsStandardIndexId(first.id))
    return HolderType(tree, index) == kMoviType ? kRecType : 0;
  if (OneBitApart(node.type, kInfoType) && IsInfoItemId(first.id)) {
    const uint32_t holder = HolderType(tree, index);
    return holder == kAviForm || holder == kHdrlType ? kInfoType : 0;
  }
  return 0;
}

}  // namespace

uint32_t ListTypeOf(const ChunkTree& tree, uint32_t index) {
  const ChunkNode& node = tree[index];
  if (!node.IsList()) return 0;
  if (node.id != kListId || !MayHoldPrivateBytes(node.type)) return node.type;
  const uint32_t known = TypeByPlace(tree, index);
  return known != 0 ? known : node.type;
}

bool ListTypeDamaged(const ChunkTree& tree, uint32_t index) {
  return tree[index].IsList() && ListTypeOf(tree, index) != tree[index].type;
}

bool IsListOfType(const ChunkTree& tree, uint32_t index, uint32_t type) {
  return tree[index].IsList() && tree[index].id == kListId && ListTypeOf(tree, index) == type;
}

}  // namespace brisquen
