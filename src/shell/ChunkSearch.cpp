/*
 * Matches ids and list types without regard to case, and offsets against the byte ranges of
 * chunks. ParseChunkQuery turns the typed text into an id, an offset or both; the id then goes to
 * the two wrapping searches and the counter, the offset to ChunkHolding. Nothing is kept between
 * calls, so the caller passes in the node to go on from.
 */
#include "shell/ChunkSearch.h"

#include "platform/Format.h"
#include "shell/ListingOffsets.h"

namespace brisquen {

namespace {

// Bytes outside A to Z pass unchanged, so digits and blanks still have to match exactly.
uint32_t FoldedId(uint32_t id) {
  uint32_t folded = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    auto byte = static_cast<uint8_t>(id >> shift);
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<uint8_t>(byte - 'A' + 'a');
    folded |= uint32_t{byte} << shift;
  }
  return folded;
}

// True when a chunk's id, or a list's type, is `id`, the case of letters aside.
bool ChunkHasId(const ChunkNode& node, uint32_t id) {
  const uint32_t folded = FoldedId(id);
  return FoldedId(node.id) == folded || (node.IsList() && FoldedId(node.type) == folded);
}

}  // namespace

ChunkQuery ParseChunkQuery(std::string_view text) {
  ChunkQuery query;
  text = TrimControl(text);
  if (text.empty()) return query;
  query.offset = ParseHexOffset(text);
  // The first character lands in the lowest byte, so "AVI" becomes 0x20495641 with its padding
  // blank on top.
  if (text.size() <= 4) {
    uint32_t id = 0;
    bool printable = true;
    for (size_t i = 0; i < 4; ++i) {
      const auto c = static_cast<unsigned char>(i < text.size() ? text[i] : ' ');
      printable = printable && c >= 0x20 && c <= 0x7E;
      id |= uint32_t{c} << (8 * i);
    }
    if (printable) query.id = id;
  }
  return query;
}

uint32_t NextChunkWithId(const ChunkTree& tree, uint32_t id, uint32_t from) {
  const uint32_t size = tree.Size();
  if (size == 0) return kNoNode;
  const uint32_t start = from == kNoNode ? 0 : from + 1;
  for (uint32_t step = 0; step < size; ++step) {
    // The last step comes back to `from`: with 5 chunks and `from` 4, the order is 0, 1, 2, 3, 4.
    const uint32_t node = (start + step) % size;
    if (ChunkHasId(tree[node], id)) return node;
  }
  return kNoNode;
}

uint32_t PreviousChunkWithId(const ChunkTree& tree, uint32_t id, uint32_t from) {
  const uint32_t size = tree.Size();
  if (size == 0) return kNoNode;
  const uint32_t start = from == kNoNode || from == 0 ? size - 1 : from - 1;
  for (uint32_t step = 0; step < size; ++step) {
    // Adding size first keeps the unsigned difference from dropping below zero.
    const uint32_t node = (start + size - step) % size;
    if (ChunkHasId(tree[node], id)) return node;
  }
  return kNoNode;
}

IdMatches CountChunksWithId(const ChunkTree& tree, uint32_t id, uint32_t node) {
  IdMatches matches;
  for (uint32_t i = 0; i < tree.Size(); ++i) {
    if (!ChunkHasId(tree[i], id)) continue;
    ++matches.count;
    if (i < node) ++matches.before;
  }
  return matches;
}

uint32_t ChunkHolding(const ChunkTree& tree, uint64_t offset) {
  const uint32_t last = tree.FindAtOrBefore(offset);
  // Climbing from the last chunk that starts in time makes the first one reaching past the offset
  // the innermost.
  for (uint32_t node = last; node != kNoNode; node = tree[node].parent)
    if (offset < tree[node].PaddedEnd()) return node;
  return last;
}

}  // namespace brisquen
