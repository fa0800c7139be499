#pragma once
// One chunk of a file as the structure reading finds it: plain facts, no text, no body. A tree
// of a large capture holds hundreds of thousands of them, so a node is 40 bytes and lives in an
// array (ChunkTree), never on the heap by itself.

#include <cstdint>
#include <limits>

#include "decoders/ChunkCatalogue.h"
#include "decoders/ChunkIds.h"

namespace brisquen {

// The index of no node: the parent of a top-level chunk.
constexpr uint32_t kNoNode = std::numeric_limits<uint32_t>::max();

struct ChunkNode {
  uint64_t offset = 0;  // of the chunk's header
  uint32_t size = 0;    // the size field as stored: the body without its pad byte
  uint32_t id = 0;      // the four id bytes read as a little-endian number (FourCCToStr)
  uint32_t type = 0;    // the list or form type of a RIFF or LIST chunk, else 0
  uint32_t parent = kNoNode;
  uint32_t row = 0;       // its place among the chunks its parent holds
  uint32_t children = 0;  // how many chunks it holds directly
  uint32_t depth = 0;     // 0 at the top level
  BodyKind body = BodyKind::Plain;
  bool hasFinding = false;  // a finding concerns it
  // A plausible id whose size passes the list that holds it: the reading went on at the next
  // plausible chunk of the list, so the size says nothing of where the chunk ends.
  bool badSize = false;
  // A RIFF form or movi list whose size a recording writer left as it wrote it first (a
  // placeholder, or the size of the header alone) while frames go on after it: it holds what
  // its holder holds after it. A data chunk so marked is the frame its writer was writing,
  // whose size is still 0: its bytes run to the end of the file.
  bool unfilled = false;

  bool IsList() const { return body == BodyKind::List; }
  uint64_t BodyStart() const { return offset + kChunkHeaderSize; }
  // Where the body ends, and where the next chunk begins after the pad byte of an odd size.
  // Sums of 64 bits: a 32-bit size at any offset of any file cannot overflow them.
  uint64_t End() const { return offset + kChunkHeaderSize + size; }
  uint64_t PaddedEnd() const { return End() + (size & 1u); }
};

static_assert(sizeof(ChunkNode) == 40, "a node stays small: trees hold millions of them");

}  // namespace brisquen
