#pragma once
// Finding a chunk in a tree by what a person types into the structure window's search box: an
// id or a list type ("movi", "01wb", "AVI"), or an offset in hexadecimal ("0x4007626E",
// "4007626E", "1A2B0h").

#include <cstdint>
#include <optional>
#include <string_view>

#include "tree/ChunkTree.h"

namespace brisquen {

struct ChunkQuery {
  // Up to four printable characters, padded with blanks: an id or a list type, whose letters
  // match either case.
  std::optional<uint32_t> id;
  // Hexadecimal digits, with "0x" before or "h" after them; a query of up to four characters
  // may be both an id and an offset ("00dc", "100").
  std::optional<uint64_t> offset;
  bool Empty() const { return !id && !offset; }
};
ChunkQuery ParseChunkQuery(std::string_view text);

// The first chunk with that id or type after `from` (or from the start, for kNoNode), going on
// from the start past the end; `from` itself when it is the only one; kNoNode when none is.
uint32_t NextChunkWithId(const ChunkTree& tree, uint32_t id, uint32_t from);
// The same going back: the last chunk with that id or type before `from` (or from the end, for
// kNoNode), going on from the end past the start.
uint32_t PreviousChunkWithId(const ChunkTree& tree, uint32_t id, uint32_t from);
// How many chunks have that id or type, and how many of them come before `node`.
struct IdMatches {
  uint32_t count = 0;
  uint32_t before = 0;
};
IdMatches CountChunksWithId(const ChunkTree& tree, uint32_t id, uint32_t node);

// The innermost chunk whose bytes (its header, body and pad byte) hold the offset; where none
// does, the last chunk that starts before it; kNoNode when every chunk starts after it.
uint32_t ChunkHolding(const ChunkTree& tree, uint64_t offset);

}  // namespace brisquen
