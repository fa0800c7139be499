// The words that the messages of the checks share.

#include "platform/Format.h"
#include "structure/CheckRules.h"
#include "structure/ChunkIds.h"
#include "structure/TextBytes.h"

namespace brisquen {

std::string HexOffset(uint64_t offset) {
  // Sixteen digits hold the largest 64-bit offset. The call fills them before the string copies
  // them, by length, so no terminating zero is needed.
  char digits[16];
  return "0x" + std::string(digits, WriteHexAtLeast8(digits, offset));
}

std::string ChunkLabel(const ChunkNode& node) {
  const std::string id = "'" + IdAsUtf8(node.id) + "'";
  if (!node.IsList()) return id;
  return IdAsUtf8(node.id) + " '" + IdAsUtf8(node.type) + "'";
}

std::string WhatBeginsAt(const ChunkTree& tree, uint64_t offset) {
  const uint32_t index = tree.FindAt(offset);
  // Tested before the tree is indexed: kNoNode stands for no node at all.
  if (index == kNoNode) return "no chunk begins there";
  const ChunkNode& node = tree[index];
  return ChunkLabel(node) + " of " + Count(node.size, "byte", "bytes") + " begins there";
}

}  // namespace brisquen
