// The words that the messages of the checks share.

#include "checks/CheckRules.h"
#include "decoders/ChunkIds.h"
#include "decoders/TextBytes.h"
#include "platform/Format.h"

namespace brisquen {

// Sixteen characters hold the longest offset, since 64 bits are sixteen hexadecimal digits.
std::string HexOffset(uint64_t offset) {
  char digits[16];
  return "0x" + std::string(digits, WriteHexAtLeast8(digits, offset));
}

std::string IdLabel(uint32_t id) {
  if (IsPrintableId(id)) return "'" + IdAsUtf8(id) + "'";
  std::string bytes;
  for (int at = 0; at < 4; ++at) {
    if (at > 0) bytes += ' ';
    AppendHex(bytes, static_cast<unsigned char>(IdChar(id, at)), 2);
  }
  return bytes;
}

std::string ChunkLabel(const ChunkNode& node) {
  if (!node.IsList()) return IdLabel(node.id);
  // Only the type is quoted, or spelled out as hexadecimal bytes when it is damaged; the id of a
  // list is written bare.
  return IdAsUtf8(node.id) + " " + IdLabel(node.type);
}

std::string ListTypeEvidence(uint32_t type) {
  switch (type) {
    case kHdrlType:
      return "it holds avih, as only hdrl does";
    case kStrlType:
      return "it holds a stream header in hdrl";
    case kOdmlType:
      return "it holds dmlh in hdrl";
    case kRecType:
      return "it holds data chunks in 'movi'";
    case kInfoType:
      return "it holds INFO items";
    // Every type without a case above gets the words for movi, so a further list type needs its
    // own case.
    default:
      return "the data chunks it holds make it the movi list";
  }
}

std::string WhatBeginsAt(const ChunkTree& tree, uint64_t fileSize, uint64_t offset) {
  // An offset equal to the size is already past the end: in a file of 1000 bytes, 999 is looked up
  // in the tree and 1000 is not.
  if (offset >= fileSize) return "that lies past the end of the file";
  const uint32_t index = tree.FindAt(offset);
  if (index == kNoNode) return "no chunk begins there";
  const ChunkNode& node = tree[index];
  return ChunkLabel(node) + " of " + CountedNoun(node.size, "byte", "bytes") + " begins there";
}

std::string JoinedList(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    // The separator goes before each item but the first: of three items the second gets ", " and
    // the third " and "; of two, the second is the last and gets " and ". No items give an empty
    // text.
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

}  // namespace brisquen
